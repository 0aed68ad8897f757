#pragma once

// An RTF document read into the lines the editors hold: the same reading gives the formatted
// copy (text with styles) and the plain text (the lines' text), so the two agree line for line.
//
// Lines. A line ends at \par, \line, \sect, \page and a backslash before a newline, and at the
// end of every table cell (\cell, \nestcell): each cell is a line of its own. \row and \nestrow
// end a line only when text follows the row's last cell. The text after the last line end forms
// one more line when it is not empty, so a document that ends with \par gets no empty line
// after it:
//   {\rtf1 a\par b\par}                          ->  "a", "b"
//   {\rtf1 a\par b}                              ->  "a", "b"
//   {\rtf1 a\par\par b\par}                      ->  "a", "", "b"
//   {\rtf1 a\line b\page c}                      ->  "a", "b", "c"
//   {\rtf1\trowd\cellx900\cellx1800 x\cell\cell\row z\par}  ->  "x", "", "z"
//   {\rtf1 }                                     ->  no lines
//
// Styles. Bold (\b), italic (\i), underline (\ul and all its dotted, dashed, double, thick,
// wave and word-only kinds; \ulnone ends it; \ulc, a colour, does not start it) and strikeout
// (\strike, \striked1) are read; each toggle takes its 0 form (\b0, \ul0, \striked0) as off,
// \plain turns all four off and group braces scope them. A line's breakStyle is the style in
// effect at the control that ended it; a last line without one takes its last character's.
//
// Characters. \'hh and raw 8-bit bytes are in the code page of the current font: its \cpg, else
// its \fcharset (204 Windows-1251, 0 and 2 (symbol) Windows-1252, 238 1250, 161 1253, 162
// 1254, 186 1257, 177 1255, 178 1256, 163 1258, 222 874, 77 Mac Roman, 89 Mac Cyrillic...), else
// the document's (\ansicpg, or \ansi 1252, \mac, \pc 437, \pca 850). The font is the last \fN,
// or \deffN where none is in effect (as after \plain). Single-byte code pages are decoded through
// iconv(3); in a double-byte or unknown code page a byte above 0x7F enters as U+FFFD. \uN is a
// UTF-16 unit (negative N counts from 65536; a surrogate pair makes one character, a lone surrogate
// U+FFFD) and the \ucN characters after it (default 1; \'hh, a raw byte or a character
// control is one; the count ends at a brace) are its fallback and are dropped. Every character
// then enters Windows-1251 as TextCodec.h does, a character outside it as 0x98 with its code
// point kept. \tab is 0x09; \emdash, \endash, \lquote, \rquote, \ldblquote, \rdblquote,
// \bullet, \~ (no-break space) and \- (soft hyphen) their Windows-1251 bytes; \_ is U+2011
// (a 0x98). CR and LF in the source are not text; no other control character below 0x20
// but the tab enters a line, from any source. Hidden text (\v, ended by \v0 and \plain) is
// left out.
//
// Skipped. The text of these groups is not read: every group that \* marks; the font table (read
// only for the fonts' code pages); colour, style, list, revision, rsid, file, XML namespace and
// page-style tables; \info and its fields; \generator, \themedata, \colorschememapping, \datastore,
// \latentstyles, \userprops, \docvar; pictures (\pict, \shppict, \nonshppict); objects and shapes,
// text boxes included (\object, \shp, \shprslt, \do); headers and footers of every kind, footnotes
// and their separators, annotations; field instructions (\fldinst; a field's \fldrslt, its shown
// text, is read); bookmarks, form fields, index and contents entries (\xe, \tc); old-style
// numbering templates (\pn, \pntxta, \pntxtb; the \pntext and \listtext a list shows are read);
// \nonesttables, the flat copy of nested tables. A destination word at the top level of the
// document is ignored rather than skipping the rest of the document. \binN skips N raw bytes
// wherever it stands.
//
// Any input is read, in one pass and in time linear in its length, without recursion. An unmatched
// } is ignored (text after the document's last brace is read as body text) and groups left open at
// the end are closed. Numbers are clamped to 32 bits (\binN to the input's end). Group states are
// saved down to 10,000 levels; deeper, nesting is counted but not saved, and closing any deeper
// group returns to the state of the 10,000th level. A \' without two hex digits gives nothing.

#include <string_view>

#include "formats/StyledText.h"

namespace softhyph {

// True when `data`, after an optional UTF-8 byte order mark and white space, begins with {\rtf.
bool LooksLikeRtf(std::string_view data);

// Throws softhyph::Error when !LooksLikeRtf(rtf).
StyledDocument ReadRtf(std::string_view rtf);

}  // namespace softhyph
