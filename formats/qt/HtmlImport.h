#pragma once

// Rich text that Qt holds, in the program's own terms: HTML from the clipboard into styled
// lines, and the one rule for which Qt character formats count as which styles.
//
//   ReadHtml("<p>Абажур <b>книгами</b></p><p>мир</p>")  ->  {"Абажур книгами" (книгами bold),
//   "мир"}
//
// Bold is a weight of 600 (Qt's DemiBold) or more, italic, underline and strikeout as the format
// says; <strike> and <del> are struck out and <ins> underlined, as browsers show them. Each block
// and each line separator (<br>) ends a line; an embedded object (an image) has no text. Empty or
// unreadable HTML gives no lines. HTML nested deeper than kHtmlDepthLimit is flattened first
// (FlattenedBeyondDepth), which Qt's import would otherwise take minutes over.

#include "formats/StyledText.h"

class QString;
class QTextCharFormat;

namespace softhyph {

// Whether a font weight (Qt's scale: 400 normal, 700 bold) counts as bold.
constexpr bool IsBoldWeight(int weight) {
    return weight >= 600;
}

// The styles a character of `format` carries.
TFontStyles StylesOf(const QTextCharFormat& format);

StyledDocument ReadHtml(const QString& html);

// The deepest nesting of elements that ReadHtml hands to Qt's import as it stands; a browser's
// layout stops at about as deep.
inline constexpr int kHtmlDepthLimit = 512;

// `html` with the elements nested deeper than `limit` taken out, tags only: their text stays, and
// where text came before a block element (div, p, li, …) taken out, a <br> keeps the line's end.
// Elements that end at the next of their kind (p, li, td, …) and void ones (br, img, …) are
// counted as a browser counts them; comments, scripts and styles are passed over whole. HTML no
// deeper than `limit` comes back as it is.
//   FlattenedBeyondDepth("<div><div><b>a</b></div>b</div>", 1)  ->  "<div>a<br>b</div>"
QString FlattenedBeyondDepth(const QString& html, int limit);

// `html` with <strike>, <del> and <ins> written as the <s> and <u> that Qt's import knows:
//   "<strike>a</strike> <DEL>b</DEL> <ins x=1>c</ins> <details>"
//     -> "<s>a</s> <s>b</s> <u x=1>c</u> <details>"
QString WithTagsQtKnows(const QString& html);

}  // namespace softhyph
