#pragma once

// The three editors held in memory: the hidden sources R1 and R2 of the window and of the
// command-line tool, and an output editor for the tool and for tests. Lines are whole, however
// long.
//
// Style of a position of MemoryFormattedSource (two positions per line break):
//   "аб" / "в" in R1 give positions а 0, б 1, the break 2 and 3, в 4.
//   - a character answers its own style;
//   - both positions of a line break answer the line's breakStyle (the style in effect where
//     the line ended);
//   - a position at or past the end of the text, or below 0, answers plain.
// A selection answers the style of the character at its start, whatever its length.
//
// MemoryOutputEditor: appended text is plain until a style is set on it. Selections are
// clamped to the text; a line break takes no style. ReadOnly guards against the user's typing
// only (as a rich-edit control's does): the program's own operations work either way.

#include <cstdint>
#include <vector>

#include "editors/Editors.h"
#include "formats/StyledText.h"

namespace softhyph {

class MemoryPlainSource final : public PlainSource {
  public:
    MemoryPlainSource() = default;
    explicit MemoryPlainSource(const StyledDocument& document) { Load(document); }
    // Takes the lines' text and foreign characters; styles are dropped.
    void Load(const StyledDocument& document);
    // Reads the plain text of `document`, held elsewhere, in place instead of copying it: R2 for
    // a document whose formatted and plain copies come from one reading (R1's own document).
    // `document` must outlive this editor's next Load or Clear.
    void LoadInPlace(const StyledDocument& document);
    void Clear() { Load({}); }

    std::int64_t LineCount() const override;
    std::string Line(std::int64_t i) const override;
    ForeignCharacters Foreign(std::int64_t i) const override;
    void SetVisible(bool visible) override { visible_ = visible; }
    bool Visible() const { return visible_; }

  private:
    struct PlainLine {
        std::string text;
        ForeignCharacters foreign;
    };
    std::vector<PlainLine> lines_;
    const StyledDocument* inPlace_ = nullptr;  // read instead of lines_ when set
    bool visible_ = true;
};

// The plain text of a document held elsewhere, such as the formatted source's, read in place:
// R2 for a document whose formatted and plain copies come from one reading. The document must
// outlive the view and stay unchanged while the pass runs.
class PlainView final : public PlainSource {
  public:
    explicit PlainView(const StyledDocument& document) : document_(document) {}
    std::int64_t LineCount() const override { return static_cast<std::int64_t>(document_.size()); }
    std::string Line(std::int64_t i) const override {
        return document_.at(static_cast<std::size_t>(i)).text;
    }
    ForeignCharacters Foreign(std::int64_t i) const override {
        return document_.at(static_cast<std::size_t>(i)).foreign;
    }
    void SetVisible(bool visible) override { visible_ = visible; }
    bool Visible() const { return visible_; }

  private:
    const StyledDocument& document_;
    bool visible_ = true;
};

class MemoryFormattedSource final : public FormattedSource {
  public:
    MemoryFormattedSource() = default;
    explicit MemoryFormattedSource(StyledDocument document) { Load(std::move(document)); }
    void Load(StyledDocument document);
    void Clear() { Load({}); }
    const StyledDocument& Document() const { return lines_; }

    std::int64_t LineCount() const override { return static_cast<std::int64_t>(lines_.size()); }
    std::string Line(std::int64_t i) const override;
    void SetSelStart(std::int64_t position) override { selStart_ = position; }
    void SetSelLength(std::int64_t length) override { selLength_ = length; }
    TFontStyles SelectionStyle() const override;
    void SetVisible(bool visible) override { visible_ = visible; }
    bool Visible() const { return visible_; }

  private:
    StyledDocument lines_;
    std::vector<std::int64_t> lineStart_;  // position of each line's first character
    mutable std::size_t lineHint_ = 0;     // the line of the last selection
    std::int64_t selStart_ = 0;
    std::int64_t selLength_ = 0;
    bool visible_ = true;
};

class MemoryOutputEditor final : public OutputEditor {
  public:
    void Clear() override;
    void AppendLine(std::string_view line, const ForeignCharacters& foreign) override;
    void SetSelStart(std::int64_t position) override;
    void SetSelLength(std::int64_t length) override;
    void SetSelectionStyle(TFontStyles styles) override;
    void SetVisible(bool visible) override { visible_ = visible; }
    bool Visible() const override { return visible_; }
    void SetReadOnly(bool readOnly) override { readOnly_ = readOnly; }
    bool ReadOnly() const override { return readOnly_; }

    const StyledDocument& Document() const { return lines_; }
    // Text positions: each character one, each line break one.
    std::int64_t TextLength() const;
    std::int64_t SelStart() const { return selStart_; }
    std::int64_t SelLength() const { return selLength_; }

  private:
    StyledDocument lines_;
    std::vector<std::int64_t> lineStart_;
    std::size_t lineHint_ = 0;  // the line of the last selection
    std::int64_t selStart_ = 0;
    std::int64_t selLength_ = 0;
    bool visible_ = true;
    bool readOnly_ = false;
};

}  // namespace softhyph
