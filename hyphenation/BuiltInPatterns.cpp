#include "hyphenation/BuiltInPatterns.h"

#include "base/BuiltInData.h"

namespace softhyph {

const RussianPatternSets& BuiltInPatterns() {
    static const RussianPatternSets sets = [] {
        const DataFile& data = BuiltInData();
        return RussianPatternSets{
            LiangPatterns(
                ReadHyphenDic("hyph_ru_RU.dic", data.Section(DataSection::HyphenRu)).patterns),
            LiangPatterns(
                ReadTexPatterns("hyph-ru.pat.txt", data.Section(DataSection::TexPatterns))),
            ReadTexExceptions("hyph-ru.hyp.txt", data.Section(DataSection::TexExceptions)),
        };
    }();
    return sets;
}

}  // namespace softhyph
