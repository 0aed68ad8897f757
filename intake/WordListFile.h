#pragma once

// A word list from outside, in place of the built-in one: read, recognised, checked in full.
//
//   LoadWordList("/home/anna/terms.txt")   the dictionary of that list
//
// The list may be Windows-1251, the dictionary's own code page, or UTF-8 (recognised when it is
// well-formed UTF-8 and not plain ASCII, a byte-order mark allowed), which is converted; a
// Windows-1251 list may not hold a line of UTF-8. Then it must pass CheckWordList
// (dictionary/WordListCheck.h). Every refusal is an Error that names the
// file and, where there is one, the line and the rule:
//
//   /home/anna/terms.txt: line 12: the entry begins with a soft hyphen
//   /home/anna/terms.txt: line 3: "é" has no Windows-1251 byte, and the dictionary holds none
//   /home/anna/terms.txt: line 7: the line is UTF-8, and the rest of the list Windows-1251
//   Cannot open file "/home/anna/terms.txt". No such file or directory

#include <string>
#include <string_view>

#include "dictionary/Dictionary.h"

namespace softhyph {

Dictionary LoadWordList(const std::string& path);

// The checks and the conversion alone, on the list's bytes: the Windows-1251 text the dictionary
// takes. Errors as LoadWordList's, without the file's name.
std::string CheckedWordListText(std::string bytes);

}  // namespace softhyph
