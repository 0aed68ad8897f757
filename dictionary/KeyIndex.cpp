#include "dictionary/KeyIndex.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/Error.h"
#include "base/Windows1251.h"

namespace softhyph {

namespace {

constexpr std::size_t kDropped = 2;  // characters a KeyLessTwo string lacks of its key
constexpr std::size_t kShortestKeyLessTwo = 6;

std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

template <typename T>
std::uint64_t Load(const char* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

std::size_t Dropped(KeyIndex::Part part) {
    return part == KeyIndex::Part::KeyLessTwo ? kDropped : 0;
}

std::uint8_t ShortLength(std::size_t length, std::uint8_t tooLong) {
    return length < tooLong ? static_cast<std::uint8_t>(length) : tooLong;
}

}  // namespace

std::string_view KeyIndex::IndexedString(Part part, std::string_view key) {
    if (part == Part::WholeKey)
        return key;
    if (key.size() < kShortestKeyLessTwo)
        return {};
    return key.substr(0, key.size() - kDropped);
}

// Whole 8-byte loads only, the last one overlapping the one before, so that no byte-wise copy
// stands between the string and the multiplications.
std::uint64_t KeyIndex::Hash(std::string_view s) {
    const char* p = s.data();
    const std::size_t n = s.size();
    std::uint64_t h = 0xA0761D6478BD642Full ^ n;
    std::uint64_t tail;
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8)
            h = Mix(h ^ Load<std::uint64_t>(p + i), 0xE7037ED1A0B428DBull);
        tail = Load<std::uint64_t>(p + n - 8);
    } else if (n >= 4) {
        tail = (Load<std::uint32_t>(p) << 32) | Load<std::uint32_t>(p + n - 4);
    } else if (n > 0) {
        tail = (std::uint64_t{static_cast<unsigned char>(p[0])} << 16) |
               (std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8) |
               static_cast<unsigned char>(p[n - 1]);
    } else {
        tail = 0;
    }
    return Mix(Mix(h ^ tail, 0x8EBC6AF09C88C6E3ull), 0x589965CC75374CC3ull);
}

KeyIndex::KeyIndex(Part part, const StringList& hyphenList, const StringList& keyList,
                   const std::vector<Run>& runs)
    : part_(part) {
    auto owned = std::make_shared<Owned>();
    std::vector<Table>& tables = owned->tables;
    auto& entries = owned->entries;
    // Each table at most three quarters full, so that a probe for a missing string ends after
    // a step or two.
    std::size_t total = 0;
    tables.reserve(runs.size());
    for (const Run& run : runs) {
        const auto lines = static_cast<std::size_t>(std::max<std::int64_t>(run.end - run.begin, 0));
        const auto size = static_cast<std::uint32_t>(lines + lines / 3 + 1);
        if (total + size > std::numeric_limits<std::uint32_t>::max())
            throw Error("The word list is too large to be indexed.");
        tables.push_back({static_cast<std::uint32_t>(total), size});
        total += size;
    }
    entries.assign(total, Slot{});

    for (std::size_t r = 0; r < runs.size(); ++r) {
        const Table& table = tables[r];
        for (std::int64_t j = runs[r].begin; j < runs[r].end; ++j) {
            const std::string_view key = keyList.Line(j);
            const std::string_view s = IndexedString(part_, key);
            if (s.data() == nullptr)
                continue;
            const std::uint64_t hash = Hash(s);
            const std::uint32_t tag = Tag(hash);
            std::size_t at = Home(hash, table);
            // The first line with a string wins; later ones with the same string add nothing.
            while (entries[table.offset + at].tag != 0) {
                const Slot& slot = entries[table.offset + at];
                if (slot.tag == tag && Matches(slot, s, FormOf(slot, hyphenList), keyList))
                    break;
                if (++at == table.size)
                    at = 0;
            }
            Slot& slot = entries[table.offset + at];
            if (slot.tag != 0)
                continue;
            const std::string_view form = hyphenList.Line(j);
            slot = {tag,
                    static_cast<std::uint32_t>(j),
                    ShortLength(form.size(), kLong),
                    ShortLength(key.size(), kLong),
                    {}};
            if (form.size() <= kHeadBytes)
                std::memcpy(slot.formHead, form.data(), form.size());
        }
    }
    tables_ = owned->tables;
    slots_ = owned->entries;
    owned_ = std::move(owned);
}

bool KeyIndex::TablesFit() const {
    return std::all_of(tables_.begin(), tables_.end(), [&](const Table& table) {
        return table.size > 0 && table.offset <= slots_.size() &&
               table.size <= slots_.size() - table.offset;
    });
}

KeyIndex KeyIndex::View(Part part, std::span<const Table> tables, std::span<const Slot> entries) {
    KeyIndex index;
    index.part_ = part;
    index.tables_ = tables;
    index.slots_ = entries;
    return index;
}

std::string_view KeyIndex::FormOf(const Slot& slot, const StringList& hyphenList) const {
    if (slot.formLength <= kHeadBytes)
        return {slot.formHead, slot.formLength};
    return hyphenList.Line(slot.line);
}

bool KeyIndex::Matches(const Slot& slot, std::string_view s, std::string_view form,
                       const StringList& keyList) const {
    const std::size_t keyLength =
        slot.keyLength != kLong ? slot.keyLength : keyList.Line(slot.line).size();
    if (keyLength < Dropped(part_) || keyLength - Dropped(part_) != s.size())
        return false;
    // The key is the form without its soft hyphens, lowered, with a space after it when that
    // leaves less than two characters.
    const char* p = form.data();
    const char* const formEnd = p + form.size();
    const char* q = s.data();
    const char* const end = q + s.size();
    while (q != end) {
        if (p == formEnd)
            return end - q == 1 && *q == ' ';
        const auto byte = static_cast<unsigned char>(*p++);
        if (byte == cp1251::kSoftHyphen)
            continue;
        if (static_cast<char>(cp1251::ToLower(byte)) != *q++)
            return false;
    }
    return true;
}

std::int64_t KeyIndex::FirstLine(std::size_t run, std::string_view s, std::uint64_t hash,
                                 const StringList& hyphenList, const StringList& keyList,
                                 std::string_view& form) const {
    const Table& table = tables_[run];
    const std::uint32_t tag = Tag(hash);
    for (std::size_t at = Home(hash, table);;) {
        const Slot& slot = slots_[table.offset + at];
        if (slot.tag == 0)
            return -1;
        if (slot.tag == tag) {
            form = FormOf(slot, hyphenList);
            if (Matches(slot, s, form, keyList))
                return slot.line;
        }
        if (++at == table.size)
            at = 0;
    }
}

}  // namespace softhyph
