#pragma once

// A hash index over runs of lines of a word list: for each run, from a string to the first line
// of the run whose key, or whose key without its last two characters, equals it. It gives the
// same answer as a scan of the run for the first line with an equal string, in constant time.
//
//   keys of lines 0..4: "кот" "дом" "кот" "сад" "котлет", one run [1, 5)
//   whole keys:     the first line of "кот" is 2;   "лес" has none
//   keys less two:  the first line of "кот" is 4    (котлет without ет)
//
// Each run has an open-addressing table of its own, so that building one touches memory the
// size of its run and not of the whole list. Both kinds of string share the table, so that the
// two questions the ending pass asks of one string (a key equal to it, a key less two equal to
// it) read the same cache line. A slot is 8 bytes: a fingerprint of the string with its kind,
// and where the line's stored form begins in the word list. A fingerprint says only "maybe": the
// string is always checked against the key as the form gives it (soft hyphens out, lowered, a
// space added when shorter than two), so two strings with one fingerprint are told apart, and
// the form read for the check is the one a found word takes. Where a line begins in the list
// orders the lines as their numbers do, so the earliest line is the one that begins first.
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

    // A run of lines [begin, end); an empty run gets a table of one free slot.
    struct Run {
        std::int64_t begin;
        std::int64_t end;
    };

    // Plain bytes, the same in the image as in memory; eight to a cache line.
    struct Slot {
        std::uint32_t tag;     // 0: free; else the fingerprint, its low bit the Part
        std::uint32_t offset;  // where the line's stored form begins in the word list
    };
    struct Table {
        std::uint32_t offset;  // of its first slot
        std::uint32_t size;
    };

    // A line that an indexed string was found on: where it begins in the word list, or -1 for
    // none, and its stored form.
    struct Found {
        std::int64_t offset = -1;
        std::string_view form;
    };

    KeyIndex() = default;
    // Where a line begins is taken in the hyphen list's storage, the word list.
    KeyIndex(const StringList& hyphenList, const StringList& keyList, const std::vector<Run>& runs);
    // A view on tables and slots that outlive it, as Tables() and Slots() gave them.
    static KeyIndex View(std::span<const Table> tables, std::span<const Slot> entries);

    std::span<const Table> Tables() const { return tables_; }
    // Every table lies within the slots, and no table is empty (a probe always has a slot).
    bool TablesFit() const;
    std::span<const Slot> Slots() const { return slots_; }

    // The string `part` indexes for a key, or a null view when the key has none.
    static std::string_view IndexedString(Part part, std::string_view key);

    // A hash of `s` to pass to Prefetch and Find, so that one word's lookups can start their
    // memory reads together.
    static std::uint64_t Hash(std::string_view s);
    void Prefetch(std::size_t run, std::uint64_t hash) const {
        const Table& table = tables_[run];
        __builtin_prefetch(&slots_[table.offset + Home(hash, table)]);
    }

    // In run number `run`, the first line whose whole key equals `s` into `*wholeKey` and the
    // first whose key less two equals it into `*keyLessTwo`; either may be null, for a question
    // not asked. `wordList` is the one the index was built on.
    void Find(std::size_t run, std::string_view s, std::uint64_t hash, std::string_view wordList,
              Found* wholeKey, Found* keyLessTwo) const;

    // Whether the line whose stored form begins at `offset` of `wordList` has `s` as its
    // indexed string of `part`; `form` is then that stored form.
    static bool Matches(Part part, std::string_view wordList, std::uint64_t offset,
                        std::string_view s, std::string_view& form);

  private:
    struct Owned {
        std::vector<Table> tables;
        std::vector<Slot, HugePageAllocator<Slot>> entries;
    };

    // Never 0: bit 1 is always set, and bit 0 tells the Part.
    static std::uint32_t Tag(std::uint64_t hash, Part part) {
        return (static_cast<std::uint32_t>(hash) & ~3u) | 2u | (part == Part::KeyLessTwo ? 1u : 0u);
    }
    // A probe begins at the first slot of a bucket, a cache line of slots: the hash's high half
    // scaled to the table's size, rounded down to a bucket. Tables hold whole buckets.
    static constexpr std::size_t kBucket = 64 / 8;
    static std::size_t Home(std::uint64_t hash, const Table& table) {
        return static_cast<std::size_t>(((hash >> 32) * table.size) >> 32) & ~(kBucket - 1);
    }

    std::shared_ptr<const Owned> owned_;  // null for a view
    std::span<const Table> tables_;       // one per run
    std::span<const Slot> slots_;
};

}  // namespace softhyph
