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
#include <string>
#include <string_view>
#include <vector>

namespace softhyph {

class SourceSpacing {
  public:
    // `line` is the plain line as it came, before the space the pass appends to it.
    void Remember(std::string_view line);

    // Appends to `out` the stretch of the prepared line that begins at `offset` and holds
    // `prepared`, with the source's tabs and no-break spaces back.
    void Restore(std::string& out, std::string_view prepared, std::size_t offset) const;

  private:
    enum class From : unsigned char { Itself, Tab, TabsSecondSpace, NoBreakSpace };
    std::vector<From> from_;  // for each byte of the prepared line; empty: all Itself
};

}  // namespace softhyph
