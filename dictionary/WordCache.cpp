#include "dictionary/WordCache.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "base/Windows1251.h"
#include "dictionary/KeyIndex.h"

namespace softhyph {

namespace {

// The smallest page there is on the machines the program runs on.
constexpr std::size_t kPageBytes = 4096;
constexpr std::size_t kLineBytes = 64;

// An entry's first byte: the folded word's length (1..63, 0 ends the line's entries), whether
// the dictionary found the word, and whether the answer is kept as it stands. Then, for an
// answer kept as soft hyphens, one bit a letter (bit i of byte i / 8: a soft hyphen after letter
// i) and the folded word; for one kept as it stands, the answer's length, the folded word and the
// answer.
constexpr unsigned kLengthBits = 0x3F;
constexpr unsigned kFoundBit = 0x40;
constexpr unsigned kAsItStandsBit = 0x80;
static_assert(WordCache::kLongestWord == kLengthBits);

constexpr std::size_t MaskBytes(std::size_t letters) {
    return (letters + 7) / 8;
}

std::size_t EntryBytes(const unsigned char* entry) {
    const std::size_t letters = entry[0] & kLengthBits;
    return (entry[0] & kAsItStandsBit) != 0 ? 2 + letters + entry[1]
                                            : 1 + MaskBytes(letters) + letters;
}

const unsigned char* EntryWord(const unsigned char* entry) {
    const std::size_t letters = entry[0] & kLengthBits;
    return entry + ((entry[0] & kAsItStandsBit) != 0 ? 2 : 1 + MaskBytes(letters));
}

// Where the entry of `folded` begins in `line`, or kLineBytes when the line has none.
std::size_t FindEntry(const unsigned char* line, std::string_view folded) {
    std::size_t at = 0;
    while (at < kLineBytes && line[at] != 0) {
        if ((line[at] & kLengthBits) == folded.size() &&
            std::memcmp(EntryWord(line + at), folded.data(), folded.size()) == 0)
            return at;
        at += EntryBytes(line + at);
    }
    return kLineBytes;
}

// The entry's answer for `word`, a word whose folded form the entry holds, in `word`.
void AnswerFromEntry(const unsigned char* entry, std::string& word, bool& found) {
    found = (entry[0] & kFoundBit) != 0;
    const std::size_t letters = entry[0] & kLengthBits;
    const char first = word[0];
    if ((entry[0] & kAsItStandsBit) != 0) {
        word.assign(reinterpret_cast<const char*>(EntryWord(entry)) + letters, entry[1]);
        word[0] = first;
        return;
    }
    const unsigned char* mask = entry + 1;
    std::size_t hyphens = 0;
    for (std::size_t b = 0; b < MaskBytes(letters); ++b)
        hyphens += static_cast<std::size_t>(std::popcount(mask[b]));
    if (hyphens == 0)
        return;
    // From the end, so that each letter moves once, over the soft hyphens put in before it.
    word.resize(letters + hyphens);
    std::size_t to = letters + hyphens;
    for (std::size_t i = letters; i-- > 0 && to > i + 1;) {
        if ((mask[i / 8] >> (i % 8) & 1) != 0)
            word[--to] = static_cast<char>(cp1251::kSoftHyphen);
        word[--to] = word[i];
    }
}

// Whether `answer` is the asking word (`folded` with its own first byte `first`) with soft
// hyphens after some of its letters, one at most after each, none before the first; if so, bit
// i of `mask` (MaskBytes of the word's length) is set where one follows letter i.
bool HyphenMask(std::string_view folded, char first, std::string_view answer, unsigned char* mask) {
    const std::size_t letters = folded.size();
    std::memset(mask, 0, MaskBytes(letters));
    std::size_t j = 0;
    for (const char c : answer) {
        if (j < letters && c == (j == 0 ? first : folded[j])) {
            ++j;
        } else if (c == static_cast<char>(cp1251::kSoftHyphen) && j > 0 &&
                   (mask[(j - 1) / 8] >> ((j - 1) % 8) & 1) == 0) {
            mask[(j - 1) / 8] |= static_cast<unsigned char>(1u << ((j - 1) % 8));
        } else {
            return false;
        }
    }
    return j == letters;
}

// The entry for `folded` (the asking word with its first letter folded; `first` is its own first
// byte) and the dictionary's `answer`, in `entry`; its size, or 0 when it does not fit in a line.
std::size_t MakeEntry(std::string_view folded, char first, std::string_view answer, bool found,
                      unsigned char* entry) {
    const std::size_t letters = folded.size();
    const unsigned char head = static_cast<unsigned char>(letters | (found ? kFoundBit : 0));
    const std::size_t maskBytes = MaskBytes(letters);
    if (1 + maskBytes + letters <= kLineBytes && HyphenMask(folded, first, answer, entry + 1)) {
        entry[0] = head;
        std::memcpy(entry + 1 + maskBytes, folded.data(), letters);
        return 1 + maskBytes + letters;
    }
    const std::size_t bytes = 2 + letters + answer.size();
    if (bytes > kLineBytes)
        return 0;
    entry[0] = static_cast<unsigned char>(head | kAsItStandsBit);
    entry[1] = static_cast<unsigned char>(answer.size());
    std::memcpy(entry + 2, folded.data(), letters);
    std::memcpy(entry + 2 + letters, answer.data(), answer.size());
    return bytes;
}

// The soft hyphens of an entry kept as them, as HyphensAfter gives them; false for an entry
// kept as it stands.
bool HyphensOfEntry(const unsigned char* entry, std::uint64_t& after) {
    if ((entry[0] & kAsItStandsBit) != 0)
        return false;
    after = 0;
    std::memcpy(&after, entry + 1, MaskBytes(entry[0] & kLengthBits));
    return true;
}

// The entry at `at` of `line` moved to its front, so that the ones pushed out are the least used.
void MoveToFront(unsigned char* line, std::size_t at) {
    if (at == 0)
        return;
    unsigned char entry[kLineBytes];
    const std::size_t bytes = EntryBytes(line + at);
    std::memcpy(entry, line + at, bytes);
    std::memmove(line + bytes, line, at);
    std::memcpy(line, entry, bytes);
}

// A new entry of `bytes` bytes put in front of `line`, pushing out the last ones it has no room
// for.
void PutInFront(unsigned char* line, const unsigned char* entry, std::size_t bytes) {
    std::size_t kept = 0;
    while (kept < kLineBytes && line[kept] != 0) {
        const std::size_t next = kept + EntryBytes(line + kept);
        if (next + bytes > kLineBytes)
            break;
        kept = next;
    }
    std::memmove(line + bytes, line, kept);
    std::memcpy(line, entry, bytes);
    if (bytes + kept < kLineBytes)
        line[bytes + kept] = 0;
}

// The word with its first letter folded as the lookup folds it, in `buffer`; the word must be
// non-empty and fit.
std::string_view Folded(std::string_view word, char* buffer) {
    std::memcpy(buffer, word.data(), word.size());
    const auto b = static_cast<unsigned char>(buffer[0]);
    if (b < cp1251::kFirstSmallLetter)
        buffer[0] = static_cast<char>(b + 0x20);
    return {buffer, word.size()};
}

}  // namespace

WordCache::WordCache(const Dictionary& dictionary, std::size_t lines)
    : dictionary_(dictionary),
      mask_(std::bit_ceil(std::max<std::size_t>(lines, 1)) - 1),
      identity_(dictionary.Identity() - 1) {
    static_assert(sizeof(Line) == kLineBytes);
    ForgetAnotherDictionary();
}

void WordCache::ForgetAnotherDictionary() const {
    if (identity_ == dictionary_.Identity())
        return;
    // Zeroed pages straight from the system (calloc maps large blocks), made resident only as
    // lines are used: a short text touches a page or two. One line more, for the first to begin
    // on a cache line.
    std::unique_ptr<void, Free> memory(std::calloc(mask_ + 2, sizeof(Line)));
    if (memory == nullptr)
        throw std::bad_alloc();
    memory_ = std::move(memory);
    const auto address = reinterpret_cast<std::uintptr_t>(memory_.get());
    const std::uintptr_t line = alignof(Line);
    lines_ = reinterpret_cast<Line*>((address + line - 1) / line * line);
    firstPage_ = address / kPageBytes;
    const std::size_t pages = (address + (mask_ + 2) * sizeof(Line)) / kPageBytes - firstPage_ + 1;
    writtenPages_.assign((pages + 63) / 64, 0);
    identity_ = dictionary_.Identity();
}

WordCache::Line& WordCache::LineOf(std::string_view folded) const {
    Line& line = lines_[KeyIndex::Hash(folded) & mask_];
    // A page is written before it is first read: one that a lookup read first would be the
    // system's shared zero page, and the entry written next would copy it, each core that runs
    // one of the process's threads flushing its address cache (TLB) for it (with many jobs on a
    // virtual machine, a third of the pass's time went there). A page not written yet is all
    // zero, so the zero written changes nothing.
    const std::size_t page = reinterpret_cast<std::uintptr_t>(&line) / kPageBytes - firstPage_;
    std::uint64_t& written = writtenPages_[page / 64];
    if ((written >> (page % 64) & 1) == 0) {
        static_cast<volatile unsigned char*>(line.bytes)[0] = 0;
        written |= std::uint64_t{1} << (page % 64);
    }
    return line;
}

std::string& WordCache::HyphenateWord(std::string& word, bool& found) {
    ForgetAnotherDictionary();
    if (word.empty() || word.size() > kLongestWord)
        return dictionary_.HyphenateWord(word, found);
    char buffer[kLongestWord];
    const std::string_view folded = Folded(word, buffer);
    unsigned char* line = LineOf(folded).bytes;
    const std::size_t at = FindEntry(line, folded);
    if (at != kLineBytes) {
        AnswerFromEntry(line + at, word, found);
        MoveToFront(line, at);
        return word;
    }
    const char first = word[0];
    dictionary_.HyphenateWord(word, found);
    unsigned char entry[kLineBytes];
    if (const std::size_t bytes = MakeEntry(folded, first, word, found, entry))
        PutInFront(line, entry, bytes);
    return word;
}

bool WordCache::HyphensAfter(std::string_view word, std::uint64_t& after) {
    ForgetAnotherDictionary();
    if (word.empty() || word.size() > kLongestWord)
        return false;
    char buffer[kLongestWord];
    const std::string_view folded = Folded(word, buffer);
    unsigned char* line = LineOf(folded).bytes;
    const std::size_t at = FindEntry(line, folded);
    if (at != kLineBytes) {
        const bool hyphens = HyphensOfEntry(line + at, after);
        MoveToFront(line, at);
        return hyphens;
    }
    answer_.assign(word);
    bool found = false;
    dictionary_.HyphenateWord(answer_, found);
    unsigned char entry[kLineBytes];
    if (const std::size_t bytes = MakeEntry(folded, word[0], answer_, found, entry)) {
        PutInFront(line, entry, bytes);
        return HyphensOfEntry(entry, after);
    }
    unsigned char mask[MaskBytes(kLongestWord)];
    if (!HyphenMask(folded, word[0], answer_, mask))
        return false;
    after = 0;
    std::memcpy(&after, mask, MaskBytes(word.size()));
    return true;
}

bool WordCache::Holds(std::string_view word, std::string* answer, bool* found) const {
    ForgetAnotherDictionary();
    if (word.empty() || word.size() > kLongestWord)
        return false;
    char buffer[kLongestWord];
    const std::string_view folded = Folded(word, buffer);
    const unsigned char* line = LineOf(folded).bytes;
    const std::size_t at = FindEntry(line, folded);
    if (at == kLineBytes)
        return false;
    std::string kept(word);
    bool keptFound;
    AnswerFromEntry(line + at, kept, keptFound);
    if (answer != nullptr)
        *answer = std::move(kept);
    if (found != nullptr)
        *found = keptFound;
    return true;
}

}  // namespace softhyph
