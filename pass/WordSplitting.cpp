/*
 * Delivers a line's words and their parts as strings the caller owns, and answers questions about
 * the bytes in them. The cut itself is made by CutWord and CutWordParts in the header: SplitWord
 * and TakeWord copy the views they give, and NextCore looks ahead on its own copy of the line.
 * IsUnmatched rests on OccursIgnoringCase, and the last two routines rewrite the caller's text.
 */
#include "pass/WordSplitting.h"

#include <algorithm>

#include "base/Windows1251.h"

namespace softhyph {

namespace {

bool IsLetterByte(char c) {
    return static_cast<unsigned char>(c) >= cp1251::kFirstLetter;
}

}  // namespace

void SplitWord(std::string_view& line, std::string& core, std::string& lead, std::string& trail) {
    const WordParts parts = CutWordParts(line);
    // The views still point into the line's bytes, so none of the three strings may be the buffer
    // the line views: the first assign would overwrite what the next ones read.
    lead.assign(parts.lead);
    core.assign(parts.core);
    trail.assign(parts.trail);
}

std::string_view NextCore(std::string_view line) {
    std::string_view word = CutWord(line);
    const auto first = std::find_if(word.begin(), word.end(), IsLetterByte);
    if (first == word.end())
        return {};
    const auto last = std::find_if(word.rbegin(), word.rend(), IsLetterByte);
    // For «Привет»,␣ `first` is at 1 and rend - last is 7, one past the last letter: 7 - 1 = 6
    // bytes.
    return word.substr(static_cast<std::size_t>(first - word.begin()),
                       static_cast<std::size_t>((word.rend() - last) - (first - word.begin())));
}

void TakeWord(std::string& word, std::string_view& line) {
    word.assign(CutWord(line));
}

bool HasLetter(std::string_view word) {
    return std::any_of(word.begin(), word.end(),
                       [](char c) { return static_cast<unsigned char>(c) > cp1251::kFirstLetter; });
}

bool Occurs(std::string_view needle, std::string_view haystack) {
    return !needle.empty() && haystack.find(needle) != std::string_view::npos;
}

bool OccursIgnoringCase(std::string_view needle, std::string_view haystack) {
    if (needle.empty() || needle.size() > haystack.size())
        return false;
    const auto lower = [](char c) { return cp1251::ToLower(static_cast<unsigned char>(c)); };
    // Words are short: a direct search, lowering as it goes, beats lowering copies of both.
    for (std::size_t at = 0; at + needle.size() <= haystack.size(); ++at) {
        std::size_t i = 0;
        while (i < needle.size() && lower(haystack[at + i]) == lower(needle[i]))
            ++i;
        if (i == needle.size())
            return true;
    }
    return false;
}

bool IsUnmatched(std::string_view core, std::string_view sourceWord) {
    if (core.find('\t') != std::string_view::npos)
        return false;
    if (core.find(static_cast<char>(cp1251::kEnDash)) != std::string_view::npos)
        return false;
    return !OccursIgnoringCase(core, sourceWord);
}

std::string& TabsToSpaces(std::string& text) {
    if (text.find('\t') == std::string::npos)
        return text;
    std::string spaced;
    // Each tab adds one byte, so sixteen tabs fit before the string must grow.
    spaced.reserve(text.size() + 16);
    for (const char c : text) {
        if (c == '\t')
            spaced.append("  ");
        else
            spaced.push_back(c);
    }
    text = std::move(spaced);
    return text;
}

std::string& NbspToSpace(std::string& text) {
    // A space made here ends a word for CutWord, so cutting before or after this call can give
    // different words.
    std::replace(text.begin(), text.end(), static_cast<char>(cp1251::kNoBreakSpace), ' ');
    return text;
}

}  // namespace softhyph
