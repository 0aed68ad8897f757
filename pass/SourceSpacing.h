#pragma once

// Tabs and no-break spaces as they stood in the source, put back into the output line.
//
// The pass prepares each plain line for splitting: a tab becomes two spaces and a no-break space
// a space, so that words split there. Those characters are not the pass's to change, though:
// SourceSpacing remembers where each prepared space came from, and Restore copies a stretch of
// the prepared line (a word's lead or trail) with each tab and no-break space back as it was.
// Cores hold no space, so only leads and trails need it; offsets and lengths of the output line
// then count the source's characters, which is where the styles go.
//
//   line "a\tб\xA0в"  prepared "a  б в "   Restore of "  " at 1 -> "\t",  of " " at 4 -> "\xA0"
//
// A line without tabs and no-break spaces needs nothing: Restore appends the stretch as it is.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/ByteScan.h"

namespace softhyph {

// Whether `line` holds a tab or a no-break space (0xA0): a line that holds neither is its own
// prepared line.
inline bool HoldsTabOrNoBreakSpace(std::string_view line) {
    // By hand, eight bytes at a time: find_first_of would call memchr once a byte.
    const char* p = line.data();
    const char* const end = p + line.size();
    for (; end - p >= 8; p += 8) {
        const std::uint64_t word = LoadWord(p);
        if ((MatchingBytes(word, '\t') | MatchingBytes(word, 0xA0)) != 0)
            return true;
    }
    for (; p < end; ++p)
        if (*p == '\t' || *p == '\xA0')
            return true;
    return false;
}

class SourceSpacing {
  public:
    // `line` is the plain line as it came, before the space the pass appends to it.
    void Remember(std::string_view line);
    // For a line that holds neither a tab nor a no-break space: Restore copies stretches as they
    // are.
    void Forget() { from_.clear(); }

    // Appends to `out` the stretch of the prepared line that begins at `offset` and holds
    // `prepared`, with the source's tabs and no-break spaces back.
    void Restore(std::string& out, std::string_view prepared, std::size_t offset) const {
        if (from_.empty())
            out.append(prepared);
        else
            RestoreSpacing(out, prepared, offset);
    }

  private:
    void RestoreSpacing(std::string& out, std::string_view prepared, std::size_t offset) const;

    enum class From : unsigned char { Itself, Tab, TabsSecondSpace, NoBreakSpace };
    std::vector<From> from_;  // for each byte of the prepared line; empty: all Itself
};

}  // namespace softhyph
