#pragma once

// The answers of the words one thread looked up last, kept beside a dictionary: running text
// repeats itself (a few thousand word forms make up most of any Russian prose), and a repeated
// word is answered from here with one comparison instead of a lookup in the index.
//
//   WordCache cache(dictionary);
//   std::string word = "Книгами";
//   cache.HyphenateWord(word, found);   // the dictionary's answer, which the cache keeps
//   word = "книгами";
//   cache.HyphenateWord(word, found);   // the same answer, from the cache: "кни·га·ми"
//
// The answer is always exactly HyphenateWord's. Since the lookup lowers only the first letter and
// the result takes the word's own first byte, an answer is kept under the word with its first
// letter folded and is given back with the asking word's first byte, so Книгами and книгами share
// one entry. An entry is found only by comparing the whole folded word, and holds what the
// dictionary answered for it: a fingerprint never decides. The cache is direct-mapped, a word to
// one entry of 64 bytes by its hash; a word and its answer that do not fit in one are looked up
// every time. Its memory is taken from the system as zero pages, so only the entries used become
// resident.
//
// Degenerate input: an empty word comes back empty and not found, as from the dictionary; a
// lookup that throws (a dictionary without lines) throws here and keeps nothing.
//
// One cache serves one thread; it holds a reference to its dictionary, which must outlive it. The
// answers are kept under the dictionary's Identity: should another dictionary take the place of
// the first (a cache kept for the dictionary at one address, as the pass's threads keep theirs),
// the cache forgets them all before it answers.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "dictionary/Dictionary.h"

namespace softhyph {

class WordCache {
  public:
    // 512 KiB a thread. In real prose (bench_dictionary's prose stream) 4096 entries answer 82 %
    // of the words and 16384 91 %; more entries answer more, but fall out of the core's own
    // cache.
    static constexpr std::size_t kDefaultEntries = 8192;

    // `entries` is rounded up to a power of two, at least 1.
    explicit WordCache(const Dictionary& dictionary, std::size_t entries = kDefaultEntries);

    // Dictionary::HyphenateWord's answer, from the cache when the word's entry holds it, else
    // from the dictionary, then kept.
    std::string& HyphenateWord(std::string& word, bool& found);
    std::string& HyphenateWord(std::string& word) {
        bool found;
        return HyphenateWord(word, found);
    }

    // What the cache holds for `word`, for the tests: whether it has an entry, and its answer
    // and `found` there; the cache itself does not change.
    bool Holds(std::string_view word, std::string* answer = nullptr, bool* found = nullptr) const;

  private:
    struct alignas(64) Entry {
        std::uint8_t wordLength;  // 0: free
        std::uint8_t answerLength;
        std::uint8_t found;
        char bytes[61];  // the folded word, then the answer
    };
    static constexpr std::size_t kLongest = sizeof(Entry::bytes);
    struct Free {
        void operator()(void* memory) const { std::free(memory); }
    };

    // The entry for `folded`, the word with its first letter folded.
    Entry& EntryOf(std::string_view folded) const;
    // Every entry free, when the dictionary is not the one the entries were kept for.
    void ForgetAnotherDictionary() const;
    static bool Holds(const Entry& entry, std::string_view folded);

    const Dictionary& dictionary_;
    std::size_t mask_;
    // What the entries answer for, and the entries themselves; the cache forgets even in its
    // const members, where a stale entry must not answer.
    mutable std::uint64_t identity_;
    mutable std::unique_ptr<void, Free> memory_;
    mutable Entry* entries_ = nullptr;  // in memory_, on a cache line's boundary
};

}  // namespace softhyph
