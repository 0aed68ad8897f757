#pragma once

// An RTF document read into the lines the editors hold: the same reading gives the formatted
// copy (text with styles) and the plain text (the lines' text), so the two agree line for line.
// docs/rtf-reader.md tells what the reader does with each part of a document.
//
//   {\rtf1\ansi\ansicpg1251 \'c0\'e1{\b \'e2}\par \'e3\line x}  ->  "Абв" (в bold), "г", "x"
//   {\rtf1 a\par\par b\par}                                  ->  "a", "", "b"
//
// Lines end at \par, \line, \sect, \page and at each table cell; text after the last line end
// makes one more line when it is not empty. Bold, italic, underline and strikeout are read;
// every character enters Windows-1251 as TextCodec.h says (one outside it as 0x98, its code
// point kept), from the code page of its font or of the document. Destinations that are not
// the document's text (tables of fonts and styles, pictures, headers, footnotes, field
// instructions …) are skipped.
//
// Degenerate input: anything is read, in one pass, in time linear in its length, without
// recursion; unmatched braces, groups left open, huge numbers and deep nesting all have defined
// results. Only input that does not begin with {\rtf is refused.

#include <string_view>

#include "formats/StyledText.h"

namespace softhyph {

// True when `data`, after an optional UTF-8 byte order mark and white space, begins with {\rtf.
bool LooksLikeRtf(std::string_view data);

// Throws softhyph::Error when !LooksLikeRtf(rtf).
StyledDocument ReadRtf(std::string_view rtf);

}  // namespace softhyph
