#pragma once

// A document written as RTF that Word, LibreOffice and RichEdit read: Windows-1251 text
// (\ansicpg1251) that names no font and no size, so that where it is pasted it takes the
// receiving document's own, each line a paragraph ended by \par, with the four styles of every
// character and of every paragraph mark:
//
//   WriteRtf({"Да" with "а" bold})  ->  "{\rtf1\ansi\ansicpg1251\r\n\uc1\pard\'c4\b\'e0\b0\par
//   \r\n}"
//
// ReadRtf(WriteRtf(lines)) gives back the lines: their text, styles, break styles and foreign
// characters. Soft hyphens are written as \-, the no-break space as \~, the tab as \tab, other
// bytes above 0x7F and control bytes as \'hh, \ { } escaped, and each 0x98 as its foreign
// character, \uN? (a surrogate pair beyond U+FFFF; U+FFFD when the line has no code point
// left for it). Control bytes other than the tab are written but not read back.

#include <string>

#include "formats/StyledText.h"

namespace softhyph {

std::string WriteRtf(const StyledDocument& lines);

// The same document written in pieces, for a document that comes in pieces: Begin, then Add for
// each run of lines, then End give together exactly what WriteRtf gives for all the lines.
class RtfPieceWriter {
  public:
    void Begin(std::string& out);
    void Add(const StyledDocument& lines, std::string& out);
    void End(std::string& out);
    // Without writing anything, as Add leaves the writer after a line whose paragraph mark is
    // plain: lines added now are written as they would be after such a line.
    void GoOnAfterPlainLine() {
        current_ = {};
        delimit_ = false;
    }

  private:
    TFontStyles current_;
    bool delimit_ = true;  // the header ends in a control word
};

}  // namespace softhyph
