#pragma once

// The style carry-over: the steps of the hyphenation pass that walk the formatted source R1 in
// step with the plain words and style the output lines. Only HyphenationPass.cpp uses it.
//
// For every plain word with a core, the source cursor looks for a source word that holds the
// core, and three repair rules move it on, or hold it back, when the current source word does
// not: rule 1 skips source words without letters; rule 2 steps over a source word that still
// holds the previous core; rule 3 holds the cursor when the core was in the previous source
// word. A found word is captured: the style of its second character in R1 (the first letter
// of «Слово», the character after a one-letter word) opens a run when it differs from the run
// before.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editors/Editors.h"
#include "formats/FontStyles.h"

namespace softhyph {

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

  private:
    FormattedSource& R1_;
    std::int64_t N_ = 0;
    std::vector<std::int64_t> LineStart_;
    std::string line_;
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
    // At each non-empty plain line, before its first word: the run list starts empty.
    void StartLine() { runs_.clear(); }
    // For each word with a non-empty core, before the core is hyphenated; `outLength` is the
    // length of the output line before this word, where its lead begins.
    void WordStep(std::string_view core, std::int64_t outLength);
    // After the line has been added to Rx2 at position `outPos`, with `length` characters.
    void ApplyRuns(OutputEditor& Rx2, std::int64_t outPos, std::int64_t length) const;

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
};

}  // namespace softhyph
