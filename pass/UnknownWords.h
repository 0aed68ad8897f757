#pragma once

// The pass's answer for a core that the dictionary does not know, when the user asks for one
// (softhyph-cli --unknown-words patterns, "Переносить незнакомые слова" in the window). Without
// it the core stays as it is; the lookup itself (Dictionary::HyphenateWord) never changes.
//
// The whole core first: in small letters when it is written in capitals, with е for a ё it
// begins with (the list holds ёлка as елка); as it stands the dictionary has not found it. Then
// each run of Russian letters (А..я, Ё, ё) in the core is a part of its own: the parts of a
// compound joined by hyphen-minuses, and as well those joined by a full stop, a slash, an
// underscore, a bracket, a quotation mark, a digit or a Latin letter (Л.Н.Толстой,
// архитектурах/системах, имя_пакета). For each part, in this order, the first step that finds
// it wins:
//
//   the part as it stands            научно-технических  ->  на·уч·но-тех·ни·че·ских
//   a part in capitals, lowered      ЗАКОН               ->  ЗА·КОН   (the breaks of закон)
//   a part that begins with ё, с е   ёлочки              ->  ёлоч·ки  (the breaks of елочки)
//   an abbreviation in both cases    ГОСТа, ЧаВо, КЗоТ   ->  left as it is
//   the patterns and the rules       Шекспир             ->  Шекс·пир (RussianHyphenation.h)
//
// An abbreviation in both cases has a capital right after a small letter (вУЗе, ЧаВо) or two
// capitals before a small letter (ГОСТа, КЗоТ); Russian rules never break an abbreviation, and
// one in capitals alone (НАТО) cannot be told from a word.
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
    // Both must outlive this object. One object serves one thread. `lowerCapitals`: a word or
    // a part in capitals is looked up in small letters (else it goes to the patterns as it is).
    UnknownWords(const Dictionary& dictionary, const RussianPatternSets& patterns,
                 bool lowerCapitals = true)
        : dictionary_(dictionary),
          hyphenator_(patterns.Hyphenator()),
          lowerCapitals_(lowerCapitals) {}

    // `core` as SplitWord cut it and as HyphenateWord gave it back without finding it; `lead`
    // the bytes before it. Rewrites `core` with soft hyphens at its breaks.
    void Hyphenate(std::string_view lead, std::string& core);

  private:
    std::string HyphenatePart(std::string_view part);
    // The list's breaks of `spelling` put into it, looked up as it stands (unless not
    // `asItStands`), in small letters, with е for its first ё; false when none of them is found.
    bool FromTheList(std::string_view spelling, bool asItStands, std::string& result);

    const Dictionary& dictionary_;
    RussianHyphenator hyphenator_;
    bool lowerCapitals_;
};

// Whether `word` is written in capitals: two capitals or more (Ё among them) and no small
// letter; its other bytes do not count. ЗАКОН, Л.Н., НАУЧНО-ТЕХНИЧЕСКИХ; not Закон, not Я.
bool InCapitals(std::string_view word);

// Whether `part`, a run of letters, is an abbreviation written in both cases: a capital right
// after a small letter, or a small letter after two capitals. ЧаВо, ГОСТа, КЗоТ, вУЗе; not
// Москва, not ЗАКОН.
bool IsMixedCaseAbbreviation(std::string_view part);

// The list's breaks of `core`, a word in capitals, looked up whole in small letters (with its ё
// before it, as е) and put into it as it is written: ЗАКОН -> ЗА·КОН on a list holding за·кон.
// `core` stays as it was when the list does not hold it.
void LookUpInSmallLetters(const Dictionary& dictionary, std::string_view lead, std::string& core);

}  // namespace softhyph
