#include "editors/Slice.h"

#include <algorithm>
#include <type_traits>

#include "base/TextCodec.h"

namespace softhyph {

namespace {

// A line wholly inside the selection is moved out of a `document` that may be changed, else
// copied.
template <typename Document>
StyledDocument SliceLines(Document& document, std::int64_t start, std::int64_t length) {
    StyledDocument slice;
    if (length <= 0)
        return slice;
    const std::int64_t end = start + length;
    std::int64_t lineStart = 0;
    for (std::size_t k = 0; k < document.size(); ++k) {
        auto& line = document[k];
        const auto size = static_cast<std::int64_t>(line.text.size());
        const std::int64_t lineEnd = lineStart + size;  // the position of its line break
        if (lineEnd + 1 > start && lineStart < end) {
            const auto from =
                static_cast<std::size_t>(std::clamp<std::int64_t>(start - lineStart, 0, size));
            const auto to =
                static_cast<std::size_t>(std::clamp<std::int64_t>(end - lineStart, 0, size));
            StyledLine part;
            if (!std::is_const_v<Document> && from == 0 && to == line.text.size()) {
                part = std::move(line);
            } else {
                part.text = line.text.substr(from, to - from);
                part.styles.assign(line.styles.begin() + static_cast<std::ptrdiff_t>(from),
                                   line.styles.begin() + static_cast<std::ptrdiff_t>(to));
                part.breakStyle = line.breakStyle;
                // The foreign characters of the stretch: those of the 0x98 bytes inside it.
                const auto before = std::count(
                    line.text.begin(), line.text.begin() + static_cast<std::ptrdiff_t>(from),
                    static_cast<char>(kForeignByte));
                const auto inside =
                    std::count(part.text.begin(), part.text.end(), static_cast<char>(kForeignByte));
                part.foreign.assign(
                    line.foreign.begin() +
                        std::min<std::ptrdiff_t>(before, std::ssize(line.foreign)),
                    line.foreign.begin() +
                        std::min<std::ptrdiff_t>(before + inside, std::ssize(line.foreign)));
            }
            slice.push_back(std::move(part));
            // A selection that takes in this line's break goes on into the next line.
            if (end <= lineEnd)
                break;
            if (end == lineEnd + 1) {
                if (k + 1 < document.size())
                    slice.push_back(StyledLine{});
                break;
            }
        }
        lineStart = lineEnd + 1;
    }
    return slice;
}

}  // namespace

StyledDocument Slice(const StyledDocument& document, std::int64_t start, std::int64_t length) {
    return SliceLines(document, start, length);
}

StyledDocument Slice(StyledDocument&& document, std::int64_t start, std::int64_t length) {
    return SliceLines(document, start, length);
}

}  // namespace softhyph
