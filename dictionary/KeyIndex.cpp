#include "dictionary/KeyIndex.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "base/Cores.h"
#include "base/Error.h"
#include "base/Windows1251.h"

namespace softhyph {

namespace {

static_assert(sizeof(KeyIndex::Slot) * 8 == 64, "a bucket of slots is one cache line");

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

KeyIndex::KeyIndex(const StringList& hyphenList, const StringList& keyList,
                   const std::vector<Run>& runs) {
    const std::string_view wordList = hyphenList.Storage();
    if (wordList.size() > std::numeric_limits<std::uint32_t>::max())
        throw Error("The word list is too large to be indexed.");
    auto owned = std::make_shared<Owned>();
    std::vector<Table>& tables = owned->tables;
    auto& entries = owned->entries;
    // Each table at most three quarters full, so that a probe for a missing string nearly always
    // finds a free slot within the cache line it begins in.
    std::size_t total = 0;
    tables.reserve(runs.size());
    for (const Run& run : runs) {
        std::size_t strings = 0;
        for (std::int64_t j = run.begin; j < run.end; ++j)
            strings += 1 + (IndexedString(Part::KeyLessTwo, keyList.Line(j)).data() != nullptr);
        // Whole cache lines, so that every bucket is one.
        const auto size =
            static_cast<std::uint32_t>((strings + strings / 3 + kBucket) / kBucket * kBucket);
        if (total + size > std::numeric_limits<std::uint32_t>::max())
            throw Error("The word list is too large to be indexed.");
        tables.push_back({static_cast<std::uint32_t>(total), size});
        total += size;
    }
    entries.assign(total, Slot{});

    const auto fill = [&](std::size_t r) {
        const Table& table = tables[r];
        Slot* const slots = entries.data() + table.offset;
        for (std::int64_t j = runs[r].begin; j < runs[r].end; ++j) {
            const std::string_view key = keyList.Line(j);
            const std::uint32_t offset = hyphenList.Spans()[static_cast<std::size_t>(j)].offset;
            for (const Part part : {Part::WholeKey, Part::KeyLessTwo}) {
                const std::string_view s = IndexedString(part, key);
                if (s.data() == nullptr)
                    continue;
                const std::uint64_t hash = Hash(s);
                const std::uint32_t tag = Tag(hash, part);
                std::size_t at = Home(hash, table);
                // The first line with a string wins; later ones with the same string add nothing.
                bool seen = false;
                for (std::string_view form; slots[at].tag != 0;) {
                    if (slots[at].tag == tag &&
                        Matches(part, wordList, slots[at].offset, s, form)) {
                        seen = true;
                        break;
                    }
                    if (++at == table.size)
                        at = 0;
                }
                if (!seen)
                    slots[at] = {tag, offset};
            }
        }
    };
    // The tables are independent: a few threads fill them, each a share of about the same
    // number of slots; each table's content depends on its run alone, so the result is the same
    // however they are shared out.
    const std::size_t workers =
        std::clamp<std::size_t>(static_cast<std::size_t>(UsableCores()), 1, 4);
    std::vector<std::size_t> firstRun(workers + 1, runs.size());
    firstRun[0] = 0;
    for (std::size_t r = 0, w = 1; r < runs.size() && w < workers; ++r)
        if (tables[r].offset >= total * w / workers)
            firstRun[w++] = r;
    std::vector<std::thread> threads;
    std::exception_ptr failure;
    std::mutex failureMutex;
    for (std::size_t w = 0; w < workers; ++w) {
        const auto work = [&, w] {
            try {
                for (std::size_t r = firstRun[w]; r < firstRun[w + 1]; ++r)
                    fill(r);
            } catch (...) {
                const std::lock_guard lock(failureMutex);
                failure = std::current_exception();
            }
        };
        if (w + 1 == workers)
            work();
        else
            threads.emplace_back(work);
    }
    for (std::thread& thread : threads)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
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

KeyIndex KeyIndex::View(std::span<const Table> tables, std::span<const Slot> entries) {
    KeyIndex index;
    index.tables_ = tables;
    index.slots_ = entries;
    return index;
}

namespace {

// What a byte of a stored form is to its key: the end of the line, a soft hyphen (left out),
// or a character (lowered).
enum class FormByte : unsigned char { Character, SoftHyphen, LineEnd };

constexpr std::array<FormByte, 256> MakeFormBytes() {
    std::array<FormByte, 256> kinds{};
    kinds['\r'] = kinds['\n'] = kinds['\0'] = FormByte::LineEnd;
    kinds[cp1251::kSoftHyphen] = FormByte::SoftHyphen;
    return kinds;
}
constexpr std::array<FormByte, 256> kFormBytes = MakeFormBytes();

// The longest string the quick comparison takes; longer ones are compared byte by byte.
constexpr std::size_t kQuickLongest = 48;

}  // namespace

// The key is the form without its soft hyphens, lowered, with a space after it when that leaves
// less than two characters; the form ends where its line does (CR, LF, NUL or the list's end).
bool KeyIndex::Matches(Part part, std::string_view wordList, std::uint64_t offset,
                       std::string_view s, std::string_view& form) {
    if (offset >= wordList.size() && !(offset == wordList.size() && part == Part::WholeKey))
        return false;
    const char* const begin = wordList.data() + offset;
    const char* const limit = wordList.data() + wordList.size();
    const std::size_t n = s.size();
    // The key's length that matches: a whole key is `s` itself, a key less two two characters
    // longer. Keys of fewer than two characters gain a space, so strings of up to two characters
    // take the comparison byte by byte below, as do long ones.
    if (n >= 3 && n <= kQuickLongest) {
        const std::size_t wanted = part == Part::KeyLessTwo ? n + kDropped : n;
        // Most lines that are not a candidate by their tag (the first line of the next group,
        // which closes a search range) differ in their first two bytes: no need to walk them.
        // A soft hyphen there is left to the walk; a line that ends there is too short to match.
        if (limit - begin >= 2) {
            for (std::size_t i = 0; i < 2; ++i) {
                const auto byte = static_cast<unsigned char>(begin[i]);
                if (byte == cp1251::kSoftHyphen)
                    break;
                if (static_cast<char>(cp1251::ToLower(byte)) != s[i])
                    return false;
            }
        }
        // The form lowered, its soft hyphens overwritten as they go: no branch on what a byte
        // is but the line's end, and the comparison afterwards is one memcmp.
        char key[kQuickLongest + kDropped + 1];
        std::size_t keyLength = 0;
        const char* p = begin;
        for (; p != limit; ++p) {
            const auto byte = static_cast<unsigned char>(*p);
            const FormByte kind = kFormBytes[byte];
            if (kind == FormByte::LineEnd)
                break;
            key[keyLength] = static_cast<char>(cp1251::ToLower(byte));
            keyLength += kind == FormByte::Character;
            if (keyLength > wanted)
                return false;
        }
        if (keyLength != wanted || std::memcmp(key, s.data(), n) != 0)
            return false;
        form = {begin, static_cast<std::size_t>(p - begin)};
        return true;
    }
    const char* p = begin;
    std::size_t keyLength = 0;
    for (; p != limit; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte == '\r' || byte == '\n' || byte == '\0')
            break;
        if (byte == cp1251::kSoftHyphen)
            continue;
        if (keyLength < n && static_cast<char>(cp1251::ToLower(byte)) != s[keyLength])
            return false;
        ++keyLength;
    }
    bool equal;
    if (part == Part::KeyLessTwo)
        equal = keyLength >= kShortestKeyLessTwo && keyLength - kDropped == n;
    else if (keyLength < 2)
        equal = n == keyLength + 1 && s[keyLength] == ' ';
    else
        equal = keyLength == n;
    if (equal)
        form = {begin, static_cast<std::size_t>(p - begin)};
    return equal;
}

namespace {

// For the eight slots of a bucket, one bit each: the slots whose tag is `whole`, those whose
// tag is `lessTwo`, and the free ones.
struct BucketMasks {
    unsigned whole = 0, lessTwo = 0, free = 0;
};

[[gnu::always_inline]] inline BucketMasks MasksOf(const KeyIndex::Slot* bucket, std::uint32_t whole,
                                                  std::uint32_t lessTwo) {
    BucketMasks masks;
#ifdef __SSE2__
    const __m128i wholeTags = _mm_set1_epi32(static_cast<int>(whole));
    const __m128i lessTwoTags = _mm_set1_epi32(static_cast<int>(lessTwo));
    const __m128i freeTags = _mm_setzero_si128();
    for (int pair = 0; pair < 4; ++pair) {
        // Two slots: tag, offset, tag, offset; the tags are lanes 0 and 2.
        const __m128i slots = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bucket) + pair);
        const auto lanes = [&](__m128i tags) {
            const int bits = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(slots, tags)));
            return static_cast<unsigned>((bits & 1) | ((bits >> 1) & 2)) << (2 * pair);
        };
        masks.whole |= lanes(wholeTags);
        masks.lessTwo |= lanes(lessTwoTags);
        masks.free |= lanes(freeTags);
    }
