#pragma once

// A hash index from a string to the lines of a list that carry it, answering "the first such
// line inside a range". It stands in for a linear scan of a range that looks for the first line
// equal to a string, and gives the same answer in constant time.
//
//   strings of lines 0..4:  "кот" "дом" "кот" "сад" "кот"
//   FirstLineIn("кот", 1, 4) == 2;  FirstLineIn("кот", 3, 3) == -1;  FirstLineIn("лес", 0, 4) == -1
//
// The strings lie in one buffer that the index does not hold: the owner passes the same bytes to
// every call, so that moving the owner (and its buffer) keeps the index valid.

#include <cstdint>
#include <string_view>
#include <vector>

namespace softhyph {

class LineIndex {
  public:
    // Where the string of one line lies in the buffer; a line with `indexed` false is left out.
    struct Entry {
        std::uint32_t offset;
        std::uint32_t length;
        bool indexed;
    };

    LineIndex() = default;
    // entries[j] describes line j.
    LineIndex(std::string_view buffer, const std::vector<Entry>& entries);

    // The first line j with first <= j <= last whose string equals `s`, or -1.
    std::int64_t FirstLineIn(std::string_view buffer, std::string_view s, std::int64_t first,
                             std::int64_t last) const;

  private:
    struct Group {
        std::uint32_t offset;
        std::uint32_t length;
        std::uint32_t linesBegin;  // into lines_; the group's lines end where the next begins
    };

    static std::string_view Text(std::string_view buffer, const Group& group) {
        return buffer.substr(group.offset, group.length);
    }

    std::vector<std::uint32_t> slots_;  // open addressing: group number + 1, or 0 for a free slot
    std::vector<Group> groups_;         // one per distinct string, plus an end marker
    std::vector<std::uint32_t> lines_;  // the lines of each group, rising
};

}  // namespace softhyph
