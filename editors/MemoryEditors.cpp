#include "editors/MemoryEditors.h"

#include <algorithm>

#include "formats/TextCodec.h"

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

void MemoryPlainSource::Load(const StyledDocument& document) {
    inPlace_ = nullptr;
    lines_.clear();
    lines_.reserve(document.size());
    for (const StyledLine& line : document)
        lines_.push_back({line.text, line.foreign});
}

void MemoryPlainSource::LoadInPlace(const StyledDocument& document) {
    lines_.clear();
    lines_.shrink_to_fit();
    inPlace_ = &document;
}

std::int64_t MemoryPlainSource::LineCount() const {
    return static_cast<std::int64_t>(inPlace_ != nullptr ? inPlace_->size() : lines_.size());
}

std::string MemoryPlainSource::Line(std::int64_t i) const {
    const auto k = static_cast<std::size_t>(i);
    return inPlace_ != nullptr ? inPlace_->at(k).text : lines_.at(k).text;
}

ForeignCharacters MemoryPlainSource::Foreign(std::int64_t i) const {
    const auto k = static_cast<std::size_t>(i);
    return inPlace_ != nullptr ? inPlace_->at(k).foreign : lines_.at(k).foreign;
}

void MemoryFormattedSource::Load(StyledDocument document) {
    lines_ = std::move(document);
    lineStart_.clear();
    lineStart_.reserve(lines_.size());
    std::int64_t start = 0;
    for (const StyledLine& line : lines_) {
        lineStart_.push_back(start);
        start += static_cast<std::int64_t>(line.text.size()) + 2;
    }
}

std::string MemoryFormattedSource::Line(std::int64_t i) const {
    if (i < 0 || i >= LineCount())
        return {};
    return lines_[static_cast<std::size_t>(i)].text;
}

TFontStyles MemoryFormattedSource::SelectionStyle() const {
    if (lines_.empty() || selStart_ < 0)
        return {};
    const std::size_t k = LineAt(lineStart_, selStart_, lineHint_);
    const StyledLine& line = lines_[k];
    const auto column = static_cast<std::size_t>(selStart_ - lineStart_[k]);
    if (column < line.text.size())
        return line.styles[column];
    // The last line has no break after it: there the text ends.
    if (column < line.text.size() + 2 && k + 1 < lines_.size())
        return line.breakStyle;
    return {};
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
