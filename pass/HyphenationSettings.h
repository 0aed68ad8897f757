#pragma once

// What the user asks of the breaks beyond the list's answers, as a typesetter sets them:
// softhyph-cli's --unknown-words, --min-before, --min-after, --capitals and --capitalized, and
// the window's "Переносить незнакомые слова" and "Параметры переносов…". Every route (the pass,
// the streams, the documents hyphenated in place) takes one HyphenationSettings and applies it
// to each core after its lookup, by a SettingsStep of its own; settings left as they are by
// default change nothing, and then no step is made at all.
//
//   settings.minBefore = 3                "на·уч·но"        ->  "науч·но"
//   settings.capitals = Hyphenate         "ЗАКОН"           ->  "ЗА·КОН"   (the breaks of закон)
//   settings.leaveCapitalized = true      "Мо·сква"         ->  "Москва"
//   settings.unknownWords = &patterns     "Шекспир"         ->  "Шекс·пир" (UnknownWords.h)
//
// A word in capitals has two capitals or more and no small letter (InCapitals, UnknownWords.h);
// a capitalised word begins with a capital (a ё before the core included) and is not in
// capitals. The fewest letters are counted in the part of the word that the break stands in,
// from the word's ends or from a byte that is no letter (a hyphen-minus, a full stop): with
// --min-before 3, "во-вто·рых" keeps its break, and a ё at either end of the word counts as a
// letter. A soft hyphen that the source word already held is never taken out. Degenerate input:
// an empty core stays empty; a minimum of 0 or 1 takes no break out.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "dictionary/Dictionary.h"
#include "hyphenation/RussianHyphenation.h"
#include "pass/UnknownWords.h"

namespace softhyph {

// What becomes of a word in capitals (ПРОГРАММИРОВАНИЕ, МОСКВЫ).
enum class WordsInCapitals {
    AsTheModeDoes,  // left, but broken when unknown words are (the present behaviour of each)
    Leave,          // never broken, whatever the list or the patterns say
    Hyphenate,      // looked up in small letters, its capitals kept; in both modes
};

struct HyphenationSettings {
    HyphenationSettings() = default;
    // Only the patterns for the unknown words (or none): every call that took them alone.
    HyphenationSettings(const RussianPatternSets* patterns) : unknownWords(patterns) {}

    // The patterns for the cores the list does not find (UnknownWords.h), or null to leave them.
    const RussianPatternSets* unknownWords = nullptr;
    // The fewest letters before a break and after it; 0: as the list and the rules allow.
    int minBefore = 0;
    int minAfter = 0;
    WordsInCapitals capitals = WordsInCapitals::AsTheModeDoes;
    // Words that begin with a capital (names, a sentence's first word) left unbroken.
    bool leaveCapitalized = false;

    // Whether a word in capitals is broken under these settings.
    bool HyphenatesCapitals() const {
        return capitals == WordsInCapitals::Hyphenate ||
               (capitals == WordsInCapitals::AsTheModeDoes && unknownWords != nullptr);
    }
    // Whether they change nothing of the list's answers.
    bool ChangeNothing() const { return *this == HyphenationSettings(); }

    friend bool operator==(const HyphenationSettings&, const HyphenationSettings&) = default;
};

// The settings applied to one core after its lookup. Both given must outlive it; one step serves
// one thread.
class SettingsStep {
  public:
    SettingsStep(const Dictionary& dictionary, const HyphenationSettings& settings);

    // `original`: the core as SplitWord cut it (combining marks taken out); `core`: the lookup's
    // answer for it, `found` when the list knew it; `lead` and `trail` the word's bytes before
    // and after it. Rewrites `core` as the settings want it.
    void Apply(std::string_view lead, std::string_view trail, std::string_view original,
               std::string& core, bool found);

  private:
    // UnknownWords' answer for `original`, from the answers of the last unknown words when it
    // is among them; `core` keeps the list's answer when the list `found` it by a word of its
    // own (IsTheListsOwnAnswer).
    void HyphenateUnknown(std::string_view lead, std::string_view trail, std::string_view original,
                          bool found, std::string& core);
    void KeepFewestLetters(std::string_view lead, std::string_view trail, std::string& core) const;

    const Dictionary& dictionary_;
    HyphenationSettings settings_;
    std::optional<UnknownWords> unknownWords_;
    // The answers of the unknown words met last, by the ё before the core (or none) and the core:
    // names and terms repeat, and each answer costs lookups and the patterns.
    std::unordered_map<std::string, std::string> unknownAnswers_;
    std::string key_;
};

}  // namespace softhyph
