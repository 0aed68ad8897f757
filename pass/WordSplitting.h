#pragma once

// Cutting lines into words, and the character classes the cut rests on. Text is Windows-1251,
// one byte a character.
//
// A word is the stretch of a line up to and including its first space (0x20); only 0x20 ends a
// word. A letter byte is one of 0xC0..0xFF (А..я); every byte below, ё and Ё, Latin letters and
// digits included, is a non-letter. A word splits into
//   lead   the bytes before its first letter byte,
//   core   its first to its last letter byte, with everything between them,
//   trail  the bytes after its last letter byte (it ends with the word's space),
// and lead + core + trail is the word. A word without a letter byte is all lead.
//
//   «Привет»,␣   lead «   core Привет   trail »,␣
//   всё␣         lead —   core вс       trail ё␣
//   3-й␣         lead 3-  core й        trail ␣
//   1990␣        lead 1990␣  (no core, no trail)
//
// None of the routines can fail: every string, the empty one included, has a defined result.

#include <cstddef>
#include <string>
#include <string_view>

#include "base/Windows1251.h"

namespace softhyph {

// A word's parts, as views on the line it was cut from.
struct WordParts {
    std::string_view lead, core, trail;
};

// The next word of `line`, with its space, cut off the front; empty, and the line unchanged,
// when there is no space.
inline std::string_view CutWord(std::string_view& line) {
    // Words are short: a plain loop finds the space sooner than a call to memchr.
    std::size_t space = 0;
    while (space < line.size() && line[space] != ' ')
        ++space;
    if (space == line.size())
        return {};
    const std::string_view word = line.substr(0, space + 1);
    line.remove_prefix(space + 1);
    return word;
}

// Cuts the next word off the front of `line` as SplitWord does, and gives its parts without
// copying them. Inline: the pass calls it for every word.
inline WordParts CutWordParts(std::string_view& line) {
    const auto isLetter = [](char c) {
        return static_cast<unsigned char>(c) >= cp1251::kFirstLetter;
    };
    const std::string_view word = CutWord(line);
    if (word.empty())
        return {};
    std::size_t first = 0;
    while (first < word.size() && !isLetter(word[first]))
        ++first;
    if (first == word.size())
        return {word, {}, {}};
    // The word has a letter at `first`, so the search from the back stops there at the latest.
    std::size_t end = word.size();
    while (!isLetter(word[end - 1]))
        --end;
    return {word.substr(0, first), word.substr(first, end - first), word.substr(end)};
}

// Cuts the next word off the front of `line` (which shortens) and delivers its parts. When the
// line holds no space, the parts are empty and the line stays: a caller that loops must see
// that the line ends with a space.
void SplitWord(std::string_view& line, std::string& core, std::string& lead, std::string& trail);

// The core of the next word of `line`, as SplitWord would deliver it, without cutting anything:
// a look ahead. Empty when the line holds no further word with a letter.
std::string_view NextCore(std::string_view line);

// Cuts the next word off the front of `line`, whole, with its space; empty, and the line
// unchanged, when the line holds no space.
void TakeWord(std::string& word, std::string_view& line);

// True when `word` holds a byte above 0xC0. Capital А (0xC0) does not count: the word "А" has
// no letter here.
bool HasLetter(std::string_view word);

// True when the core holds no tab and no en dash (0x96) and, both lowered, the core occurs
// nowhere in the source word. An empty core occurs nowhere: true.
bool IsUnmatched(std::string_view core, std::string_view sourceWord);

// Every tab becomes two spaces; returns `text`.
std::string& TabsToSpaces(std::string& text);

// Every no-break space (0xA0) becomes a space; the length stays. Returns `text`.
std::string& NbspToSpace(std::string& text);

// Whether `needle` occurs in `haystack` as a run of bytes, as they are or with both lowered by
// the code page's case pairs. An empty string occurs in no string, and nothing in the empty
// string.
bool Occurs(std::string_view needle, std::string_view haystack);
bool OccursIgnoringCase(std::string_view needle, std::string_view haystack);

}  // namespace softhyph
