/*
 * Records an origin for each byte of the prepared line, so that a stretch's offset there is enough
 * to write it out with the source's spacing.
 */
#include "pass/SourceSpacing.h"

namespace softhyph {

void SourceSpacing::Remember(std::string_view line) {
    from_.clear();
    if (!HoldsTabOrNoBreakSpace(line))
        return;
    // A tab takes two entries and the appended space one: room for seven tabs before the vector
    // grows.
    from_.reserve(line.size() + 8);
    for (const char c : line) {
        if (c == '\t') {
            from_.push_back(From::Tab);
            from_.push_back(From::TabsSecondSpace);
        } else {
            from_.push_back(c == '\xA0' ? From::NoBreakSpace : From::Itself);
        }
    }
    from_.push_back(From::Itself);  // the space the pass appends
}

void SourceSpacing::RestoreSpacing(std::string& out, std::string_view prepared,
                                   std::size_t offset) const {
    for (std::size_t i = 0; i < prepared.size(); ++i) {
        switch (from_[offset + i]) {
            case From::Itself:
                out.push_back(prepared[i]);
                break;
            case From::Tab:
                out.push_back('\t');
                break;
            // The tab was written at its first space, so a pair cut between two stretches still
            // gives one tab.
            case From::TabsSecondSpace:
                break;
            case From::NoBreakSpace:
                out.push_back('\xA0');
                break;
        }
    }
}

}  // namespace softhyph
