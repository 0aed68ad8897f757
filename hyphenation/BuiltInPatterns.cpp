#include "hyphenation/BuiltInPatterns.h"

#include <string_view>

// Defined by BuiltInPatterns.S, which takes the files in with .incbin.
extern "C" const char softhyph_hyphen_ru_begin[];
extern "C" const char softhyph_hyphen_ru_end[];
extern "C" const char softhyph_tex_patterns_begin[];
extern "C" const char softhyph_tex_patterns_end[];
extern "C" const char softhyph_tex_exceptions_begin[];
extern "C" const char softhyph_tex_exceptions_end[];

namespace softhyph {

namespace {

std::string_view Bytes(const char* begin, const char* end) {
    return {begin, static_cast<std::size_t>(end - begin)};
}

}  // namespace

const RussianPatternSets& BuiltInPatterns() {
    static const RussianPatternSets sets{
        LiangPatterns(
            ReadHyphenDic("hyph_ru_RU.dic", Bytes(softhyph_hyphen_ru_begin, softhyph_hyphen_ru_end))
                .patterns),
        LiangPatterns(ReadTexPatterns(
            "hyph-ru.pat.txt", Bytes(softhyph_tex_patterns_begin, softhyph_tex_patterns_end))),
        ReadTexExceptions("hyph-ru.hyp.txt",
                          Bytes(softhyph_tex_exceptions_begin, softhyph_tex_exceptions_end)),
    };
    return sets;
}

}  // namespace softhyph
