#include "pass/StyleCarryOver.h"

#include <algorithm>

#include "base/Windows1251.h"
#include "editors/MemoryEditors.h"
#include "pass/HyphenationPass.h"
#include "pass/WordSplitting.h"

namespace softhyph {

EditorSource::EditorSource(FormattedSource& R1)
    : R1_(R1), memory_(dynamic_cast<const MemoryFormattedSource*>(&R1)), N_(R1.LineCount()) {
    LineStart_.assign(static_cast<std::size_t>(N_) + 2, 0);
    for (std::int64_t k = 0; k <= N_; ++k)
        LineStart_[k + 1] = LineStart_[k] + static_cast<std::int64_t>(R1_.Line(k).size()) + 2;
}

TFontStyles EditorSource::StyleAt(std::int64_t position) {
    R1_.SetSelStart(position);
    R1_.SetSelLength(1);
    return R1_.SelectionStyle();
}

const std::vector<TFontStyles>* EditorSource::OwnStyles(std::int64_t k, std::string_view plain) {
    if (k < 0 || k >= N_)
        return nullptr;
    if (memory_ != nullptr ? memory_->Text(k) != plain : R1_.Line(k) != plain)
        return nullptr;
    ownStyles_.resize(plain.size());
    const std::int64_t start = LineStart_[static_cast<std::size_t>(k)];
    if (memory_ != nullptr) {
        memory_->StylesFrom(start, ownStyles_);
        return &ownStyles_;
    }
    for (std::size_t c = 0; c < ownStyles_.size(); ++c)
        ownStyles_[c] = StyleAt(start + static_cast<std::int64_t>(c));
    return &ownStyles_;
}

namespace {

// How many characters from the start `out` and `source` have in common, at memcmp's speed when
// the whole of the shorter agrees.
std::size_t Agreeing(std::string_view out, std::string_view source) {
    const std::size_t most = std::min(out.size(), source.size());
    if (out.substr(0, most) == source.substr(0, most))
        return most;
    std::size_t n = 0;
    while (out[n] == source[n])
        ++n;
    return n;
}

}  // namespace

void StylesOfOwnCharacters(std::string_view plain, std::span<const TFontStyles> plainStyles,
                           std::string_view out, std::vector<TFontStyles>& styles) {
    constexpr char kSoftHyphen = static_cast<char>(cp1251::kSoftHyphen);
    const auto own = [&](std::size_t i) {
        return i < plainStyles.size() ? plainStyles[i] : TFontStyles{};
    };
    styles.resize(out.size());
    std::size_t i = 0;  // the next source character
    // The output's next soft hyphen at or after j, or its end.
    std::size_t shy = std::min(out.find(kSoftHyphen), out.size());
    for (std::size_t j = 0; j < out.size();) {
        // Most of a line is the source as it stands, up to the next soft hyphen put in: its
        // styles are taken as a stretch.
        if (shy < j)
            shy = std::min(out.find(kSoftHyphen, j), out.size());
        const std::size_t same =
            Agreeing(out.substr(j, shy - j), plain.substr(std::min(i, plain.size())));
        if (same > 0) {
            const std::size_t styled =
                std::min(same, plainStyles.size() - std::min(i, plainStyles.size()));
            if (styled > 0)
                std::copy_n(plainStyles.begin() + static_cast<std::ptrdiff_t>(i), styled,
                            styles.begin() + static_cast<std::ptrdiff_t>(j));
            std::fill_n(styles.begin() + static_cast<std::ptrdiff_t>(j + styled), same - styled,
                        TFontStyles{});
            i += same;
            j += same;
            if (j == out.size())
                break;
        }
        // One character where the two part.
        const char c = out[j];
        while (i < plain.size() && plain[i] != c && plain[i] == kSoftHyphen)
            ++i;  // a soft hyphen of the source that the output left out
        const TFontStyles before = j > 0 ? styles[j - 1] : TFontStyles{};
        TFontStyles style;
        if (i < plain.size() && (plain[i] == c || c != kSoftHyphen)) {
            style = own(i++);
        } else if (c == kSoftHyphen) {
            style = before;
        } else {
            // The space added after the source's end.
            style = before;
            style.Exclude(fsUnderline);
            style.Exclude(fsStrikeOut);
        }
        styles[j++] = style;
    }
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

void StyleCarryOver::ApplyRuns(OutputEditor& Rx2, std::int64_t outPos, std::string_view outLine) {
    const auto length = static_cast<std::int64_t>(outLine.size());
    if (ownStyles_ != nullptr) {
        StylesOfOwnCharacters(plain_, *ownStyles_, outLine, outStyles_);
        for (std::size_t start = 0; start < outStyles_.size();) {
            std::size_t end = start + 1;
            while (end < outStyles_.size() && outStyles_[end] == outStyles_[start])
                ++end;
            At(Rx2, outPos + static_cast<std::int64_t>(start),
               static_cast<std::int64_t>(end - start), outStyles_[start]);
            start = end;
        }
        return;
    }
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
