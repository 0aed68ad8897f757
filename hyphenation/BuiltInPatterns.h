#pragma once

// The hyphenation patterns the program carries: hyphen-ru's hyph_ru_RU.dic (the patterns
// LibreOffice uses) and TeX's hyph-ru patterns and exception words, the very files the built-in
// word list is made by (resources/patterns/, with their licences in resources/README.md). They
// come from the data file (base/BuiltInData.h) and are read on first use.
//
//   RussianHyphenator hyphenator = BuiltInPatterns().Hyphenator();
//   hyphenator.Hyphenate("шекспир")   // "шекс\xADпир"

#include "hyphenation/RussianHyphenation.h"

namespace softhyph {

// Read once, on the first call from any thread; valid for the whole run of the program. A data
// file that is missing or refused is an Error.
const RussianPatternSets& BuiltInPatterns();

}  // namespace softhyph
