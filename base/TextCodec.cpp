#include "base/TextCodec.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/ByteScan.h"

namespace softhyph {

namespace {

constexpr char32_t kReplacement = kReplacementCharacter;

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

// The byte of every character of the code page above U+007F, looked up directly: the
// characters lie in U+00A0..U+04FF and U+2000..U+212F; 0 stands for none.
struct ReverseTables {
    std::array<unsigned char, 0x500> low{};
    std::array<unsigned char, 0x130> punctuation{};
};

constexpr ReverseTables MakeReverseTables() {
    ReverseTables tables;
    for (int i = 0; i < 128; ++i) {
        const char32_t c = kHigh[i];
        if (c == kReplacement)
            continue;
        if (c < 0x500)
            tables.low[c] = static_cast<unsigned char>(0x80 + i);
        else
            tables.punctuation[c - 0x2000] = static_cast<unsigned char>(0x80 + i);
    }
    return tables;
}
constexpr ReverseTables kReverse = MakeReverseTables();

// The UTF-8 form of each byte's character, at most three bytes.
struct Utf8Forms {
    std::array<std::array<char, 4>, 256> bytes{};  // the fourth byte is padding
    std::array<unsigned char, 256> length{};
};

constexpr Utf8Forms MakeUtf8Forms() {
    Utf8Forms forms;
    for (int b = 0; b < 256; ++b) {
        const char32_t c = b < 0x80 ? static_cast<char32_t>(b) : kHigh[b - 0x80];
        auto& out = forms.bytes[b];
        if (c < 0x80) {
            out[0] = static_cast<char>(c), forms.length[b] = 1;
        } else if (c < 0x800) {
            out[0] = static_cast<char>(0xC0 | (c >> 6)),
            out[1] = static_cast<char>(0x80 | (c & 0x3F));
            forms.length[b] = 2;
        } else {
            out[0] = static_cast<char>(0xE0 | (c >> 12)),
            out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out[2] = static_cast<char>(0x80 | (c & 0x3F)), forms.length[b] = 3;
        }
    }
    return forms;
}
constexpr Utf8Forms kUtf8Forms = MakeUtf8Forms();

}  // namespace

char32_t Cp1251ToUnicode(unsigned char byte) {
    return byte < 0x80 ? byte : kHigh[byte - 0x80];
}

unsigned char UnicodeToCp1251(char32_t c) {
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    unsigned char byte = 0;
    if (c < 0x500)
        byte = kReverse.low[c];
    else if (c >= 0x2000 && c < 0x2130)
        byte = kReverse.punctuation[c - 0x2000];
    return byte != 0 ? byte : kForeignByte;
}

// Well-formed by the rule EncodeCp1251 counts invalid bytes by, but without building the text:
// a Windows-1251 file is told apart at its first Cyrillic letter.
bool IsValidUtf8(std::string_view bytes) {
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size;) {
        if (i + 8 <= size && HighBytes(LoadWord(bytes.data() + i)) == 0) {
            i += 8;
            continue;
        }
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t at = i;
        (void)DecodeUtf8At(bytes, i);
        if (i - at == 1)
            return false;
    }
    return true;
}

Cp1251Text EncodeCp1251(std::string_view utf8, InvalidBytes* invalid, std::size_t offset) {
    Cp1251Text text;
    AppendEncodedCp1251(text, utf8, invalid, offset);
    return text;
}

void AppendEncodedCp1251(Cp1251Text& text, std::string_view utf8, InvalidBytes* invalid,
                         std::size_t offset) {
    const std::size_t start = text.bytes.size();
    text.bytes.resize(start + utf8.size());
    char* out = text.bytes.data() + start;
    const auto byteAt = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
    const std::size_t size = utf8.size();
    for (std::size_t i = 0; i < size;) {
        // Eight ASCII bytes at a time, copied as they are.
        if (i + 8 <= size) {
            const std::uint64_t word = LoadWord(utf8.data() + i);
            if (HighBytes(word) == 0) {
                std::memcpy(out, &word, 8);
                out += 8;
                i += 8;
                continue;
            }
        }
        const unsigned char lead = byteAt(i);
        if (lead < 0x80) {
            *out++ = static_cast<char>(lead);
            ++i;
            continue;
        }
        const std::size_t at = i;
        char32_t c = DecodeUtf8At(utf8, i);
        // А..я, U+0410..U+044F: most of any Russian text.
        if (c - 0x0410 < 0x40) {
            *out++ = static_cast<char>(c - 0x0410 + 0xC0);
            continue;
        }
        // A well-formed sequence above 0x7F takes two bytes or more; one byte taken is a byte
        // that belongs to no character.
        if (i - at == 1) {
            c = EscapedByte(lead);
            if (invalid != nullptr)
                invalid->Add(offset + at);
        }
        const unsigned char byte = UnicodeToCp1251(c);
        *out++ = static_cast<char>(byte);
        if (byte == kForeignByte)
            text.foreign.push_back(c);
    }
    text.bytes.resize(static_cast<std::size_t>(out - text.bytes.data()));
}

// Writes the UTF-8 form of `c` at `p` and returns the end.
static char* PutUtf8(char* p, char32_t c) {
    const auto put = [&](unsigned value) { *p++ = static_cast<char>(value); };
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
    return p;
}

// A character as the text output writes it: an escaped input byte as that byte, a lone
// surrogate (which UTF-8 cannot carry) as U+FFFD, any other code point in UTF-8.
static char* PutCharacter(char* p, char32_t c) {
    if (IsEscapedByte(c)) {
        *p++ = static_cast<char>(c - 0xDC00);
        return p;
    }
    return PutUtf8(p, c >= 0xD800 && c <= 0xDFFF ? kReplacement : c);
}

void AppendUtf8(std::string& out, char32_t c) {
    char buffer[4];
    out.append(buffer, PutUtf8(buffer, c));
}

void AppendDecodedCp1251(std::string& out, std::string_view bytes,
                         const std::vector<char32_t>& foreign) {
    // Room for the longest form first (three bytes a character, four for a foreign one, and one
    // to spare, since each form is stored as four bytes), then cut to what was written: one pass
    // over the bytes, a store of four bytes each.
    const std::size_t start = out.size();
    out.resize(start + 3 * bytes.size() + foreign.size() + 1);
    char* p = out.data() + start;
    std::size_t nextForeign = 0;
    for (const char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        if (byte == kForeignByte) {
            p = PutCharacter(p,
                             nextForeign < foreign.size() ? foreign[nextForeign++] : kReplacement);
            continue;
        }
        std::memcpy(p, kUtf8Forms.bytes[byte].data(), 4);
        p += kUtf8Forms.length[byte];
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

std::string DecodeCp1251(std::string_view bytes, const std::vector<char32_t>& foreign) {
    std::string out;
    AppendDecodedCp1251(out, bytes, foreign);
    return out;
}

}  // namespace softhyph
