#pragma once

// The one conversion between the Unicode text outside the program (UTF-8) and the Windows-1251
// bytes inside it.
//
// Nothing is lost: a character that Windows-1251 has no byte for enters as the unassigned byte
// 0x98, and its code point is kept, in order, beside the bytes; on the way out each 0x98 takes
// its character back.
//
//   EncodeCp1251("Кот é ☺")  ->  bytes "\xCA\xEE\xF2 \x98 \x98", foreign {U+00E9, U+263A}
//   DecodeCp1251(those)     ->  "Кот é ☺"
//
// Nothing is lost either where the input is not well formed: each byte that belongs to no
// character (an invalid UTF-8 byte, the odd last byte of UTF-16 and the two of a surrogate
// without its other half, a byte a code page leaves unassigned) enters as the foreign code point
// U+DC00 + byte, after Python's "surrogateescape". The text output writes that byte back as it was;
// RTF, HTML and the view show U+FFFD.
//
//   EncodeCp1251("Кот \xFF")  ->  bytes "\xCA\xEE\xF2 \x98", foreign {U+DCFF}
//   DecodeCp1251(those)       ->  "Кот \xFF"
//
// A 0x98 with no code point left beside it leaves as U+FFFD.
//
// The UTF-8 reading underneath, one character at a time, is here too (DecodeUtf8At), for the
// code that lines source bytes up with a parser's text and must know where each character ends.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace softhyph {

inline constexpr unsigned char kForeignByte = 0x98;
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The foreign code point of an input byte that belongs to no character.
constexpr char32_t EscapedByte(unsigned char byte) {
    return 0xDC00 + byte;
}
constexpr bool IsEscapedByte(char32_t c) {
    return c >= 0xDC00 && c <= 0xDCFF;
}

// How many input bytes belonged to no character, and the offset of the first.
struct InvalidBytes {
    std::size_t count = 0;
    std::size_t first = 0;  // meaningful when count > 0

    void Add(std::size_t offset) {
        if (count++ == 0)
            first = offset;
    }
};

struct Cp1251Text {
    std::string bytes;
    std::vector<char32_t> foreign;  // one code point for each 0x98 in `bytes`, in order
};

// The Unicode character of a Windows-1251 byte; 0x98, which the code page leaves unassigned,
// gives U+FFFD.
char32_t Cp1251ToUnicode(unsigned char byte);

// The Windows-1251 byte of a character, or 0x98 when the code page has none.
unsigned char UnicodeToCp1251(char32_t c);

// Each byte that is not part of a well-formed UTF-8 sequence enters as EscapedByte(byte) and is
// counted in `invalid`, when given, at its offset plus `offset`.
Cp1251Text EncodeCp1251(std::string_view utf8, InvalidBytes* invalid = nullptr,
                        std::size_t offset = 0);
// The same, appended to `out`.
void AppendEncodedCp1251(Cp1251Text& out, std::string_view utf8, InvalidBytes* invalid = nullptr,
                         std::size_t offset = 0);
std::string DecodeCp1251(std::string_view bytes, const std::vector<char32_t>& foreign = {});
// The same, appended to `out`.
void AppendDecodedCp1251(std::string& out, std::string_view bytes,
                         const std::vector<char32_t>& foreign);

// The length a UTF-8 lead byte announces: 2, 3 or 4; 1 for ASCII and for a byte that leads
// nothing (a continuation byte, 0xF8..0xFF).
constexpr std::size_t Utf8SequenceLength(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

// Decodes the character at `s[i]` (i < s.size()) and moves `i` past it. A sequence that is not
// well formed (a stray or missing continuation byte, one cut by the end of `s`, an overlong
// form, a surrogate, a code point beyond U+10FFFF) is U+FFFD and moves `i` one byte only, so
// that a caller tells it from a real U+FFFD, which takes three:
//   "\xD0\xBA" -> U+043A, i += 2;   "\xD0" alone -> U+FFFD, i += 1;
//   "\xC0\xAF" (an overlong '/') -> U+FFFD, i += 1;   "\xEF\xBF\xBD" -> U+FFFD, i += 3
inline char32_t DecodeUtf8At(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // Each form is checked on its own, the two-byte one (Cyrillic) first; a continuation byte
    // less 0x80 is below 0x40. A lead C0 or C1 could only make an overlong form, F5 and above
    // only a code point beyond U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (s.size() - i >= 2) {
            const unsigned t1 = byte(1) ^ 0x80u;
            if (t1 < 0x40) {
                i += 2;
                return (char32_t{lead & 0x1Fu} << 6) | t1;
            }
        }
    } else if ((lead & 0xF0) == 0xE0) {
        if (s.size() - i >= 3) {
            const unsigned t1 = byte(1) ^ 0x80u, t2 = byte(2) ^ 0x80u;
            const char32_t c = (char32_t{lead & 0x0Fu} << 12) | (t1 << 6) | t2;
            if ((t1 | t2) < 0x40 && c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
                i += 3;
                return c;
            }
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        if (s.size() - i >= 4) {
            const unsigned t1 = byte(1) ^ 0x80u, t2 = byte(2) ^ 0x80u, t3 = byte(3) ^ 0x80u;
            const char32_t c = (char32_t{lead & 0x07u} << 18) | (t1 << 12) | (t2 << 6) | t3;
            if ((t1 | t2 | t3) < 0x40 && c >= 0x10000 && c <= 0x10FFFF) {
                i += 4;
                return c;
            }
        }
    }
    ++i;
    return kReplacementCharacter;
}

// Whether `bytes` is well-formed UTF-8 throughout.
bool IsValidUtf8(std::string_view bytes);

// Appends the UTF-8 form of `c` (a code point up to U+10FFFF) to `out`.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace softhyph
