#pragma once

// Reading UTF-8 one character at a time, for the engines that line source bytes up with text.

#include <cstddef>
#include <string_view>

namespace softhyph::utf8 {

// Decodes the character at `s[i]` and moves `i` past it. A malformed or truncated sequence is
// U+FFFD and moves `i` one byte: "\xD0" alone gives U+FFFD, "\xD0\xBA" gives U+043A.
inline char32_t Next(std::string_view s, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    const int length = lead < 0x80             ? 1
                       : (lead & 0xE0) == 0xC0 ? 2
                       : (lead & 0xF0) == 0xE0 ? 3
                       : (lead & 0xF8) == 0xF0 ? 4
                                               : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (next & 0x3F);
    }
    i += static_cast<std::size_t>(length);
    return c;
}

}  // namespace softhyph::utf8
