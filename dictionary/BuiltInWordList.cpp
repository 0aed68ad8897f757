#include "dictionary/BuiltInWordList.h"

// Defined by BuiltInWordList.S, which takes the files in with .incbin: the assembler copies the
// bytes, so no multi-megabyte array goes through the C++ front end.
extern "C" const char softhyph_wordlist_begin[];
extern "C" const char softhyph_wordlist_end[];
extern "C" const char softhyph_index_image_begin[];
extern "C" const char softhyph_index_image_end[];

namespace softhyph {

std::string_view BuiltInWordList() {
    return {softhyph_wordlist_begin,
            static_cast<std::size_t>(softhyph_wordlist_end - softhyph_wordlist_begin)};
}

std::string_view BuiltInIndexImage() {
    return {softhyph_index_image_begin,
            static_cast<std::size_t>(softhyph_index_image_end - softhyph_index_image_begin)};
}

const Dictionary& BuiltInDictionary() {
    static const Dictionary dictionary =
        Dictionary::InPlace(BuiltInWordList(), BuiltInIndexImage());
    return dictionary;
}

}  // namespace softhyph
