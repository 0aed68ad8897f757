#pragma once

// Words to put to both lookups when proving that they agree: every entry of a list in the shapes
// a text brings it in, random letter strings, and words whose prefix opens no group.

#include <string>
#include <vector>

#include "dictionary/Dictionary.h"

namespace softhyph::support {

// For each entry of the list (its soft hyphens removed): the entry as it is, with its first
// letter in capitals, with one and with two letters added, and with its last one and last two
// letters changed. With a stride above 1, only every stride-th line is taken.
std::vector<std::string> EntryVariants(const Dictionary& dictionary, std::int64_t stride = 1);

// `count` strings of 1 to 16 Cyrillic letters (small, capital and ё), the same for each seed.
std::vector<std::string> RandomLetterStrings(std::size_t count, unsigned seed);

// Two-letter-prefixed words for every prefix that no slot of the dictionary holds.
std::vector<std::string> WordsOutsideEveryGroup(const Dictionary& dictionary);

// The words for which HyphenateWord and HyphenateWordByScan answer differently, each shown with
// both answers; the lookups run spread over the machine's cores.
std::vector<std::string> Disagreements(const Dictionary& dictionary,
                                       const std::vector<std::string>& words);

}  // namespace softhyph::support
