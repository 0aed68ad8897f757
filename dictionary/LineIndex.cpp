#include "dictionary/LineIndex.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <utility>

namespace softhyph {

namespace {

std::size_t HashOf(std::string_view s) {
    return std::hash<std::string_view>{}(s);
}

}  // namespace

LineIndex::LineIndex(std::string_view buffer, const std::vector<Entry>& entries) {
    // At most half full, so that a probe for a missing string ends after a step or two.
    slots_.assign(std::bit_ceil(std::max<std::size_t>(2 * entries.size(), 16)), 0);
    const std::size_t mask = slots_.size() - 1;

    // First the groups, counting their lines in linesBegin; the line numbers follow.
    std::vector<std::uint32_t> groupOfLine(entries.size());
    for (std::size_t j = 0; j < entries.size(); ++j) {
        const Entry& entry = entries[j];
        if (!entry.indexed)
            continue;
        const std::string_view s = buffer.substr(entry.offset, entry.length);
        std::size_t slot = HashOf(s) & mask;
        while (slots_[slot] != 0 && Text(buffer, groups_[slots_[slot] - 1]) != s)
            slot = (slot + 1) & mask;
        if (slots_[slot] == 0) {
            groups_.push_back({entry.offset, entry.length, 0});
            slots_[slot] = static_cast<std::uint32_t>(groups_.size());
        }
        const std::uint32_t group = slots_[slot] - 1;
        ++groups_[group].linesBegin;
        groupOfLine[j] = group;
    }

    std::uint32_t begin = 0;
    for (Group& group : groups_)
        begin += std::exchange(group.linesBegin, begin);
    groups_.push_back({0, 0, begin});

    lines_.resize(begin);
    std::vector<std::uint32_t> filled(groups_.size() - 1, 0);
    for (std::size_t j = 0; j < entries.size(); ++j) {
        if (!entries[j].indexed)
            continue;
        const std::uint32_t group = groupOfLine[j];
        lines_[groups_[group].linesBegin + filled[group]++] = static_cast<std::uint32_t>(j);
    }
}

std::int64_t LineIndex::FirstLineIn(std::string_view buffer, std::string_view s, std::int64_t first,
                                    std::int64_t last) const {
    if (last < first || slots_.empty())
        return -1;
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = HashOf(s) & mask;
    while (slots_[slot] != 0 && Text(buffer, groups_[slots_[slot] - 1]) != s)
        slot = (slot + 1) & mask;
    if (slots_[slot] == 0)
        return -1;
    const std::uint32_t group = slots_[slot] - 1;
    const auto begin = lines_.begin() + groups_[group].linesBegin;
    const auto end = lines_.begin() + groups_[group + 1].linesBegin;
    const auto line =
        first <= 0 ? begin : std::lower_bound(begin, end, static_cast<std::uint64_t>(first));
    if (line == end || *line > last)
        return -1;
    return *line;
}

}  // namespace softhyph
