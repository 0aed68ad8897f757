#include "editors/MemoryEditors.h"

#include <algorithm>
#include <stdexcept>

#include "base/TextCodec.h"

namespace softhyph {

namespace {

// The line whose positions [start, next start) hold `position`; starts must rise. `hint` is the
// line found last: selections mostly stay on it or move to the next.
std::size_t LineAt(const std::vector<std::int64_t>& lineStart, std::int64_t position,
                   std::size_t& hint) {
    const auto holds = [&](std::size_t k) {
        return k < lineStart.size() && lineStart[k] <= position &&
               (k + 1 == lineStart.size() || position < lineStart[k + 1]);
    };
    if (holds(hint))
        return hint;
    if (holds(hint + 1))
        return ++hint;
    const auto after = std::upper_bound(lineStart.begin(), lineStart.end(), position);
    return hint = static_cast<std::size_t>(after - lineStart.begin()) - 1;
}

}  // namespace

void PackedLines::Clear() {
    // The memory goes back with the lines: the window keeps an editor for its whole run.
    std::string().swap(text_);
    std::vector<std::int64_t>().swap(starts_);
    ForeignCharacters().swap(foreign_);
    std::vector<std::pair<std::int64_t, std::int64_t>>().swap(foreignLines_);
}

void PackedLines::Reserve(const StyledDocument& document) {
    Clear();
    std::size_t size = 0;
    for (const StyledLine& line : document)
        size += line.text.size();
    text_.reserve(size);
    starts_.reserve(document.size() + 1);
}

void PackedLines::Append(const StyledLine& line) {
    if (!line.foreign.empty()) {
        foreignLines_.emplace_back(static_cast<std::int64_t>(starts_.size()),
                                   static_cast<std::int64_t>(foreign_.size()));
        foreign_.insert(foreign_.end(), line.foreign.begin(), line.foreign.end());
    }
    starts_.push_back(static_cast<std::int64_t>(text_.size()));
    text_ += line.text;
}

void PackedLines::Close() {
    if (!starts_.empty())
        starts_.push_back(static_cast<std::int64_t>(text_.size()));
    foreign_.shrink_to_fit();
    foreignLines_.shrink_to_fit();
}

void PackedLines::Assign(const StyledDocument& document) {
    Reserve(document);
    for (const StyledLine& line : document)
        Append(line);
    Close();
}

void PackedLines::Take(StyledDocument&& document) {
    StyledDocument taken = std::move(document);
    Reserve(taken);
    for (StyledLine& line : taken) {
        Append(line);
        line = StyledLine();
    }
    Close();
}

std::string_view PackedLines::Text(std::int64_t i) const {
    const auto k = static_cast<std::size_t>(i);
    return std::string_view(text_).substr(static_cast<std::size_t>(starts_.at(k)),
                                          static_cast<std::size_t>(starts_.at(k + 1) - starts_[k]));
}

ForeignCharacters PackedLines::Foreign(std::int64_t i) const {
    const auto line = std::lower_bound(foreignLines_.begin(), foreignLines_.end(),
                                       std::pair<std::int64_t, std::int64_t>(i, 0));
    if (line == foreignLines_.end() || line->first != i)
        return {};
    const std::int64_t end = line + 1 != foreignLines_.end()
                                 ? (line + 1)->second
                                 : static_cast<std::int64_t>(foreign_.size());
    return ForeignCharacters(foreign_.begin() + line->second, foreign_.begin() + end);
}

void MemoryPlainSource::Load(const StyledDocument& document) {
    inPlace_ = nullptr;
    lines_.Assign(document);
}

void MemoryPlainSource::Load(StyledDocument&& document) {
    inPlace_ = nullptr;
    lines_.Take(std::move(document));
}

void MemoryPlainSource::LoadInPlace(const MemoryFormattedSource& R1) {
    lines_.Clear();
    inPlace_ = &R1;
}

void MemoryPlainSource::LoadSharing(StyledDocument&& document, const MemoryFormattedSource& R1) {
    const auto same = [&] {
        if (static_cast<std::int64_t>(document.size()) != R1.LineCount())
            return false;
        for (std::size_t i = 0; i < document.size(); ++i) {
            const auto k = static_cast<std::int64_t>(i);
            if (document[i].text != R1.Text(k) || document[i].foreign != R1.Foreign(k))
                return false;
        }
        return true;
    };
    if (same()) {
        LoadInPlace(R1);
        StyledDocument().swap(document);
    } else {
        Load(std::move(document));
    }
}

void MemoryPlainSource::Clear() {
    inPlace_ = nullptr;
    lines_.Clear();
}

std::int64_t MemoryPlainSource::LineCount() const {
    return inPlace_ != nullptr ? inPlace_->LineCount() : lines_.Count();
}

std::string MemoryPlainSource::Line(std::int64_t i) const {
    if (i < 0 || i >= LineCount())
        throw std::out_of_range("MemoryPlainSource::Line");
    return std::string(inPlace_ != nullptr ? inPlace_->Text(i) : lines_.Text(i));
}

ForeignCharacters MemoryPlainSource::Foreign(std::int64_t i) const {
    if (i < 0 || i >= LineCount())
        throw std::out_of_range("MemoryPlainSource::Foreign");
    return inPlace_ != nullptr ? inPlace_->Foreign(i) : lines_.Foreign(i);
}

std::int64_t PlainView::LineCount() const {
    return document_ != nullptr ? static_cast<std::int64_t>(document_->size())
                                : source_->LineCount();
}

std::string PlainView::Line(std::int64_t i) const {
    if (document_ != nullptr)
        return document_->at(static_cast<std::size_t>(i)).text;
    if (i < 0 || i >= source_->LineCount())
        throw std::out_of_range("PlainView::Line");
    return std::string(source_->Text(i));
}

ForeignCharacters PlainView::Foreign(std::int64_t i) const {
    if (document_ != nullptr)
        return document_->at(static_cast<std::size_t>(i)).foreign;
    if (i < 0 || i >= source_->LineCount())
        throw std::out_of_range("PlainView::Foreign");
    return source_->Foreign(i);
}

void MemoryFormattedSource::Load(StyledDocument document) {
    runs_.clear();
    runHint_ = 0;
    std::int64_t position = 0;
    const auto note = [&](TFontStyles styles) {
        if (runs_.empty() || runs_.back().styles != styles)
            runs_.push_back({position, styles});
    };
    for (std::size_t k = 0; k < document.size(); ++k) {
        const StyledLine& line = document[k];
        // A character the line lists no style for is plain.
        for (std::size_t c = 0; c < line.text.size(); ++c, ++position)
            note(c < line.styles.size() ? line.styles[c] : TFontStyles{});
        // The last line has no break after it: there the text ends.
        if (k + 1 < document.size()) {
            note(line.breakStyle);
            position += 2;
        }
    }
    length_ = position;
    runs_.shrink_to_fit();
    lines_.Take(std::move(document));
}

void MemoryFormattedSource::Clear() {
    lines_.Clear();
    std::vector<Run>().swap(runs_);
    length_ = 0;
    runHint_ = 0;
}

StyledDocument MemoryFormattedSource::Document() const {
    StyledDocument document;
    document.reserve(static_cast<std::size_t>(LineCount()));
    std::int64_t position = 0;
    for (std::int64_t i = 0; i < LineCount(); ++i) {
        StyledLine line;
        line.text = std::string(Text(i));
        line.foreign = Foreign(i);
        line.styles.reserve(line.text.size());
        for (std::size_t c = 0; c < line.text.size(); ++c)
            line.styles.push_back(StyleAt(position++));
        if (i + 1 < LineCount()) {
            line.breakStyle = StyleAt(position);
            position += 2;
        }
        document.push_back(std::move(line));
    }
    return document;
}

std::string MemoryFormattedSource::Line(std::int64_t i) const {
    if (i < 0 || i >= LineCount())
        return {};
    return std::string(Text(i));
}

TFontStyles MemoryFormattedSource::StyleAt(std::int64_t position) const {
    // Selections mostly stay in the run of the last one or move on to the next.
    const auto holds = [&](std::size_t k) {
        return k < runs_.size() && runs_[k].start <= position &&
               (k + 1 == runs_.size() || position < runs_[k + 1].start);
    };
    if (holds(runHint_))
        return runs_[runHint_].styles;
    if (holds(runHint_ + 1))
        return runs_[++runHint_].styles;
    const auto after =
        std::upper_bound(runs_.begin(), runs_.end(), position,
                         [](std::int64_t at, const Run& run) { return at < run.start; });
    runHint_ = static_cast<std::size_t>(after - runs_.begin()) - 1;
    return runs_[runHint_].styles;
}

TFontStyles MemoryFormattedSource::SelectionStyle() const {
    if (selStart_ < 0 || selStart_ >= length_)
        return {};
    return StyleAt(selStart_);
}

void MemoryFormattedSource::StylesFrom(std::int64_t position, std::span<TFontStyles> styles) const {
    for (std::size_t c = 0; c < styles.size();) {
        const std::int64_t at = position + static_cast<std::int64_t>(c);
        if (at < 0 || at >= length_) {
            styles[c++] = {};
            continue;
        }
        const TFontStyles style = StyleAt(at);  // leaves runHint_ at the run that holds `at`
        const std::int64_t runEnd =
            runHint_ + 1 < runs_.size() ? runs_[runHint_ + 1].start : length_;
        const auto count = std::min(static_cast<std::size_t>(runEnd - at), styles.size() - c);
        std::fill_n(styles.begin() + static_cast<std::ptrdiff_t>(c), count, style);
        c += count;
    }
}

void MemoryOutputEditor::Clear() {
    lines_.clear();
    lineStart_.clear();
    selStart_ = selLength_ = 0;
}

std::int64_t MemoryOutputEditor::TextLength() const {
    if (lines_.empty())
        return 0;
    return lineStart_.back() + static_cast<std::int64_t>(lines_.back().text.size()) + 1;
}

void MemoryOutputEditor::AppendLine(std::string_view line, const ForeignCharacters& foreign) {
    lineStart_.push_back(TextLength());
    lines_.push_back(StyledLine::Plain(std::string(line), foreign));
}

void MemoryOutputEditor::SetSelStart(std::int64_t position) {
    selStart_ = std::clamp<std::int64_t>(position, 0, TextLength());
    selLength_ = 0;
}

void MemoryOutputEditor::SetSelLength(std::int64_t length) {
    selLength_ = std::clamp<std::int64_t>(length, 0, TextLength() - selStart_);
}

void MemoryOutputEditor::SetSelectionStyle(TFontStyles styles) {
    std::int64_t position = selStart_;
    const std::int64_t end = selStart_ + selLength_;
    while (position < end) {
        const std::size_t k = LineAt(lineStart_, position, lineHint_);
        StyledLine& line = lines_[k];
        const std::int64_t lineEnd = lineStart_[k] + static_cast<std::int64_t>(line.text.size());
        const auto from = static_cast<std::size_t>(position - lineStart_[k]);
        const auto to = static_cast<std::size_t>(std::min(end, lineEnd) - lineStart_[k]);
        std::fill(line.styles.begin() + static_cast<std::ptrdiff_t>(std::min(from, to)),
                  line.styles.begin() + static_cast<std::ptrdiff_t>(to), styles);
        position = lineEnd + 1;  // over the line break
    }
}

}  // namespace softhyph