#else
    for (unsigned i = 0; i < 8; ++i) {
        masks.whole |= static_cast<unsigned>(bucket[i].tag == whole) << i;
        masks.lessTwo |= static_cast<unsigned>(bucket[i].tag == lessTwo) << i;
        masks.free |= static_cast<unsigned>(bucket[i].tag == 0) << i;
    }
#endif
    return masks;
}

}  // namespace

// A probe reads whole buckets: of a bucket's slots it takes those before the first free one, and
// goes on to the next bucket only when there is none.
void KeyIndex::Find(std::size_t run, std::string_view s, std::uint64_t hash,
                    std::string_view wordList, Found* wholeKey, Found* keyLessTwo) const {
    const Table& table = tables_[run];
    const std::uint32_t wholeTag = Tag(hash, Part::WholeKey);
    const std::uint32_t lessTwoTag = Tag(hash, Part::KeyLessTwo);
    std::size_t at = Home(hash, table);
    for (std::size_t visited = 0;
         visited < table.size && (wholeKey != nullptr || keyLessTwo != nullptr);
         visited += kBucket) {
        const Slot* const bucket = &slots_[table.offset + at];
        BucketMasks masks = MasksOf(bucket, wholeTag, lessTwoTag);
        // The slots before the first free one; all eight when none is free.
        const unsigned probed = (masks.free & (0u - masks.free)) - 1u;
        masks.whole &= wholeKey != nullptr ? probed : 0u;
        masks.lessTwo &= keyLessTwo != nullptr ? probed : 0u;
        for (unsigned candidates = masks.whole | masks.lessTwo; candidates != 0;
             candidates &= candidates - 1) {
            const unsigned i = static_cast<unsigned>(std::countr_zero(candidates));
            const bool whole = (masks.whole >> i) & 1u;
            Found*& asked = whole ? wholeKey : keyLessTwo;
            if (asked == nullptr)
                continue;
            if (Matches(whole ? Part::WholeKey : Part::KeyLessTwo, wordList, bucket[i].offset, s,
                        asked->form)) {
                asked->offset = bucket[i].offset;
                asked = nullptr;  // at most one line per string and kind in a table
            }
        }
        if (masks.free != 0)
            return;
        at += kBucket;
        if (at == table.size)
            at = 0;
    }
}

}  // namespace softhyph
