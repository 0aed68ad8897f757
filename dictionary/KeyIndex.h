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

#include <cstdint>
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

    KeyIndex() = default;
    KeyIndex(Part part, const StringList& hyphenList, const StringList& keyList,
             const std::vector<Run>& runs);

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
    static constexpr std::size_t kHeadBytes = 22;

    struct Slot {           // half a cache line
        std::uint32_t tag;  // 0: free
        std::uint32_t line;
        std::uint8_t formLength;
        std::uint8_t keyLength;
        char formHead[kHeadBytes];  // the whole form, when it fits
    };
    struct Table {
        std::size_t offset;  // of its first slot
        std::uint32_t size;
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
    std::vector<Table> tables_;  // one per run
    std::vector<Slot, HugePageAllocator<Slot>> slots_;
};

}  // namespace softhyph
