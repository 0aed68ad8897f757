#pragma once

// Lays the entries out as the word-list file.
//
// The file is Windows-1251 text, CR LF after every line, ending in one empty line. Entries stand
// in alphabetical order of their letters (case, hyphens and soft hyphens ignored, ё a letter of
// its own between е and ж), ties in byte order of the whole line, so Акрополь precedes акрополь.
// A heading line, the bare capital, opens the entries of each initial letter А..Я except Ъ Ы Ь.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Strings.h"

namespace softhyph::wordlist {

struct WordListFigures {
    std::size_t duplicates_dropped = 0;
    std::size_t entries = 0;
    std::size_t headings = 0;
    // Every line, the empty last one included.
    std::size_t lines = 0;
    std::size_t entries_without_break = 0;
    std::size_t letter_groups = 0;
    std::uint16_t largest_group = 0;
    std::size_t largest_group_size = 0;
};

// The file's bytes for `entries` (forms with their soft hyphens, in any order). Throws
// std::logic_error if the result breaks a property the lookup depends on; that is a bug here.
std::string BuildWordList(const Strings& entries, WordListFigures& figures);

}  // namespace softhyph::wordlist
