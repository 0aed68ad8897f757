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

class StyleCarryOver {
  public:
    StyleCarryOver(FormattedSource& R1, OutputEditor& Rx2) : R1_(R1), Rx2_(Rx2) {}

    // Before the pass resets the editors: builds LineStart from R1 and turns HoldSource off.
    void Prepare();
    // After the reset: the cursor stands at the start of line 0 of R1.
    void LoadFirstLine();
    // At each non-empty plain line, before its first word: the run list starts empty.
    void StartLine() { runs_.clear(); }
    // For each word with a non-empty core, before the core is hyphenated; `outLength` is the
    // length of the output line before this word, where its lead begins.
    void WordStep(std::string_view core, std::int64_t outLength);
    // After the line has been added to Rx2 at position `outPos`, with `length` characters.
    void ApplyRuns(std::int64_t outPos, std::int64_t length);

    std::int64_t& SrcLine() { return SrcLine_; }
    std::int64_t& SrcColumn() { return SrcColumn_; }
    const std::vector<std::int64_t>& LineStart() const { return LineStart_; }

  private:
    struct Run {
        TFontStyles style;
        std::int64_t start;  // within the output line
    };

    void Load(std::int64_t line);
    void Refill();
    void LookAhead();
    void TakeSourceWord();
    void Capture(std::int64_t outLength);

    FormattedSource& R1_;
    OutputEditor& Rx2_;
    std::int64_t N_ = 0;  // lines of R1

    // LineStart[k]: position in R1 of line k's first character, for k = 0 .. N + 1 (lines at
    // and past N read empty).
    std::vector<std::int64_t> LineStart_;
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
