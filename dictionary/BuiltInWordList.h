#pragma once

// The Russian word list that the program carries: Windows-1251, CR LF line ends, a heading
// capital before each letter's entries, soft hyphens (0xAD) at the break points, and one empty
// last line; how it is made is told in resources/README.md. It comes from the data file
// (base/BuiltInData.h: found beside the program or installed, mapped read-only), and so does its
// index: the build makes the index image of the list (see IndexImage.h) and BuiltInDictionary
// reads it in place, so that getting it costs no time and no memory beyond the pages that
// lookups touch, which all processes share.
//
// A data file that is missing or refused makes each of the three throw its Error.

#include <string_view>

#include "dictionary/Dictionary.h"

namespace softhyph {

// The bytes of the built-in word list, valid for the whole run of the program.
std::string_view BuiltInWordList();

// The index image the build made of it.
std::string_view BuiltInIndexImage();

// The dictionary of the built-in list, on its image; the same answers as
// Dictionary(std::string(BuiltInWordList())). Valid for the whole run of the program.
const Dictionary& BuiltInDictionary();

}  // namespace softhyph
