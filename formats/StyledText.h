#pragma once

// A document as the editors hold it: lines of Windows-1251 bytes, one style per byte, and the
// code points of the line's 0x98 bytes.

#include <cstddef>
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

    // The style of byte `i`: none past the styles given.
    TFontStyles StyleAt(std::size_t i) const {
        return i < styles.size() ? styles[i] : TFontStyles{};
    }
    // Where the stretch of one style that begins at byte `from` ends, for a writer that changes
    // its styles only between two: "аба" bold then "жур" plain gives 3 from 0, 6 from 3.
    std::size_t StretchEnd(std::size_t from) const {
        const TFontStyles style = StyleAt(from);
        std::size_t end = from + 1;
        while (end < text.size() && StyleAt(end) == style)
            ++end;
        return end;
    }
};

using StyledDocument = std::vector<StyledLine>;

}  // namespace softhyph
