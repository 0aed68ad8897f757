#pragma once

// The code pages an RTF document may write its bytes in, as the RTF reader decodes them.
//
//   DecoderForCodePage(1252).unicode[0xE9] == U'é'     .cp1251[0xE9] == 0x98 (none in Windows-1251)
//   DecoderForCodePage(1251).cp1251[0xE0] == 0xE0      CharsetCodePage(204) == 1251
//
// Single-byte code pages (the Windows ones, the DOS ones 437 and 850..869, ISO-8859, KOI8, the
// Mac ones iconv knows) are decoded through iconv(3); in a double-byte or unknown code page every
// byte above 0x7F is U+FFFD. Bytes below 0x80 are always ASCII.

#include <array>
#include <cstdint>

namespace softhyph {

// A single-byte code page as the reader needs it: each byte's character, and that character's
// Windows-1251 byte (0x98 when it has none).
struct CodePageDecoder {
    std::array<char32_t, 256> unicode;
    std::array<unsigned char, 256> cp1251;
};

// The decoder of a code page, made once per process and valid for its whole run; thread-safe.
const CodePageDecoder& DecoderForCodePage(int codePage);

// The code page of a Windows character set (\fcharset); -1 for the default set and unknown
// ones, which leave the document's code page in force.
int CharsetCodePage(std::int32_t charset);

}  // namespace softhyph
