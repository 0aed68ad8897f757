#pragma once

// An unsorted list of byte-string lines that allows duplicates, filled from one text.
//
// Cutting a text into lines: a line ends at CR, at LF or at a CR LF pair (one break); a NUL byte
// ends the whole text; a break at the very end of the text opens no further line.
//
//   "а\r\nб\r\n\r\n"  ->  {"а", "б", ""}      (CR LF CR LF: exactly one empty last line)
//   "а\r\nб\r\n"      ->  {"а", "б"}
//   "а\rб\nв"         ->  {"а", "б", "в"}
//   "а\0б"            ->  {"а"}
//   ""                ->  {}
//
// Reading a line outside 0 .. Count() - 1 throws Error("List index out of bounds (j)").
//
// A list either holds its bytes and spans (shared by its copies) or is a view on bytes and spans
// held elsewhere, such as the built-in list's index linked into the program.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace softhyph {

class StringList {
  public:
    // Where a line lies in the list's bytes.
    struct Span {
        std::uint32_t offset;
        std::uint32_t length;
    };

    StringList() = default;
    // Takes `text` and cuts it into lines.
    explicit StringList(std::string text);
    // Takes bytes and the spans of its lines as they are; a span must lie inside the bytes and
    // its line hold no CR, LF or NUL.
    StringList(std::string storage, std::vector<Span> lines);
    // A view on bytes and spans that outlive it, with the same rules for the spans.
    static StringList View(std::string_view storage, std::span<const Span> lines);
    // `text`, which must outlive the list and its copies, cut into lines as the constructor
    // cuts it; only the spans are held.
    static StringList Cut(std::string_view text);

    std::int64_t Count() const { return static_cast<std::int64_t>(lines_.size()); }
    std::string_view Line(std::int64_t j) const {
        if (j < 0 || j >= Count())
            ThrowOutOfBounds(j);
        const Span& span = lines_[static_cast<std::size_t>(j)];
        return text_.substr(span.offset, span.length);
    }
    // Every line followed by CR LF, all joined in order.
    std::string Text() const;

    // The bytes behind all lines and where each line lies in them, for a builder that derives
    // other lists from them and for the index image.
    std::string_view Storage() const { return text_; }
    std::span<const Span> Spans() const { return lines_; }

  private:
    struct Owned {
        std::string text;
        std::vector<Span> lines;
    };
    void Own(std::shared_ptr<Owned> owned);
    [[noreturn]] static void ThrowOutOfBounds(std::int64_t j);

    std::shared_ptr<const Owned> owned_;  // null for a view
    std::string_view text_;
    std::span<const Span> lines_;
};

// The message of a read outside the list: "List index out of bounds (7)".
std::string ListIndexOutOfBounds(std::int64_t index);

}  // namespace softhyph
