#pragma once

// A document as the editors hold it: lines of Windows-1251 bytes, one style per byte, and the
// code points of the line's 0x98 bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "formats/FontStyles.h"

namespace softhyph {

// The code points of a line's 0x98 bytes, in order (see TextCodec.h).
using ForeignCharacters = std::vector<char32_t>;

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

}  // namespace softhyph
