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
// Degenerate input: a byte sequence that is not UTF-8 enters as U+FFFD (itself foreign), one per
// bad byte; a 0x98 with no code point left beside it leaves as U+FFFD.

#include <string>
#include <string_view>
#include <vector>

namespace softhyph {

inline constexpr unsigned char kForeignByte = 0x98;

struct Cp1251Text {
    std::string bytes;
    std::vector<char32_t> foreign;  // one code point for each 0x98 in `bytes`, in order
};

// The Unicode character of a Windows-1251 byte; 0x98, which the code page leaves unassigned,
// gives U+FFFD.
char32_t Cp1251ToUnicode(unsigned char byte);

// The Windows-1251 byte of a character, or 0x98 when the code page has none.
unsigned char UnicodeToCp1251(char32_t c);

// `wellFormed`, when given, tells whether the input was UTF-8 throughout.
Cp1251Text EncodeCp1251(std::string_view utf8, bool* wellFormed = nullptr);
std::string DecodeCp1251(std::string_view bytes, const std::vector<char32_t>& foreign = {});
// The same, appended to `out`.
void AppendDecodedCp1251(std::string& out, std::string_view bytes,
                         const std::vector<char32_t>& foreign);

// Whether `bytes` is well-formed UTF-8 throughout.
bool IsValidUtf8(std::string_view bytes);

// Appends the UTF-8 form of `c` (a code point up to U+10FFFF) to `out`.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace softhyph
