#pragma once

// Every word form a hunspell dictionary defines, made from its .dic and .aff files.
//
// Only what hunspell-ru uses is understood: one-letter flags, suffix rules (SFX) with a strip, an
// append and a condition, and words with or without a flag list. Every form is a word of the .dic
// itself or that word with one suffix rule applied:
//
//   .aff  SFX Z Y 1                  .dic  новый/Z
//         SFX Z ый о [лнртв]ый
//   gives новый, ново
//
// A suffix rule applies when the word ends in its condition and in its strip, and the strip is
// shorter than the word, as hunspell has it. Anything else a hunspell dictionary may hold
// (prefixes, compounding, continuation classes, long or numeric flags, affix aliases, words that
// need an affix, morphological fields) is refused with std::runtime_error naming the file and
// line: it would change the set of forms, so an expansion that passed it over would be wrong.
// The texts are read in the encoding that the .aff names and handed back in Windows-1251.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Strings.h"

namespace softhyph::wordlist {

struct Expansion {
    // Every form, word by word in the order of the .dic: the word itself, then its forms in the
    // order of the .aff's rules. A form two rules make stands twice.
    Strings forms;
    // For each word of the .dic, the index in `forms` of its first form (the word itself).
    std::vector<std::uint32_t> word_starts;

    std::size_t Words() const { return word_starts.size(); }
    // The forms of word w: `forms` from First(w) up to First(w + 1).
    std::size_t First(std::size_t w) const { return word_starts[w]; }
    std::size_t End(std::size_t w) const {
        return w + 1 < word_starts.size() ? word_starts[w + 1] : forms.Size();
    }
};

// `aff_text` and `dic_text` are the files' bytes; `aff_name` and `dic_name` name them in errors.
Expansion ExpandDictionary(const std::string& aff_name, const std::string& aff_text,
                           const std::string& dic_name, const std::string& dic_text);

}  // namespace softhyph::wordlist
