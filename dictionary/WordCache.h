#pragma once

// The answers of the words one thread looked up last, kept beside a dictionary: running text
// repeats itself (a few thousand word forms make up most of any Russian prose), and a repeated
// word is answered from here with a few comparisons instead of a lookup in the index.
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
// dictionary answered for it: a fingerprint never decides.
//
// A word's hash picks one line of 64 bytes, which holds as many entries as fit, packed, the one
// used last first: asking for a word moves its entry to the front, and a new entry pushes the
// last ones out. An answer that is the word with soft hyphens put in (nearly all are) is kept
// as one bit for each letter, a soft hyphen after it, so an entry of a word of n letters takes
// 1 + ⌈n/8⌉ + n bytes: about six words of running text share a line. Any other answer is kept
// as it stands, beside the word. A word whose entry does not fit in a line is looked up every
// time. The cache's memory is taken from the system as zero pages, so only the pages of the lines
// used become resident.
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
#include <vector>

#include "dictionary/Dictionary.h"

namespace softhyph {

class WordCache {
  public:
    // 256 KiB a thread. On real prose (bench_dictionary's prose stream, its hit_rate) the cache
    // answers 95 % of the words; in the pass over 40 MB of prose, 97 % at one job and 92 % at
    // fifteen, where each thread sees a part of the text. Twice the lines answer 1 % more at one
    // job, and cost a fifteen-job pass 4 MiB more.
    static constexpr std::size_t kDefaultLines = 4096;
    // The longest word the cache keeps.
    static constexpr std::size_t kLongestWord = 63;

    // `lines` is rounded up to a power of two, at least 1.
    explicit WordCache(const Dictionary& dictionary, std::size_t lines = kDefaultLines);

    // Dictionary::HyphenateWord's answer, from the cache when the word's line holds it, else
    // from the dictionary, then kept.
    std::string& HyphenateWord(std::string& word, bool& found);
    std::string& HyphenateWord(std::string& word) {
        bool found;
        return HyphenateWord(word, found);
    }

    // The same answer as places, for a caller that puts the soft hyphens into a copy of its own
    // (the word in another encoding): true when the answer is `word` with soft hyphens put in,
    // with bit i of `after` set where one follows byte i; false when it is more than that, or the
    // word is empty or longer than 63 bytes. `word` stays as it is either way.
    //
    //   cache.HyphensAfter("книгами", after)  ->  true, after 0b100100 (кни·га·ми)
    bool HyphensAfter(std::string_view word, std::uint64_t& after);

    // What the cache holds for `word`, for the tests and the benchmarks: whether it has an
    // entry, and its answer and `found` there; the cache itself does not change.
    bool Holds(std::string_view word, std::string* answer = nullptr, bool* found = nullptr) const;

  private:
    static constexpr std::size_t kLineBytes = 64;
    struct alignas(kLineBytes) Line {
        // Entries one after the other from the first byte, up to a zero byte or the line's end.
        unsigned char bytes[kLineBytes];
    };
    struct Free {
        void operator()(void* memory) const { std::free(memory); }
    };

    // The line for `folded`, the word with its first letter folded.
    Line& LineOf(std::string_view folded) const;
    // Every line empty, when the dictionary is not the one the entries were kept for.
    void ForgetAnotherDictionary() const;

    const Dictionary& dictionary_;
    std::size_t mask_;
    // What the entries answer for, and the lines themselves; the cache forgets even in its
    // const members, where a stale entry must not answer.
    mutable std::uint64_t identity_;
    mutable std::unique_ptr<void, Free> memory_;
    mutable Line* lines_ = nullptr;  // in memory_, on a cache line's boundary
    // The pages of memory_ written so far, a bit each from the one at firstPage_ (its address
    // over the page size).
    mutable std::uintptr_t firstPage_ = 0;
    mutable std::vector<std::uint64_t> writtenPages_;
    std::string answer_;  // HyphensAfter's lookup
};

}  // namespace softhyph
