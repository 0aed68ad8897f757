#pragma once

// The single-byte code pages text comes in, by their Windows numbers: as the RTF reader and the
// text decoder decode them, and as the pattern files' reader takes KOI8-R in.
//
//   DecoderForCodePage(1252).unicode[0xE9] == U'é'     .cp1251[0xE9] == 0x98 (none in Windows-1251)
//   DecoderForCodePage(1251).cp1251[0xE0] == 0xE0      CharsetCodePage(204) == 1251
//   RecodedToCp1251("\xEB\xCF\xD4", kKoi8RCodePage) == "\xEA\xEE\xF2" (кот)
//
// Windows-1251 and KOI8-R are tables of the program's own, so that the built-in patterns (in
// KOI8-R) read the same wherever the program runs; the other single-byte code pages (the Windows
// ones, the DOS ones 437 and 850..869, ISO-8859, KOI8-U, the Mac ones iconv knows) are decoded
// through iconv(3). In a double-byte or unknown code page every byte above 0x7F is U+FFFD. Bytes
// below 0x80 are always ASCII.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace softhyph {

// A single-byte code page as the reader needs it: each byte's character, and that character's
// Windows-1251 byte (0x98 when it has none).
struct CodePageDecoder {
    std::array<char32_t, 256> unicode;
    std::array<unsigned char, 256> cp1251;
};

inline constexpr int kKoi8RCodePage = 20866;

// The decoder of a code page, made once per process and valid for its whole run; thread-safe.
const CodePageDecoder& DecoderForCodePage(int codePage);

// The code page of a Windows character set (\fcharset); -1 for the default set and unknown
// ones, which leave the document's code page in force.
int CharsetCodePage(std::int32_t charset);

// `bytes`, a text in the single-byte code page `codePage`, as Windows-1251 bytes, one for each:
// a character that Windows-1251 lacks (and a byte the code page leaves unassigned) is 0x98, its
// code point not kept. An empty text gives an empty one.
std::string RecodedToCp1251(std::string_view bytes, int codePage);

}  // namespace softhyph
