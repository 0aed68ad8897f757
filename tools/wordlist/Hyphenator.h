#pragma once

// Marks the break points of a form and writes it with a soft hyphen at each.
//
// Each hyphen-separated part is hyphenated on its own. A break comes from the exceptions list
// when the whole lowercase form is one of its words, or is one once its ё are written е (the list
// writes е throughout: вздрем-нешь stands for вздремнёшь, and the patterns alone break that form
// as вздре-м-нёшь). Otherwise a break stands only where both pattern sets call for it: hyphen-ru
// (which knows no ё, so it sees the part with ё written as е) and TeX's hyph-ru. Either way a break
// must then pass the rules of Russian hyphenation (RulesAllowBreak).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Patterns.h"
#include "Sources.h"

namespace softhyph::wordlist {

// Whether Russian hyphenation allows a break before part[i] of a hyphen-free part of a form: at
// least two letters on either side, a vowel on either side, and part[i] none of ь ъ й. Breaks
// never reach the ends of a part, so no soft hyphen can stand beside a hyphen-minus.
bool RulesAllowBreak(std::string_view part, std::size_t i);

class Hyphenator {
  public:
    struct Counts {
        std::size_t from_exceptions = 0;
        // Of those, the forms that matched only with their ё written е.
        std::size_t from_exceptions_by_yo = 0;
        // Exception breaks that the rules took away again.
        std::size_t exception_breaks_ruled_out = 0;
        // Positions the rules allow where only one pattern set breaks, in forms not excepted.
        std::size_t hyphen_ru_only = 0;
        std::size_t tex_only = 0;
    };

    // All three must outlive the hyphenator.
    Hyphenator(const PatternSet& hyphen_ru, const PatternSet& tex, const Exceptions& exceptions)
        : hyphen_ru_(hyphen_ru), tex_(tex), exceptions_(exceptions) {}

    // `form`: Windows-1251 letters with inner hyphens only, as the form filters pass them.
    std::string Hyphenate(std::string_view form);

    const Counts& GetCounts() const { return counts_; }

  private:
    void MarkByPatterns(std::string_view part, std::uint8_t* breaks);

    const PatternSet& hyphen_ru_;
    const PatternSet& tex_;
    const Exceptions& exceptions_;
    Counts counts_;
    // Reused from form to form to spare an allocation each.
    std::string lower_;
    std::string yo_as_ie_;
    std::vector<std::uint8_t> breaks_;
    std::vector<std::uint8_t> hyphen_ru_levels_;
    std::vector<std::uint8_t> tex_levels_;
};

}  // namespace softhyph::wordlist
