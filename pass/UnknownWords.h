#pragma once

// The pass's answer for a core that the dictionary does not know, when the user asks for one
// (softhyph-cli --unknown-words patterns, "Переносить незнакомые слова" in the window). Without
// it the core stays as it is; the lookup itself (Dictionary::HyphenateWord) never changes.
//
// It takes the cores the list does not find, and those it answers only by the want of a break:
// an ending test's answer without one, in a word the rules could break (сокет, by сок), is no
// answer of the list's (IsTheListsOwnAnswer). A ё before or after the core belongs to the word
// (ёлочки, бельё) and is looked up with it.
//
// The whole core first: in small letters when it is written in capitals, with е for a ё at its
// ends (the list holds ёлка as елка, бельё as белье); as it stands the dictionary has not found
// it. Then
// each run of Russian letters (А..я, Ё, ё) in the core is a part of its own: the parts of a
// compound joined by hyphen-minuses, and as well those joined by a full stop, a slash, an
// underscore, a bracket, a quotation mark, a digit or a Latin letter (Л.Н.Толстой,
// архитектурах/системах, имя_пакета). For each part, in this order, the first step that finds
// it wins:
//
//   the part as it stands            научно-технических  ->  на·уч·но-тех·ни·че·ских
//   a part in capitals, lowered      ЗАКОН               ->  ЗА·КОН   (the breaks of закон)
//   a part that begins with ё, с е   ёлочки              ->  ёлоч·ки  (the breaks of елочки)
//   a list word in an odd case       РАЗМЕРа             ->  РАЗ·МЕ·Ра (the breaks of размера)
//   words glued at a capital         НомерВерсии         ->  Но·мер·Вер·сии
//   an abbreviation in both cases    ГОСТа, ЧаВо, КЗоТ   ->  left as it is
//   the patterns and the rules       Шекспир             ->  Шекс·пир (RussianHyphenation.h)
//
// A part that the list or the patterns leave without a break, though the rules allow one, then
// takes the breaks the list gives the other forms of its stem (FromTheStemsForms): окне, which
// the list holds whole, is ок·не by ок·на, ок·но, ок·нам. So does a core the list holds whole
// (HyphenateAListWord).
//
// An abbreviation in both cases has a capital right after a small letter (вУЗе, ЧаВо) or two
// capitals before a small letter (ГОСТа, КЗоТ); Russian rules never break an abbreviation, and
// one in capitals alone (НАТО) cannot be told from a word. What has that shape and is a list
// word (AsAWordInOddCase) or words glued together (AsGluedWords) is broken as words.
//
// The ё before or after a core belongs to the word, though no core begins or ends with one (ё is
// no letter byte, so SplitWord leaves it in the lead or the trail): it is looked at with the
// core, and a break never falls right beside it. The rules keep every break two letters from the
// ends of its part, so none stands beside a byte between parts. Only soft hyphens are ever added.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
          exceptions_(patterns.exceptions),
          lowerCapitals_(lowerCapitals) {}

    // `core` as SplitWord cut it, which the list did not find or answered only by guess
    // (IsTheListsOwnAnswer); `lead` and `trail` the bytes before and after it. Rewrites `core`
    // with soft hyphens at its breaks.
    void Hyphenate(std::string_view lead, std::string& core, std::string_view trail = {});

    // `core`, a run of letters that the list holds without a break (IsTheListsOwnAnswer), with
    // the breaks of its stem's other forms (FromTheStemsForms); left as it is when they give
    // none, when it holds a byte that is no letter, or when a ё stands before or after it.
    //   окне -> ок·не, экране -> экра·не (by экра·на), него -> него (no form breaks не·го)
    void HyphenateAListWord(std::string_view lead, std::string& core, std::string_view trail);

  private:
    std::string HyphenatePart(std::string_view part);
    // The breaks of the other forms of `part`'s stem, put into it: the stem is the part without
    // its last one or two letters, when those are an ending of Russian inflection and it keeps
    // three letters or more; its forms are the stem with another ending (or none) that the list
    // holds as words of their own. A break before part[i] is taken when a form breaks there,
    // the rules allow it in the part with the form's letters ending at the stem
    // (RulesAllowBreakInWord with the seam: no break between a consonant and a vowel there),
    // and no form with a break of its own refuses it (has none there though the rules allow
    // one); a form without any break is no answer, only the want of one, as an ending test's
    // is. A word of TeX's exceptions keeps the breaks set by hand (умну, the verb, is whole,
    // though ум·на and ум·но of умный break). False, and `result` untouched, when no break is
    // taken.
    //   первую  ->  пер·вую (by пер·вая, пер·вое; перву·ю is the patterns' and forbidden)
    //   частая  ->  ча·стая (by ча·сто, ча·стые; частой, whole in the list, says nothing)
    //   узнать  ->  false (узна·вать's break is узна·ть here, which the rules forbid)
    bool FromTheStemsForms(std::string_view part, std::string& result);
    // The list's breaks of `spelling` put into it, looked up as it stands (unless not
    // `asItStands`), in small letters, with е for a ё at either end; false when the list gives
    // none of them an answer of its own.
    bool FromTheList(std::string_view spelling, bool asItStands, std::string& result);
    // A part in both cases that is a list word written oddly: the list holds it in small
    // letters, and its capitals hold two vowels or more (two syllables of capitals are no
    // abbreviation with an ending) or are its first two letters before three small ones or
    // more. РАЗМЕРа, УСЛОВИЕм, рЕГИСТР, ДВумя; not ГОСТа, вУЗе, ВУЗами.
    bool AsAWordInOddCase(std::string_view part, std::string& result);
    // A part in both cases that is words glued together, each beginning at a capital after a
    // small letter: each piece of three letters or more, in small letters after its first, and
    // hyphenated as a part of its own (the list, else the patterns); a break at a seam where the
    // rules allow it. НомерВерсии -> Но·мер·Вер·сии; not ЧаВо (a piece of two letters), not
    // КЗоТ.
    bool AsGluedWords(std::string_view part, std::string& result);

    const Dictionary& dictionary_;
    RussianHyphenator hyphenator_;
    const HyphenationExceptions& exceptions_;
    bool lowerCapitals_;
    // FromTheStemsForms' buffers, kept from part to part.
    std::string form_;
    std::vector<std::uint8_t> taken_, refused_;
};

// Whether the rules allow a break somewhere in `word` (RulesAllowBreakInWord): школа and этот
// (эт·от) yes, жизнь and аист not.
bool RulesAllowSomeBreak(std::string_view word);

// Whether a lookup's answer is the list's own word for it: the word itself (Match::Exact), or a
// form found by an ending test that the word takes its breaks from. An ending test's answer
// without a break in a word the rules could break is no answer, only the want of one: сокет,
// by сок, is one syllable to the list. Never for a word not found.
bool IsTheListsOwnAnswer(Dictionary::Match match, std::string_view answer);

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
