#pragma once

// A hash index over runs of lines of a word list: for each run, from a string to the first line
// of the run whose key (or key without its last two characters) equals it. It gives the same
// answer as a scan of the run for the first line with an equal string, in constant time.
//
//   keys of lines 0..4: "кот" "дом" "кот" "сад" "котлет", one run [1, 5)
//   whole keys:     FirstLine(run, "кот") == 2;   FirstLine(run, "лес") == -1
//   keys less two:  FirstLine(run, "кот") == 4    (котлет without ет)
//
// Each run has a table of its own, so that building one touches memory the size of its run and
// not of the whole list. A slot holds the line and, when it has at most 22 bytes (nearly every
// one does), the stored form itself: such a lookup reads one slot and nothing else, checking the
// string against the key as the form gives it (soft hyphens out, lowered, a space added when
// shorter than two). The lists are not held: the owner passes the same ones to every call, so that
// moving the owner keeps the index valid.
//
// An index either holds its tables (shared by its copies) or is a view on tables made earlier and
// held elsewhere: the built-in list's, made when the program is built (see IndexImage.h).

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "dictionary/HugePageAllocator.h"
#include "dictionary/StringList.h"

namespace softhyph {

class KeyIndex {
  public:
    // Which string of a line is indexed: its whole key, or its key without the last two
    // characters (for keys of six or more characters only, as the third ending test wants).
    enum class Part { WholeKey, KeyLessTwo };

    // A run of lines [begin, end); an empty run gets an empty table.
    struct Run {
        std::int64_t begin;
        std::int64_t end;
    };

    // Half a cache line. Plain bytes, the same in the image as in memory.
    struct Slot {
        std::uint32_t tag;  // 0: free
        std::uint32_t line;
        std::uint8_t formLength;
        std::uint8_t keyLength;
        char formHead[22];  // the whole form, when it fits
    };
    struct Table {
        std::uint32_t offset;  // of its first slot
        std::uint32_t size;
    };

    KeyIndex() = default;
    KeyIndex(Part part, const StringList& hyphenList, const StringList& keyList,
             const std::vector<Run>& runs);
    // A view on tables and slots that outlive it, as Tables() and Slots() gave them.
    static KeyIndex View(Part part, std::span<const Table> tables, std::span<const Slot> entries);

    std::span<const Table> Tables() const { return tables_; }
    // Every table lies within the slots, and no table is empty (a probe always has a slot).
    bool TablesFit() const;
    std::span<const Slot> Slots() const { return slots_; }

    // The string `part` indexes for a key, or a null view when the key has none.
    static std::string_view IndexedString(Part part, std::string_view key);

    // A hash of `s` to pass to Prefetch and FirstLine, so that one word's lookups can start
    // their memory reads together.
    static std::uint64_t Hash(std::string_view s);
    void Prefetch(std::size_t run, std::uint64_t hash) const {
        const Table& table = tables_[run];
        __builtin_prefetch(&slots_[table.offset + Home(hash, table)]);
    }

    // The first line of run number `run` whose indexed string equals `s`, or -1; `form` is
    // then that line of the hyphen list.
    std::int64_t FirstLine(std::size_t run, std::string_view s, std::uint64_t hash,
                           const StringList& hyphenList, const StringList& keyList,
                           std::string_view& form) const;

  private:
    static constexpr std::uint8_t kLong = 0xFF;  // a length too long for the slot: ask the list
    static constexpr std::size_t kHeadBytes = sizeof(Slot::formHead);
    struct Owned {
        std::vector<Table> tables;
        std::vector<Slot, HugePageAllocator<Slot>> entries;
    };

    static std::uint32_t Tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash) | 1; }
    // The home slot within a table: the hash's high half scaled to the table's size.
    static std::size_t Home(std::uint64_t hash, const Table& table) {
        return static_cast<std::size_t>(((hash >> 32) * table.size) >> 32);
    }
    std::string_view FormOf(const Slot& slot, const StringList& hyphenList) const;
    bool Matches(const Slot& slot, std::string_view s, std::string_view form,
                 const StringList& keyList) const;

    Part part_ = Part::WholeKey;
    std::shared_ptr<const Owned> owned_;  // null for a view
    std::span<const Table> tables_;       // one per run
    std::span<const Slot> slots_;
};

}  // namespace softhyph
