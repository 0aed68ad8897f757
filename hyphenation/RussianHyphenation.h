#pragma once

// The break points of a Russian word by two sets of Liang patterns and the rules of Russian
// hyphenation: the definition the built-in word list is made by, and the answer for a word the
// list does not hold.
//
// Each hyphen-separated part is hyphenated on its own. A break comes from the exceptions when the
// whole lowercase word is one of their words, or is one once its ё are written е (TeX's list
// writes е throughout: вздрем-нешь stands for вздремнёшь). Otherwise a break stands only where
// both pattern sets call for it: hyphen-ru (which knows no ё, so it sees the part with ё written
// е) and TeX's hyph-ru. Either way a break must then pass the rules (RulesAllowBreak).
//
//   hyphenator.Hyphenate("компьютерная")   // "ком\xADпью\xADтер\xADная"
//   hyphenator.Hyphenate("по-русски")      // "по-рус\xADски": no break beside the hyphen
//
// Degenerate input: a word of fewer than four letters, or one without two vowels, comes back
// without a break, as does an empty word or an empty part between two hyphens. A byte that is no
// Russian letter counts as a consonant to the patterns and the rules; callers that hyphenate
// running text give it runs of letters only (pass/UnknownWords.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hyphenation/LiangPatterns.h"

namespace softhyph {

// Whether Russian hyphenation allows a break before part[i] of a hyphen-free part of a word (in
// Windows-1251, either case): at least two letters on either side, a vowel on either side, and
// part[i] none of ь ъ й. Breaks never reach the ends of a part, so no soft hyphen can stand
// beside a hyphen-minus.
bool RulesAllowBreak(std::string_view part, std::size_t i);

// The same for a whole word, which may hold hyphen-minuses: the break before word[i] is judged
// within the hyphen-free part that holds it, as the list's own breaks were, so none stands
// beside a hyphen-minus. The lookup asks it of the breaks a word takes from a list form that
// differs from it (Dictionary.h), since the form's breaks were made for the form:
//
//   RulesAllowBreakInWord("растушевать", 9)   // false: ть has no vowel
//   RulesAllowBreakInWord("по-русски", 6)     // true:  рус·ски
//   RulesAllowBreakInWord("по-русски", 3)     // false: beside the hyphen
//
// Degenerate input: i at or past the end of the word, or at 0, is never allowed.
bool RulesAllowBreakInWord(std::string_view word, std::size_t i);

// The same for a break a word takes from a list form whose letters it shares up to `newFrom`
// (an ending test's answer), its own letters after. The form's syllables end where its letters
// do, so at that seam two more rules hold: no break between a consonant and a vowel at the seam
// or one letter before it, and none right before a doubled consonant whose second letter is new.
//
//   RulesAllowBreakInWord("локали", 3, 4)    // false: лок·али, by лок·аут
//   RulesAllowBreakInWord("плиний", 4, 4)    // false: плин·ий, by плин·фа
//   RulesAllowBreakInWord("бешенно", 4, 5)   // false: бе·ше·нно, by бе·ше·ная
//   RulesAllowBreakInWord("книгами", 3, 5)   // true:  кни·гами, by кни·га
//
// A consonant is a letter other than a vowel, ь, ъ and й. `newFrom` at or past the end of the
// word adds nothing.
bool RulesAllowBreakInWord(std::string_view word, std::size_t i, std::size_t newFrom);

class RussianHyphenator {
  public:
    struct Counts {
        std::size_t from_exceptions = 0;
        // Of those, the words that matched only with their ё written е.
        std::size_t from_exceptions_by_yo = 0;
        // Exception breaks that the rules took away again.
        std::size_t exception_breaks_ruled_out = 0;
        // Positions the rules allow where only one pattern set breaks, in words not excepted.
        std::size_t hyphen_ru_only = 0;
        std::size_t tex_only = 0;
    };

    // All three must outlive the hyphenator.
    RussianHyphenator(const LiangPatterns& hyphen_ru, const LiangPatterns& tex,
                      const HyphenationExceptions& exceptions)
        : hyphen_ru_(hyphen_ru), tex_(tex), exceptions_(exceptions) {}

    // `word`: Windows-1251, in any case. The result is `word` with a soft hyphen (0xAD) at each
    // break. Not for use by two threads at once: it keeps its buffers and counts.
    std::string Hyphenate(std::string_view word);

    const Counts& GetCounts() const { return counts_; }

  private:
    void MarkByPatterns(std::string_view part, std::uint8_t* breaks);

    const LiangPatterns& hyphen_ru_;
    const LiangPatterns& tex_;
    const HyphenationExceptions& exceptions_;
    Counts counts_;
    // Reused from word to word to spare an allocation each.
    std::string lower_;
    std::string yo_as_ie_;
    std::vector<std::uint8_t> breaks_;
    std::vector<std::uint8_t> hyphen_ru_levels_;
    std::vector<std::uint8_t> tex_levels_;
};

// The three inputs of a hyphenator, read once and shared by every hyphenator made from them.
struct RussianPatternSets {
    LiangPatterns hyphen_ru;
    LiangPatterns tex;
    HyphenationExceptions exceptions;

    // A hyphenator over these sets; make one for each thread that hyphenates.
    RussianHyphenator Hyphenator() const { return RussianHyphenator(hyphen_ru, tex, exceptions); }
};

}  // namespace softhyph
