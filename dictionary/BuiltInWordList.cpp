#include "dictionary/BuiltInWordList.h"

// Defined by BuiltInWordList.S, which takes the file in with .incbin: the assembler copies the
// bytes, so no multi-megabyte array goes through the C++ front end.
extern "C" const char softhyph_wordlist_begin[];
extern "C" const char softhyph_wordlist_end[];

namespace softhyph {

std::string_view BuiltInWordList() {
    return {softhyph_wordlist_begin,
            static_cast<std::size_t>(softhyph_wordlist_end - softhyph_wordlist_begin)};
}

}  // namespace softhyph
