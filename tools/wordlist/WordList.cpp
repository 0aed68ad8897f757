#include "WordList.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "Forms.h"
#include "base/Windows1251.h"

namespace softhyph::wordlist {

namespace {

using cp1251::kHyphenMinus;
using cp1251::kSoftHyphen;
using cp1251::ToLower;

unsigned char At(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]);
}

bool IgnoredInOrder(unsigned char byte) {
    return byte == kSoftHyphen || byte == kHyphenMinus;
}

// Negative, zero or positive as `a` comes before, together with or after `b` by its letters alone.
int CompareLetters(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    for (;;) {
        while (i < a.size() && IgnoredInOrder(At(a, i)))
            ++i;
        while (j < b.size() && IgnoredInOrder(At(b, j)))
            ++j;
        if (i == a.size() || j == b.size())
            return (i < a.size()) - (j < b.size());
        if (const int order = AlphabetRank(At(a, i)) - AlphabetRank(At(b, j)); order != 0)
            return order;
        ++i;
        ++j;
    }
}

// string_view compares its bytes as unsigned char, which is what "byte order" means here.
bool LineBefore(std::string_view a, std::string_view b) {
    const int order = CompareLetters(a, b);
    return order != 0 ? order < 0 : a < b;
}

// The heading byte for entries that begin with `first`, or 0 for an initial that gets none.
unsigned char HeadingFor(unsigned char first) {
    const unsigned char lower = ToLower(first);
    if (lower < cp1251::kFirstSmallLetter || lower == 0xFA || lower == 0xFB || lower == 0xFC)
        return 0;
    // А..Я lie 0x20 below а..я.
    return static_cast<unsigned char>(lower - (cp1251::kFirstSmallLetter - cp1251::kFirstLetter));
}

// A line's first two bytes as the lookup keys it: soft hyphens left out, padded with spaces,
// lowercased.
std::uint16_t KeyPrefix(std::string_view line) {
    unsigned char key[2] = {' ', ' '};
    std::size_t filled = 0;
    for (std::size_t i = 0; i < line.size() && filled < 2; ++i)
        if (At(line, i) != kSoftHyphen)
            key[filled++] = ToLower(At(line, i));
    return static_cast<std::uint16_t>(key[0] << 8 | key[1]);
}

void Require(bool holds, const char* what) {
    if (!holds)
        throw std::logic_error(std::string("word list: ") + what);
}

void CheckSoftHyphens(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (At(line, i) != kSoftHyphen)
            continue;
        Require(i != 0 && i + 2 < line.size(), "a soft hyphen at the edge of a line");
        Require(At(line, i + 1) != kSoftHyphen, "two soft hyphens in a row");
        Require(At(line, i - 1) != kHyphenMinus && At(line, i + 1) != kHyphenMinus,
                "a soft hyphen beside a hyphen-minus");
    }
}

// The properties the lookup relies on: it starts at the heading А, finds the empty line at the
// end, and assumes each two-byte key prefix occupies one unbroken run of lines.
void CheckLayout(const std::vector<std::string_view>& lines) {
    Require(!lines.empty() && lines.front() == "\xC0", "line 0 is not the heading А");
    Require(lines.back().empty(), "the last line is not empty");
    std::vector<bool> closed(1 << 16, false);
    std::uint16_t run = KeyPrefix(lines.front());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string_view line = lines[k];
        Require(k + 1 == lines.size() || !line.empty(), "an empty line before the end");
        Require(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos,
                "a CR, LF or NUL inside a line");
        CheckSoftHyphens(line);
        const std::uint16_t prefix = KeyPrefix(line);
        if (prefix == run)
            continue;
        Require(!closed[prefix], "a two-letter key prefix split into two runs");
        closed[run] = true;
        run = prefix;
    }
}

}  // namespace

std::string BuildWordList(const Strings& entries, WordListFigures& figures) {
    std::vector<std::uint32_t> order(entries.Size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return LineBefore(entries[a], entries[b]); });
    const auto repeats =
        std::unique(order.begin(), order.end(),
                    [&](std::uint32_t a, std::uint32_t b) { return entries[a] == entries[b]; });
    figures.duplicates_dropped = static_cast<std::size_t>(order.end() - repeats);
    order.erase(repeats, order.end());

    // Each heading is a view of its own byte in this table.
    static const std::array<char, 256> kBytes = [] {
        std::array<char, 256> bytes{};
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i);
        return bytes;
    }();

    std::vector<std::string_view> lines;
    lines.reserve(order.size() + 64);
    std::vector<std::size_t> group_sizes(1 << 16, 0);
    unsigned char initial = 0;
    for (const std::uint32_t index : order) {
        const std::string_view entry = entries[index];
        const unsigned char lower = ToLower(At(entry, 0));
        if (lower != initial) {
            initial = lower;
            if (const unsigned char heading = HeadingFor(lower); heading != 0) {
                lines.emplace_back(&kBytes[heading], 1);
                ++figures.headings;
            }
        }
        lines.push_back(entry);
        if (entry.find(static_cast<char>(kSoftHyphen)) == std::string_view::npos)
            ++figures.entries_without_break;
        ++group_sizes[KeyPrefix(entry)];
    }
    lines.emplace_back();

    figures.entries = order.size();
    figures.lines = lines.size();
    for (std::size_t group = 0; group < group_sizes.size(); ++group) {
        if (group_sizes[group] == 0)
            continue;
        ++figures.letter_groups;
        if (group_sizes[group] > figures.largest_group_size) {
            figures.largest_group_size = group_sizes[group];
            figures.largest_group = static_cast<std::uint16_t>(group);
        }
    }

    CheckLayout(lines);
    Require(figures.letter_groups <= kMaxLetterGroups, "more letter groups than the lookup holds");

    std::size_t size = 0;
    for (const std::string_view line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string_view line : lines) {
        text.append(line);
        text.append("\r\n");
    }
    return text;
}

}  // namespace softhyph::wordlist
