#pragma once

// A document written as a whole HTML page in UTF-8, for a browser or a word processor's paste:
// each line a <p> (an empty line <p><br></p>, which keeps its height), bold <b>, italic <i>,
// underline <u> and strikeout <s> nested in that order and closed and reopened where the style
// changes, soft hyphens as &shy;, no-break spaces as &nbsp;, & < > " escaped, each 0x98 as its
// foreign character (U+FFFD when the line has none left for it). Spaces and tabs are kept as
// they stand (white-space: pre-wrap); control characters, which HTML text does not allow, and
// code points that UTF-8 cannot carry become U+FFFD. Break styles are not written: HTML has no
// styled paragraph mark.

#include <string>

#include "formats/StyledText.h"

namespace softhyph {

std::string WriteHtml(const StyledDocument& lines);

// The same page written in pieces: Begin, Add for each run of lines, End give together exactly
// what WriteHtml gives for all the lines.
void BeginHtml(std::string& out);
void AddHtml(const StyledDocument& lines, std::string& out);
void EndHtml(std::string& out);

}  // namespace softhyph
