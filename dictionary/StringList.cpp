#include "dictionary/StringList.h"

#include <cstring>
#include <limits>
#include <utility>

#include "base/Error.h"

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

namespace {

std::vector<StringList::Span> CutIntoLines(std::string_view text) {
    std::vector<StringList::Span> lines;
    const char* const begin = text.data();
    const void* nul = std::memchr(begin, '\0', text.size());
    const char* const end = nul ? static_cast<const char*>(nul) : begin + text.size();
    CheckFits(static_cast<std::size_t>(end - begin));
    lines.reserve(static_cast<std::size_t>(end - begin) / 8 + 1);
    const auto add = [&](const char* from, const char* to) {
        lines.push_back(
            {static_cast<std::uint32_t>(from - begin), static_cast<std::uint32_t>(to - from)});
    };
    // Each LF ends a line, and so does each CR before it that is not the CR of a CR LF pair.
    const char* start = begin;
    while (start < end) {
        const auto* lf = static_cast<const char*>(
            std::memchr(start, '\n', static_cast<std::size_t>(end - start)));
        const char* const stop = lf ? lf : end;
        for (const char* cr; (cr = static_cast<const char*>(std::memchr(
                                  start, '\r', static_cast<std::size_t>(stop - start))));) {
            if (cr + 1 == lf)
                break;
            add(start, cr);
            start = cr + 1;
        }
        if (lf == nullptr) {
            if (start < end)
                add(start, end);
            break;
        }
        add(start, lf > start && lf[-1] == '\r' ? lf - 1 : lf);
        start = lf + 1;
    }
    return lines;
}

}  // namespace

StringList::StringList(std::string text) {
    auto owned = std::make_shared<Owned>();
    owned->text = std::move(text);
    owned->lines = CutIntoLines(owned->text);
    Own(std::move(owned));
}

StringList StringList::Cut(std::string_view text) {
    auto owned = std::make_shared<Owned>();
    owned->lines = CutIntoLines(text);
    StringList list;
    list.lines_ = owned->lines;
    list.text_ = text;
    list.owned_ = std::move(owned);
    return list;
}

StringList::StringList(std::string storage, std::vector<Span> lines) {
    Own(std::make_shared<Owned>(Owned{std::move(storage), std::move(lines)}));
}

void StringList::Own(std::shared_ptr<Owned> owned) {
    text_ = owned->text;
    lines_ = owned->lines;
    owned_ = std::move(owned);
}

StringList StringList::View(std::string_view storage, std::span<const Span> lines) {
    StringList list;
    list.text_ = storage;
    list.lines_ = lines;
    return list;
}

void StringList::ThrowOutOfBounds(std::int64_t j) {
    throw Error(ListIndexOutOfBounds(j));
}

std::string StringList::Text() const {
    std::string text;
    text.reserve(text_.size() + 2 * lines_.size());
    for (const Span& span : lines_) {
        text.append(text_.substr(span.offset, span.length));
        text.append("\r\n");
    }
    return text;
}

}  // namespace softhyph
