#pragma once

// A selection of a document, as the output view copies it.

#include <cstdint>

#include "formats/StyledText.h"

namespace softhyph {

// The part of `document` that a selection of `length` positions from `start` covers, positions
// counting one per character and one per line break: the selected stretch of each line, a line
// for each line break inside the selection.
//   {"абв", "где"}: Slice(1, 4) -> {"бв", "г"};  Slice(0, 3) -> {"абв"};  Slice(3, 1) -> {"", ""}
// A selection is clamped to the document, and the break after the last line opens no further
// line; an empty selection gives no lines.
StyledDocument Slice(const StyledDocument& document, std::int64_t start, std::int64_t length);
// The same, the lines wholly inside the selection moved out of `document` rather than copied:
// for a selection of a document made for it (a copy of the whole text holds it once).
StyledDocument Slice(StyledDocument&& document, std::int64_t start, std::int64_t length);

}  // namespace softhyph
