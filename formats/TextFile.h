#pragma once

// Plain text in and out of the program.
//
// In: the encoding is told from the bytes (TextDecoder.h: a byte-order mark, UTF-8 with at most
// a few invalid bytes, UTF-16 without a mark where it is plain, else the Cyrillic code page
// uchardet recognises, Windows-1251 by default), or forced. A line ends at CR LF, LF or CR; a
// break at the very end opens no further line.
//
//   "Кот\r\nпёс\n"     (UTF-8)        ->  {"Кот", "пёс"}
//   "\xCA\xEE\xF2\r"  (Windows-1251) ->  {"Кот"}
//   ""                               ->  {}
//
// Characters without a Windows-1251 byte enter as 0x98, with their code points beside the line
// (see TextCodec.h). A byte that belongs to no character (an invalid UTF-8 byte, an odd last
// byte of UTF-16) enters as an escaped byte and the text output writes it back as it was:
//
//   "Кот \xFF\n" (UTF-8)  ->  {"Кот \x98"} with the foreign {U+DCFF}  ->  "Кот \xFF\n"
//
// In UTF-16, an unpaired surrogate enters as U+FFFD.
//
// Out: UTF-8, each line followed by LF, the soft hyphen as U+00AD, escaped bytes as themselves.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/TextCodec.h"
#include "formats/StyledText.h"
#include "formats/TextDecoder.h"

namespace softhyph {

// How a text was read: its encoding and the bytes that belonged to no character.
struct TextReading {
    Encoding encoding = Encoding::Utf8;
    InvalidBytes invalid;
};

StyledDocument ReadText(std::string_view bytes, std::optional<Encoding> forced = std::nullopt,
                        TextReading* reading = nullptr);

// Where a text with invalid bytes goes: through the pass, whose view, RTF and HTML show each as
// U+FFFD, or hyphenated in place (an HTML page), where they stay as they are.
enum class InvalidBytesGo { ThroughThePass, InPlace };

// What to tell the user about the invalid bytes of the text that `name` names (as it is to be
// shown: quoted, or "standard input"); empty when there are none:
//   "a.txt": 1 byte is not UTF-8 (the first at offset 27); it is kept as in the file, and shown
//   as U+FFFD in the view, RTF and HTML.
//   "a.html": 2 bytes are not UTF-8 (the first at offset 9); they are kept as in the file.
//   (InvalidBytesGo::InPlace)
std::string InvalidBytesNote(std::string_view name, const TextReading& reading,
                             InvalidBytesGo go = InvalidBytesGo::ThroughThePass);

// The lines ReadText cuts a decoded text into (CR LF, LF or CR; a break at the very end opens
// no line; each 0x98 takes the next foreign character, U+FFFD when none is left), one at a
// time, without making a list of them: the line and its foreign characters, valid only during
// the call. A text cut after a line break into pieces gives, piece by piece, the lines of the
// whole.
void ForEachLine(const Cp1251Text& text,
                 const std::function<void(std::string_view, const ForeignCharacters&)>& onLine);
// The same, with the break that ends each line as it stood in the text: "\n", "\r\n" or "\r",
// and empty after a last line that has none. The lines and their breaks, joined, are the text:
//
//   "Кот\r\nпёс\rлес"  ->  ("Кот", "\r\n"), ("пёс", "\r"), ("лес", "")
//   "\n"              ->  ("", "\n")
void ForEachLineAndBreak(const Cp1251Text& text,
                         const std::function<void(std::string_view, const ForeignCharacters&,
                                                  std::string_view)>& onLine);

std::string WriteText(const StyledDocument& lines);
// The same, appended to `out`: text written in pieces is the text written whole.
void AppendText(const StyledDocument& lines, std::string& out);

}  // namespace softhyph
