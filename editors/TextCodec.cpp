#include "editors/TextCodec.h"

#include <array>
#include <cstddef>

namespace softhyph {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Bytes 0x80..0xFF; below 0x80 the code page is ASCII.
constexpr std::array<char32_t, 128> kHighHalf = {
    0x0402,       0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC,       0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452,       0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    kReplacement, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0,       0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401,       0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0,       0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451,       0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
    // 0xC0..0xFF: А..я, U+0410..U+044F, filled below
};

constexpr std::array<char32_t, 128> MakeHighHalf() {
    std::array<char32_t, 128> table = kHighHalf;
    for (int i = 0; i < 64; ++i)
        table[0x40 + i] = 0x0410 + i;
    return table;
}
constexpr std::array<char32_t, 128> kHigh = MakeHighHalf();

// Decodes one UTF-8 sequence at `s[i]`, advancing `i`; a malformed or overlong sequence, a
// surrogate or a truncated tail gives U+FFFD and consumes one byte.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    if (i + length > s.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        c = (c << 6) | (next & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return c;
}

}  // namespace

char32_t Cp1251ToUnicode(unsigned char byte) {
    return byte < 0x80 ? byte : kHigh[byte - 0x80];
}

unsigned char UnicodeToCp1251(char32_t c) {
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    if (c >= 0x0410 && c <= 0x044F)
        return static_cast<unsigned char>(c - 0x0410 + 0xC0);
    for (int i = 0; i < 0x40; ++i)
        if (kHigh[i] == c && c != kReplacement)
            return static_cast<unsigned char>(0x80 + i);
    return kForeignByte;
}

bool IsValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t at = i;
        // A replacement character is malformed input unless the text spells U+FFFD itself.
        if (NextCodePoint(bytes, i) == kReplacement && bytes.substr(at, i - at) != "\xEF\xBF\xBD")
            return false;
    }
    return true;
}

Cp1251Text EncodeCp1251(std::string_view utf8) {
    Cp1251Text text;
    text.bytes.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = NextCodePoint(utf8, i);
        const unsigned char byte = UnicodeToCp1251(c);
        text.bytes.push_back(static_cast<char>(byte));
        if (byte == kForeignByte)
            text.foreign.push_back(c);
    }
    return text;
}

void AppendUtf8(std::string& out, char32_t c) {
    const auto put = [&](unsigned value) { out.push_back(static_cast<char>(value)); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6)), put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12)), put(0x80 | ((c >> 6) & 0x3F)), put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18)), put(0x80 | ((c >> 12) & 0x3F)), put(0x80 | ((c >> 6) & 0x3F)),
            put(0x80 | (c & 0x3F));
    }
}

std::string DecodeCp1251(std::string_view bytes, const std::vector<char32_t>& foreign) {
    std::string out;
    out.reserve(bytes.size() * 2);
    std::size_t nextForeign = 0;
    for (const char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        if (byte == kForeignByte)
            AppendUtf8(out, nextForeign < foreign.size() ? foreign[nextForeign++] : kReplacement);
        else
            AppendUtf8(out, Cp1251ToUnicode(byte));
    }
    return out;
}

}  // namespace softhyph
