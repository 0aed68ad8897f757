#pragma once

// Documents for tests of the pass, written visibly (see VisibleText.h), and a look at what the
// output editor holds.

#include <string>
#include <utility>
#include <vector>

#include "editors/Editors.h"
#include "editors/MemoryEditors.h"
#include "formats/FontStyles.h"
#include "formats/StyledText.h"

namespace softhyph::support {

// A source line made of pieces in their styles: Styled({{"один ", {}}, {"два", {fsBold}}}).
StyledLine Styled(std::vector<std::pair<std::string, TFontStyles>> pieces);

// Plain lines.
StyledDocument PlainDocument(std::initializer_list<const char*> lines);

// A line of the output as its runs of equal style: {"один ", ""}, {"два ", "b"} ... with the
// styles written b, i, u, s.
using ShownRuns = std::vector<std::pair<std::string, std::string>>;
ShownRuns RunsOf(const StyledLine& line);
std::string StyleLetters(TFontStyles styles);

// The lines as UTF-8, their foreign characters put back.
std::vector<std::string> Utf8Lines(const StyledDocument& document);

// The text of every line, shown.
std::vector<std::string> TextOf(const StyledDocument& document);
std::vector<std::string> TextOf(const MemoryOutputEditor& output);

// An output editor that records each style it is told to set, with the selection it applies to.
class RecordingOutput final : public OutputEditor {
  public:
    struct StyleSet {
        std::int64_t start;
        std::int64_t length;
        std::uint8_t styles;
        friend bool operator==(const StyleSet&, const StyleSet&) = default;
    };

    void Clear() override { editor.Clear(), styleSets.clear(); }
    void AppendLine(std::string_view line, const ForeignCharacters& foreign) override {
        editor.AppendLine(line, foreign);
    }
    void SetSelStart(std::int64_t position) override { editor.SetSelStart(position); }
    void SetSelLength(std::int64_t length) override { editor.SetSelLength(length); }
    void SetSelectionStyle(TFontStyles styles) override {
        styleSets.push_back({editor.SelStart(), editor.SelLength(), styles.Bits()});
        editor.SetSelectionStyle(styles);
    }
    void SetVisible(bool visible) override { editor.SetVisible(visible); }
    bool Visible() const override { return editor.Visible(); }
    void SetReadOnly(bool readOnly) override { editor.SetReadOnly(readOnly); }
    bool ReadOnly() const override { return editor.ReadOnly(); }

    MemoryOutputEditor editor;
    std::vector<StyleSet> styleSets;
};

// A formatted source that records the positions at which its style is read.
class RecordingSource final : public FormattedSource {
  public:
    explicit RecordingSource(StyledDocument document) : source(std::move(document)) {}
    std::int64_t LineCount() const override { return source.LineCount(); }
    std::string Line(std::int64_t i) const override { return source.Line(i); }
    void SetSelStart(std::int64_t position) override { source.SetSelStart(start = position); }
    void SetSelLength(std::int64_t length) override { source.SetSelLength(length); }
    TFontStyles SelectionStyle() const override {
        reads.push_back(start);
        return source.SelectionStyle();
    }
    void SetVisible(bool visible) override { source.SetVisible(visible); }

    MemoryFormattedSource source;
    std::int64_t start = 0;
    mutable std::vector<std::int64_t> reads;
};

}  // namespace softhyph::support
