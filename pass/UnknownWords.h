#pragma once

// The pass's answer for a core that the dictionary does not know, when the user asks for one
// (softhyph-cli --unknown-words patterns, "Переносить незнакомые слова" in the window). Without
// it the core stays as it is; the lookup itself (Dictionary::HyphenateWord) never changes.
//
// Each run of Russian letters (А..я, Ё, ё) in the core is a part of its own: the parts of a
// compound joined by hyphen-minuses, and as well those joined by a slash, an underscore, a digit
// or a Latin letter (архитектурах/системах, имя_пакета). For each part, in this order, the
// first step that finds it wins:
//
//   the part as it stands            научно-технических  ->  на·уч·но-тех·ни·че·ских
//   a part in capitals, lowered      ЗАКОН               ->  ЗА·КОН   (the breaks of закон)
//   a part that begins with ё, с е   ёлочки              ->  ёлоч·ки  (the breaks of елочки)
//   the patterns and the rules       Шекспир             ->  Шекс·пир (RussianHyphenation.h)
//
// The ё before a core belongs to the word, though no core begins with one (ё is no letter byte,
// so SplitWord leaves it in the lead): it is looked at with the core, and a break never falls
// right after it. The rules keep every break two letters from the ends of its part, so none
// stands beside a byte between parts. Only soft hyphens are ever added.

#include <string>
#include <string_view>

#include "dictionary/Dictionary.h"
#include "hyphenation/RussianHyphenation.h"

namespace softhyph {

class UnknownWords {
  public:
    // Both must outlive this object. One object serves one thread.
    UnknownWords(const Dictionary& dictionary, const RussianPatternSets& patterns)
        : dictionary_(dictionary), hyphenator_(patterns.Hyphenator()) {}

    // `core` as SplitWord cut it and as HyphenateWord gave it back without finding it; `lead`
    // the bytes before it. Rewrites `core` with soft hyphens at its breaks.
    void Hyphenate(std::string_view lead, std::string& core);

  private:
    std::string HyphenatePart(std::string_view part);

    const Dictionary& dictionary_;
    RussianHyphenator hyphenator_;
};

}  // namespace softhyph
