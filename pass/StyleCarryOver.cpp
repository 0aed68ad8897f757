#include "pass/StyleCarryOver.h"

#include <algorithm>

#include "pass/HyphenationPass.h"
#include "pass/WordSplitting.h"

namespace softhyph {

EditorSource::EditorSource(FormattedSource& R1) : R1_(R1), N_(R1.LineCount()) {
    LineStart_.assign(static_cast<std::size_t>(N_) + 2, 0);
    for (std::int64_t k = 0; k <= N_; ++k)
        LineStart_[k + 1] = LineStart_[k] + static_cast<std::int64_t>(R1_.Line(k).size()) + 2;
}

TFontStyles EditorSource::StyleAt(std::int64_t position) {
    R1_.SetSelStart(position);
    R1_.SetSelLength(1);
    return R1_.SelectionStyle();
}

void StyleCarryOver::Prepare() {
    HoldSource_ = false;
}

void StyleCarryOver::Load(std::int64_t line) {
    srcRestBuffer_.assign(R1_.Line(line));
    srcRestBuffer_.push_back(' ');
    SrcRest_ = srcRestBuffer_;
}

void StyleCarryOver::LoadFirstLine() {
    Load(0);
}

// One space per tab, not two as on the plain side, so that columns stay character offsets
// within the line of R1.
void StyleCarryOver::Refill() {
    while (SrcRest_.size() < 2 && R1_.HasLine(SrcLine_ + 1)) {
        ++SrcLine_;
        Load(SrcLine_);
        SrcColumn_ = 0;
        std::replace(srcRestBuffer_.begin(), srcRestBuffer_.end(), '\t', ' ');
    }
}

// Tabs stay, and the walk may step to line N, past the last line, which reads empty.
void StyleCarryOver::LookAhead() {
    while (SrcRest_.size() < 2) {
        ++SrcLine_;
        Load(SrcLine_);
        SrcColumn_ = 0;
        if (!R1_.HasLine(SrcLine_))
            break;
    }
}

void StyleCarryOver::TakeSourceWord() {
    WordColumn_ = SrcColumn_;
    TakeWord(SrcWord_, SrcRest_);
    SrcColumn_ += static_cast<std::int64_t>(SrcWord_.size());
}

void StyleCarryOver::WordStep(std::string_view core, std::int64_t outLength) {
    Refill();
    if (!HoldSource_)
        TakeSourceWord();
    HoldSource_ = false;
    if (!OccursIgnoringCase(core, SrcWord_)) {
        // Rule 1: skip source words without letters, but never past the last line.
        while (!HasLetter(SrcWord_) && R1_.HasLine(SrcLine_ + 1)) {
            Refill();
            TakeSourceWord();
        }
        if (IsUnmatched(core, SrcWord_)) {
            // Rule 2: the source word still holds the previous core.
            if (Occurs(PrevCore_, SrcWord_)) {
                TakeSourceWord();
                LookAhead();
            }
            // Rule 3: the core was in the previous source word; compare the next core with
            // this one again.
            if (Occurs(core, PrevSrcWord_))
                HoldSource_ = true;
        }
    }
    PrevSrcWord_ = SrcWord_;
    PrevCore_.assign(core);
    if (OccursIgnoringCase(core, SrcWord_))
        Capture(outLength);
}

void StyleCarryOver::Capture(std::int64_t outLength) {
    // The second character of the source word.
    StyleRead_ = R1_.StyleAt(R1_.LineStart(SrcLine_) + WordColumn_ + 1);
    if (runs_.empty() || StyleRead_ != LastRunStyle_) {
        runs_.push_back({StyleRead_, outLength});
        LastRunStyle_ = StyleRead_;
    }
}

void StyleCarryOver::ApplyRuns(OutputEditor& Rx2, std::int64_t outPos, std::int64_t length) const {
    if (runs_.empty()) {
        At(Rx2, outPos, length, StyleRead_);
        return;
    }
    for (std::size_t k = 0; k < runs_.size(); ++k) {
        const std::int64_t end = k + 1 < runs_.size() ? runs_[k + 1].start : length;
        At(Rx2, outPos + runs_[k].start, end - runs_[k].start, runs_[k].style);
    }
}

}  // namespace softhyph
