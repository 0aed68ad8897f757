#include "dictionary/StringList.h"

#include <cstring>
#include <limits>
#include <utility>

#include "dictionary/Error.h"

namespace softhyph {

namespace {

// Offsets are 32-bit to halve the list's footprint; a word list of 4 GiB is far out of reach.
void CheckFits(std::size_t size) {
    if (size > std::numeric_limits<std::uint32_t>::max())
        throw Error("The text is too large to be held as a list of lines (more than 4 GiB).");
}

}  // namespace

std::string ListIndexOutOfBounds(std::int64_t index) {
    return "List index out of bounds (" + std::to_string(index) + ")";
}

StringList::StringList(std::string text) : text_(std::move(text)) {
    const void* nul = std::memchr(text_.data(), '\0', text_.size());
    const std::size_t end = nul ? static_cast<const char*>(nul) - text_.data() : text_.size();
    CheckFits(end);
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < end) {
        const char c = text_[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines_.push_back(
            {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(i - start)});
        i += (c == '\r' && i + 1 < end && text_[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    if (start < end)
        lines_.push_back(
            {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end - start)});
}

std::string_view StringList::Line(std::int64_t j) const {
    if (j < 0 || j >= Count())
        throw Error(ListIndexOutOfBounds(j));
    const Span& span = lines_[static_cast<std::size_t>(j)];
    return std::string_view(text_).substr(span.offset, span.length);
}

std::string StringList::Text() const {
    std::string text;
    text.reserve(text_.size() + 2 * lines_.size());
    for (const Span& span : lines_) {
        text.append(text_, span.offset, span.length);
        text.append("\r\n");
    }
    return text;
}

void StringList::Append(std::string_view line) {
    CheckFits(text_.size() + line.size());
    lines_.push_back(
        {static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(line.size())});
    text_.append(line);
}

void StringList::Reserve(std::size_t lines, std::size_t bytes) {
    lines_.reserve(lines);
    text_.reserve(bytes);
}

}  // namespace softhyph
