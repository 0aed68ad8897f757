#pragma once

// The checks a word list given from outside must pass before it becomes the dictionary. The
// dictionary itself reads any text; these catch a file that holds no word list at all, or one
// whose lookups would silently go wrong.

#include <string_view>

namespace softhyph {

// The longest line a word list may hold: far above any word form or phrase (the built-in
// list's longest line has 40 bytes), far below a paragraph of running text.
inline constexpr std::size_t kLongestWordListLine = 255;

// Throws Error with the reason when `text` is no word list in the dictionary's format: it holds
// a NUL byte, a line longer than kLongestWordListLine, is empty, or does not end with the empty
// line that closes the last letter group. (More than 2000 prefix groups is refused by the
// dictionary itself.)
void CheckWordList(std::string_view text);

}  // namespace softhyph
