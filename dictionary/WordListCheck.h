#pragma once

// The checks a word list given from outside must pass before it becomes the dictionary. The
// dictionary itself reads any text; these catch a file that holds no word list at all, or one
// whose lookups would silently go wrong. Each failure is an Error whose message names the line
// (counted from 1) and the rule:
//
//   "\xE0\xE1\xE0\xAD\xAD\xE6\xF3\xF0\r\n\r\n"  ->  "line 1: the entry holds two soft hyphens in
//                                                   a row"
//
// The rules: the text is not empty, holds no NUL byte, no line longer than kLongestWordListLine,
// at least one entry (not only line breaks), and ends with the empty line that closes the last
// letter group; no entry holds a space (nor a no-break space), a control character or the byte
// 0x98, which Windows-1251 leaves undefined (inside, it stands for any character the code page
// lacks, so such an entry would match words it does not hold); no entry begins or ends with a
// soft hyphen (0xAD), holds two in a row or one beside a hyphen-minus (a soft hyphen is only ever
// a break inside a word, and these would put letters into the text); the lines of one letter
// group stand in one run (the lookup finds only the first); and the list opens no more than
// kMostLetterGroups letter groups (the lookup searches no more).
//
// A letter group is what the lookup keys a line by: its first two characters, soft hyphens left
// out and lowered (a one-character line counts with a space after it); a group whose second
// character is a space or a hyphen-minus, such as a heading line "Б", opens none and belongs to
// the group before it.

#include <cstddef>
#include <string_view>

namespace softhyph {

// The longest line a word list may hold: far above any word form or phrase (the built-in
// list's longest line has 40 bytes), far below a paragraph of running text.
inline constexpr std::size_t kLongestWordListLine = 255;

// The lookup compares 550 prefix slots: the first, for the heading А, and one for each letter
// group; the empty last line closes the last of them.
inline constexpr std::size_t kMostLetterGroups = 549;

// `text` is Windows-1251. Throws Error with the reason when it is no word list the dictionary can
// use; the letters a reason quotes are Windows-1251 bytes too.
void CheckWordList(std::string_view text);

}  // namespace softhyph
