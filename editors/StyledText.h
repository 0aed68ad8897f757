#pragma once

// A document as the editors hold it: lines of Windows-1251 bytes, one style per byte, and the
// code points of the line's 0x98 bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "editors/Editors.h"
#include "editors/FontStyles.h"

namespace softhyph {

struct StyledLine {
    std::string text;
    std::vector<TFontStyles> styles;  // one per byte of `text`
    // The style in effect where the line ended: its paragraph mark's, as word processors keep it.
    TFontStyles breakStyle;
    ForeignCharacters foreign;  // one per 0x98 byte of `text`, in order

    // A line of `text` in one style throughout.
    static StyledLine Plain(std::string text, ForeignCharacters foreign = {},
                            TFontStyles style = {});
};

using StyledDocument = std::vector<StyledLine>;

// The part of `document` that a selection of `length` positions from `start` covers, positions
// counting one per character and one per line break: the selected stretch of each line, a line
// for each line break inside the selection.
//   {"абв", "где"}: Slice(1, 4) -> {"бв", "г"};  Slice(0, 3) -> {"абв"};  Slice(3, 1) -> {"", ""}
// A selection is clamped to the document, and the break after the last line opens no further
// line; an empty selection gives no lines.
StyledDocument Slice(const StyledDocument& document, std::int64_t start, std::int64_t length);

}  // namespace softhyph
