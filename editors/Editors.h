#pragma once

// The editor operations that the hyphenation pass works through, one interface per editor:
//
//   PlainSource      R2, the document as plain text, read line by line;
//   FormattedSource  R1, the same document with its character styles, read line by line and by
//                    selecting one character and asking its style;
//   OutputEditor     Rx2, where the hyphenated lines are appended and then styled by selection.
//
// Lines are Windows-1251 bytes without their line break, whole however long. A character that
// Windows-1251 has no byte for stands in a line as 0x98; the line's foreign characters give the
// code points of its 0x98 bytes in order (see base/TextCodec.h), and the pass hands them on with
// the output line, which keeps its 0x98 bytes in the same order.
//
// Positions count characters from 0. They differ between the editors in one respect: R1 counts
// two positions per line break, Rx2 one. On both, setting the selection start leaves an empty
// selection there, and setting the length then extends it from the start.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/StyledText.h"

namespace softhyph {

class PlainSource {
  public:
    virtual ~PlainSource() = default;
    virtual std::int64_t LineCount() const = 0;
    // 0 <= i < LineCount().
    virtual std::string Line(std::int64_t i) const = 0;
    virtual ForeignCharacters Foreign(std::int64_t i) const = 0;
    virtual void SetVisible(bool visible) = 0;
};

class FormattedSource {
  public:
    virtual ~FormattedSource() = default;
    virtual std::int64_t LineCount() const = 0;
    // The text of line i; the empty string for i at or past LineCount() (or below 0).
    virtual std::string Line(std::int64_t i) const = 0;
    virtual void SetSelStart(std::int64_t position) = 0;
    virtual void SetSelLength(std::int64_t length) = 0;
    // The style of the character at the selection start (the implementation says what a line
    // break and a position past the end of the text answer).
    virtual TFontStyles SelectionStyle() const = 0;
    virtual void SetVisible(bool visible) = 0;
};

class OutputEditor {
  public:
    virtual ~OutputEditor() = default;
    // Removes all text.
    virtual void Clear() = 0;
    // Adds a last line; the text grows by its length plus one position for the line break.
    virtual void AppendLine(std::string_view line, const ForeignCharacters& foreign) = 0;
    virtual void SetSelStart(std::int64_t position) = 0;
    virtual void SetSelLength(std::int64_t length) = 0;
    // Sets bold, italic, underline and strikeout of every selected character to exactly
    // `styles`; every other attribute of the characters stays as it is.
    virtual void SetSelectionStyle(TFontStyles styles) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool Visible() const = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual bool ReadOnly() const = 0;
};

}  // namespace softhyph
