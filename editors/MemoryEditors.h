#pragma once

// The three editors held in memory: the hidden sources R1 and R2 of the window and of the
// command-line tool, and an output editor for the tool and for tests. Lines are whole, however
// long. The sources hold a document packed, at some eight bytes a line beside its text and a
// few for each change of style, since the window keeps them as long as it shows the result.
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
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editors/Editors.h"
#include "formats/StyledText.h"

namespace softhyph {

// Lines held in one buffer, one after the other, with where each begins: some eight bytes a line
// beside the text, where a string and vectors of its own cost a line some hundred. The foreign
// characters of all lines stand in one list, with the lines that have any.
class PackedLines {
  public:
    void Clear();
    // Copies each line's text and foreign characters; Take frees the document's lines as it goes.
    void Assign(const StyledDocument& document);
    void Take(StyledDocument&& document);
    std::int64_t Count() const {
        return starts_.empty() ? 0 : static_cast<std::int64_t>(starts_.size()) - 1;
    }
    // 0 <= i < Count().
    std::string_view Text(std::int64_t i) const;
    ForeignCharacters Foreign(std::int64_t i) const;

  private:
    void Reserve(const StyledDocument& document);
    void Append(const StyledLine& line);
    void Close();

    std::string text_;
    std::vector<std::int64_t> starts_;  // where each line begins in text_, and where the last ends
    ForeignCharacters foreign_;
    // The lines that have foreign characters, rising, each with its first one in foreign_.
    std::vector<std::pair<std::int64_t, std::int64_t>> foreignLines_;
};

class MemoryFormattedSource;

class MemoryPlainSource final : public PlainSource {
  public:
    MemoryPlainSource() = default;
    explicit MemoryPlainSource(const StyledDocument& document) { Load(document); }
    // Takes the lines' text and foreign characters; styles are dropped.
    void Load(const StyledDocument& document);
    void Load(StyledDocument&& document);
    // Reads the plain text of R1's document in place instead of copying it: R2 for a document
    // whose formatted and plain copies come from one reading. `R1` must keep that document until
    // this editor's next Load or Clear.
    void LoadInPlace(const MemoryFormattedSource& R1);
    // LoadInPlace(R1) when `document` holds R1's text and foreign characters line for line (a
    // paste whose rich and plain copies agree); else Load(document).
    void LoadSharing(StyledDocument&& document, const MemoryFormattedSource& R1);
    void Clear();
    // Whether this editor reads `R1`'s text in place (LoadInPlace): an editor moved with its R1
    // is pointed at the new one by LoadInPlace again.
    bool ReadsInPlace(const MemoryFormattedSource& R1) const { return inPlace_ == &R1; }

    std::int64_t LineCount() const override;
    std::string Line(std::int64_t i) const override;
    ForeignCharacters Foreign(std::int64_t i) const override;
    void SetVisible(bool visible) override { visible_ = visible; }
    bool Visible() const { return visible_; }

  private:
    PackedLines lines_;
    const MemoryFormattedSource* inPlace_ = nullptr;  // read instead of lines_ when set
    bool visible_ = true;
};

// The plain text of a document held elsewhere, such as the formatted source's, read in place:
// R2 for a document whose formatted and plain copies come from one reading. The document must
// outlive the view and stay unchanged while the pass runs.
class PlainView final : public PlainSource {
  public:
    explicit PlainView(const StyledDocument& document) : document_(&document) {}
    explicit PlainView(const MemoryFormattedSource& R1) : source_(&R1) {}
    // A document made for the call would be gone before the view is read.
    explicit PlainView(StyledDocument&&) = delete;
    std::int64_t LineCount() const override;
    std::string Line(std::int64_t i) const override;
    ForeignCharacters Foreign(std::int64_t i) const override;
    void SetVisible(bool visible) override { visible_ = visible; }
    bool Visible() const { return visible_; }

  private:
    const StyledDocument* document_ = nullptr;
    const MemoryFormattedSource* source_ = nullptr;
    bool visible_ = true;
};

// R1 holds its lines packed (PackedLines) and its styles as runs: a style for each position at
// which the style changes, line breaks included, so a document in one style costs one run.
class MemoryFormattedSource final : public FormattedSource {
  public:
    MemoryFormattedSource() = default;
    explicit MemoryFormattedSource(StyledDocument document) { Load(std::move(document)); }
    void Load(StyledDocument document);
    void Clear();
    // The document made afresh from what the editor holds: a copy, for a look at the whole.
    StyledDocument Document() const;

    std::int64_t LineCount() const override { return lines_.Count(); }
    std::string Line(std::int64_t i) const override;
    // The text and the foreign characters of line i, 0 <= i < LineCount().
    std::string_view Text(std::int64_t i) const { return lines_.Text(i); }
    ForeignCharacters Foreign(std::int64_t i) const { return lines_.Foreign(i); }
    void SetSelStart(std::int64_t position) override { selStart_ = position; }
    void SetSelLength(std::int64_t length) override { selLength_ = length; }
    TFontStyles SelectionStyle() const override;
    // What selecting each of the positions from `position` on would answer, one a style in
    // `styles`, a run of one style at a time: the pass reads a line's own styles so.
    void StylesFrom(std::int64_t position, std::span<TFontStyles> styles) const;
    void SetVisible(bool visible) override { visible_ = visible; }
    bool Visible() const { return visible_; }

  private:
    struct Run {
        std::int64_t start;  // the position where the style begins
        TFontStyles styles;
    };
    // The style of `position`, 0 <= position < length_.
    TFontStyles StyleAt(std::int64_t position) const;

    PackedLines lines_;
    std::vector<Run> runs_;            // rising; the first at 0
    std::int64_t length_ = 0;          // the text's positions: characters and two per line break
    mutable std::size_t runHint_ = 0;  // the run of the last selection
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
