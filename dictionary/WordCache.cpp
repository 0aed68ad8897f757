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

WordCache::WordCache(const Dictionary& dictionary, std::size_t entries)
    : dictionary_(dictionary),
      mask_(std::bit_ceil(std::max<std::size_t>(entries, 1)) - 1),
      identity_(dictionary.Identity() - 1) {
    static_assert(sizeof(Entry) == 64);
    ForgetAnotherDictionary();
}

void WordCache::ForgetAnotherDictionary() const {
    if (identity_ == dictionary_.Identity())
        return;
    // Zeroed pages straight from the system (calloc maps large blocks), each written once here.
    // A page that a lookup reads first is the system's shared zero page, and the entry written
    // next copies it, and every core that runs one of the process's threads flushes its address
    // cache (TLB): with many jobs on a virtual machine, a third of the pass's time went there. One
    // entry more, for the first to begin on a cache line.
    const std::size_t bytes = (mask_ + 2) * sizeof(Entry);
    std::unique_ptr<void, Free> memory(std::calloc(mask_ + 2, sizeof(Entry)));
    if (memory == nullptr)
        throw std::bad_alloc();
    for (std::size_t at = 0; at < bytes; at += kPageBytes)
        static_cast<volatile char*>(memory.get())[at] = 0;
    memory_ = std::move(memory);
    const auto address = reinterpret_cast<std::uintptr_t>(memory_.get());
    const std::uintptr_t line = alignof(Entry);
    entries_ = reinterpret_cast<Entry*>((address + line - 1) / line * line);
    identity_ = dictionary_.Identity();
}

WordCache::Entry& WordCache::EntryOf(std::string_view folded) const {
    return entries_[KeyIndex::Hash(folded) & mask_];
}

bool WordCache::Holds(const Entry& entry, std::string_view folded) {
    return entry.wordLength == folded.size() &&
           std::memcmp(entry.bytes, folded.data(), folded.size()) == 0;
}

std::string& WordCache::HyphenateWord(std::string& word, bool& found) {
    ForgetAnotherDictionary();
    if (word.empty() || word.size() >= kLongest)
        return dictionary_.HyphenateWord(word, found);
    char buffer[kLongest];
    const std::string_view folded = Folded(word, buffer);
    Entry& entry = EntryOf(folded);
    const char first = word[0];
    if (Holds(entry, folded)) {
        word.assign(entry.bytes + entry.wordLength, entry.answerLength);
        word[0] = first;
        found = entry.found != 0;
        return word;
    }
    dictionary_.HyphenateWord(word, found);
    // The answer always begins with the word's own first byte; the rest depends on the folded
    // word alone.
    if (folded.size() + word.size() <= kLongest) {
        entry.wordLength = static_cast<std::uint8_t>(folded.size());
        entry.answerLength = static_cast<std::uint8_t>(word.size());
        entry.found = found ? 1 : 0;
        std::memcpy(entry.bytes, folded.data(), folded.size());
        std::memcpy(entry.bytes + folded.size(), word.data(), word.size());
    }
    return word;
}

bool WordCache::Holds(std::string_view word, std::string* answer, bool* found) const {
    ForgetAnotherDictionary();
    if (word.empty() || word.size() >= kLongest)
        return false;
    char buffer[kLongest];
    const std::string_view folded = Folded(word, buffer);
    const Entry& entry = EntryOf(folded);
    if (entry.wordLength != folded.size() ||
        std::memcmp(entry.bytes, folded.data(), folded.size()) != 0)
        return false;
    if (answer != nullptr) {
        answer->assign(entry.bytes + entry.wordLength, entry.answerLength);
        (*answer)[0] = word[0];
    }
    if (found != nullptr)
        *found = entry.found != 0;
    return true;
}

}  // namespace softhyph
