#pragma once

// Plain text in and out of the program.
//
// In: the encoding is told from the bytes. Valid UTF-8, with or without a byte-order mark, is
// read as UTF-8; UTF-16 with a byte-order mark (either byte order) as UTF-16; anything else as
// Windows-1251. A line ends at CR LF, LF or CR; a break at the very end opens no further line.
//
//   "Кот\r\nпёс\n"     (UTF-8)        ->  {"Кот", "пёс"}
//   "\xCA\xEE\xF2\r"  (Windows-1251) ->  {"Кот"}
//   ""                               ->  {}
//
// Characters without a Windows-1251 byte enter as 0x98, with their code points beside the line
// (see TextCodec.h). In UTF-16, an unpaired surrogate enters as U+FFFD; an odd last byte is
// dropped.
//
// Out: UTF-8, each line followed by LF, the soft hyphen as U+00AD.

#include <string>
#include <string_view>

#include "formats/StyledText.h"

namespace softhyph {

StyledDocument ReadText(std::string_view bytes);

std::string WriteText(const StyledDocument& lines);

}  // namespace softhyph
