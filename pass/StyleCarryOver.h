#pragma once

// The style carry-over: the steps of the hyphenation pass that walk the formatted source R1 in
// step with the plain words and style the output lines. Only the pass uses it: Button5Click
// (HyphenationPass.cpp) and the streaming styled pass (StyledStream.cpp), which styles its lines
// as Rx2 is styled.
//
// Where a plain line is R1's line of the same index as it stands (the common case: a file read
// once, a paste whose formatted and plain copies agree), every output character takes the style
// of the source character it stands for (StylesOfOwnCharacters), Latin words, digits and
// punctuation included, a word styled in part keeping its parts.
//
// Elsewhere, where the copies differ, the words are matched: for every plain word with a core,
// the source cursor looks for a source word that holds the core, and three repair rules move it
// on, or hold it back, when the current source word does not: rule 1 skips source words without
// letters; rule 2 steps over a source word that still holds the previous core; rule 3 holds the
// cursor when the core was in the previous source word. A found word is captured: the style of
// its second character in R1 (the first letter of «Слово», the character after a one-letter
// word) opens a run when it differs from the run before. The cursor walks every line, those
// styled character for character too, so that the matching stands where it would.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editors/Editors.h"
#include "formats/FontStyles.h"

namespace softhyph {

class MemoryFormattedSource;

// The style of each character of the output line `out` made from the plain line `plain`, which
// is its source line's text, with `plainStyles` that line's styles (one a character; a missing
// one is plain). The output is the plain line with soft hyphens put in and perhaps a space added
// at its end (LineRebuilder.h), so each output character is
//   - a character of the source, in order: its own style;
//   - a soft hyphen put in: the style of the character before it, as a break belongs to the
//     word it breaks;
//   - the space added at the end: the bold and italic of the character before it, and neither
//     underline nor strikeout, which would run on past the source's end.
// A soft hyphen of the source that the output left out is passed over.
//
//   plain "компьютерная, x" (ком bold, "x" underlined)  ->  out "ком·пью·тер·ная, x "
//   ком· bold, the rest plain but x underlined, the added space plain
void StylesOfOwnCharacters(std::string_view plain, std::span<const TFontStyles> plainStyles,
                           std::string_view out, std::vector<TFontStyles>& styles);

// What the carry-over reads of the formatted source R1, whose N lines it walks forward only.
class CarriedSource {
  public:
    virtual ~CarriedSource() = default;
    // Whether line k exists: k < N.
    virtual bool HasLine(std::int64_t k) = 0;
    // The text of line k, the empty string at or past N; valid until the next call. Asked for
    // in rising order: lines before k are never asked for again, nor positions before k's.
    virtual std::string_view Line(std::int64_t k) = 0;
    // LineStart[k]: the position of line k's first character, two positions per line break,
    // for 0 <= k <= N + 1 (lines at and past N read empty).
    virtual std::int64_t LineStart(std::int64_t k) = 0;
    // The style R1 answers for one character selected at `position`.
    virtual TFontStyles StyleAt(std::int64_t position) = 0;
};

// R1 itself, through its editor operations: LineStart built once from its lines, a style read
// by selecting one character.
class EditorSource final : public CarriedSource {
  public:
    explicit EditorSource(FormattedSource& R1);
    bool HasLine(std::int64_t k) override { return k < N_; }
    std::string_view Line(std::int64_t k) override { return line_ = R1_.Line(k); }
    std::int64_t LineStart(std::int64_t k) override {
        return LineStart_[static_cast<std::size_t>(k)];
    }
    TFontStyles StyleAt(std::int64_t position) override;
    const std::vector<std::int64_t>& LineStarts() const { return LineStart_; }
    // The style of each character of line k, as selecting it answers, when the line's text is
    // `plain`; null when it is not, or when R1 has no line k. Valid until the next call. (The
    // memory editor answers a run of one style at once.)
    const std::vector<TFontStyles>* OwnStyles(std::int64_t k, std::string_view plain);

  private:
    FormattedSource& R1_;
    const MemoryFormattedSource* memory_;  // R1 when it is the memory editor, else null
    std::int64_t N_ = 0;
    std::vector<std::int64_t> LineStart_;
    std::string line_;
    std::vector<TFontStyles> ownStyles_;
};

class StyleCarryOver {
  public:
    struct Run {
        TFontStyles style;
        std::int64_t start;  // within the output line
    };

    explicit StyleCarryOver(CarriedSource& R1) : R1_(R1) {}

    // Before the pass resets the editors (once R1's LineStart is built): turns HoldSource off.
    void Prepare();
    // After the reset: the cursor stands at the start of line 0 of R1.
    void LoadFirstLine();
    // At each non-empty plain line, before its first word: the run list starts empty. Given the
    // plain line and the styles of its characters in R1 (EditorSource::OwnStyles; null where R1's
    // line differs), ApplyRuns styles the line character for character; both must stay valid
    // until then.
    void StartLine(std::string_view plain = {},
                   const std::vector<TFontStyles>* ownStyles = nullptr) {
        runs_.clear();
        plain_ = plain;
        ownStyles_ = ownStyles;
    }
    // For each word with a non-empty core, before the core is hyphenated; `outLength` is the
    // length of the output line before this word, where its lead begins.
    void WordStep(std::string_view core, std::int64_t outLength);
    // After the line `outLine` has been added to Rx2 at position `outPos`: styled character for
    // character, each stretch of one style set apart (plain ones too), or else by the runs.
    void ApplyRuns(OutputEditor& Rx2, std::int64_t outPos, std::string_view outLine);

    // The runs of the current line, in order; none: the line takes StyleRead() whole.
    const std::vector<Run>& Runs() const { return runs_; }
    TFontStyles StyleRead() const { return StyleRead_; }

    std::int64_t& SrcLine() { return SrcLine_; }
    std::int64_t& SrcColumn() { return SrcColumn_; }

  private:
    void Load(std::int64_t line);
    void Refill();
    void LookAhead();
    void TakeSourceWord();
    void Capture(std::int64_t outLength);

    CarriedSource& R1_;
    std::int64_t SrcLine_ = 0;
    std::string srcRestBuffer_;    // the current source line with a space appended
    std::string_view SrcRest_;     // what is left of it
    std::int64_t SrcColumn_ = 0;   // characters taken from the current source line
    std::int64_t WordColumn_ = 0;  // column of SrcWord's first character in its line
    std::string SrcWord_;
    bool HoldSource_ = false;
    std::string PrevSrcWord_;
    std::string PrevCore_;

    std::vector<Run> runs_;  // of the current output line; RunCount is its size
    TFontStyles LastRunStyle_;
    TFontStyles StyleRead_;  // of the latest capture of the pass

    std::string_view plain_;                               // the current plain line
    const std::vector<TFontStyles>* ownStyles_ = nullptr;  // its characters' in R1, or null
    std::vector<TFontStyles> outStyles_;                   // the output line's, from them
};

}  // namespace softhyph
