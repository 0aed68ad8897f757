#pragma once

// The Russian word list that the program carries: Windows-1251, CR LF line ends, a heading
// capital before each letter's entries, soft hyphens (0xAD) at the break points, and one empty
// last line. It is linked into the program, so there is nothing to find at run time; how it is
// made is told in resources/README.md.

#include <string_view>

namespace softhyph {

// The bytes of the built-in word list, valid for the whole run of the program.
std::string_view BuiltInWordList();

}  // namespace softhyph
