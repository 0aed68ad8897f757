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
// unreadable HTML gives no lines.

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

// `html` with <strike>, <del> and <ins> written as the <s> and <u> that Qt's import knows:
//   "<strike>a</strike> <DEL>b</DEL> <ins x=1>c</ins> <details>"
//     -> "<s>a</s> <s>b</s> <u x=1>c</u> <details>"
QString WithTagsQtKnows(const QString& html);

}  // namespace softhyph
