#include "dictionary/Dictionary.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <exception>
#include <iterator>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "base/Error.h"
#include "base/Windows1251.h"
#include "dictionary/IndexImage.h"
#include "dictionary/KeyIndex.h"
#include "hyphenation/RussianHyphenation.h"

namespace softhyph {

namespace {

constexpr unsigned char kSoftHyphen = cp1251::kSoftHyphen;
constexpr std::string_view kFirstPrefix = "\xE0 ";  // "а "

// The first m characters of s: empty when m <= 0, all of s when m >= its length.
std::string_view FirstChars(std::string_view s, std::int64_t m) {
    if (m <= 0)
        return {};
    return s.substr(0, static_cast<std::size_t>(m));
}

// The last two characters of s: all of s when it is shorter.
std::string_view LastTwo(std::string_view s) {
    return s.size() < 2 ? s : s.substr(s.size() - 2);
}

// The first two characters of a key or word: all of it when it has one.
std::string_view PrefixOf(std::string_view s) {
    return s.substr(0, 2);
}

// Where a prefix of one or two characters stands in the table of first slots.
std::size_t PrefixCode(std::string_view prefix) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(prefix[i]); };
    return prefix.size() == 1 ? 0x10000 + byte(0) : (std::size_t{byte(0)} << 8) | byte(1);
}

// Only the first letter is lowered for matching: a byte below а gains 0x20, turning А..Я into
// а..я. The rest of the word is matched as it stands.
void FoldFirstLetter(std::string& w) {
    const auto b = static_cast<unsigned char>(w[0]);
    if (b < cp1251::kFirstSmallLetter)
        w[0] = static_cast<char>(b + 0x20);
}

// The result always begins with the word's own first byte. Only the word "\0" can match a key
// whose stored form is empty (its folded form " " is the key of an empty line); it then comes
// back as it was.
void RestoreFirstByte(std::string& w, char first) {
    if (w.empty())
        w.assign(1, first);
    else
        w[0] = first;
}

// The keys are the forms lowered, so a form written with capitals (ГОСТ, in a list of one's own)
// answers a word written in small letters (гост): the word keeps its own letters and takes only
// the form's soft hyphens, so that nothing but soft hyphens changes in a text. `word` is the word
// as it was looked up (its first letter folded); an answer that does not spell it letter for
// letter (the empty form of "\0") is left as it is.
void KeepTheWordsLetters(std::string& answer, std::string_view word) {
    const auto letters =
        static_cast<std::size_t>(std::count_if(answer.begin(), answer.end(), [](char c) {
            return static_cast<unsigned char>(c) != kSoftHyphen;
        }));
    if (letters != word.size())
        return;
    std::size_t at = 0;
    for (char& c : answer) {
        if (static_cast<unsigned char>(c) != kSoftHyphen)
            c = word[at++];
    }
}

// The ending pass's pieces of the working word w, of length n.
struct Ending {
    explicit Ending(std::string_view w)
        : less1(FirstChars(w, static_cast<std::int64_t>(w.size()) - 1)),
          last1(w.substr(w.size() - 1)),
          less2(FirstChars(w, static_cast<std::int64_t>(w.size()) - 2)),
          last2(LastTwo(w)) {}
    std::string_view less1, last1, less2, last2;
};

// The answer for a word from a list form that differs from it in its last one or two letters:
// `formPart`, the form's letters that the word shares, with their soft hyphens, then the word's
// own `ending`, and the word's own first byte. The form's breaks were made for the form, so only
// those that the list's own rules allow in the word as written stay (RulesAllowBreakInWord):
// рас·ту·ше·ва·на gives растушевать рас·ту·ше·вать, not рас·ту·ше·ва·ть. A break at the seam
// that would leave the new letters a syllable without a vowel (со·фо·ра: Со·фо·кл) fails the
// vowel rule, and the seam's own rules take лок·аут's break out of локали. The soft hyphens of the
// word's own ending are its own and stay.
void AssignFromForm(std::string& w, std::string_view formPart, std::string_view ending,
                    char first) {
    w.assign(formPart).append(ending);
    w[0] = first;
    const std::size_t formBytes = formPart.size();
    if (formPart.find(static_cast<char>(kSoftHyphen)) == std::string_view::npos)
        return;
    // The word as written: the answer without the form's soft hyphens.
    char small[64];
    std::string large;
    char* letters = small;
    if (w.size() > sizeof small) {
        large.resize(w.size());
        letters = large.data();
    }
    std::size_t count = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (i >= formBytes || static_cast<unsigned char>(w[i]) != kSoftHyphen)
            letters[count++] = w[i];
    }
    const std::string_view word(letters, count);
    // Where the word's own letters begin: the form's letters, its soft hyphens aside.
    const std::size_t newFrom =
        formBytes - static_cast<std::size_t>(std::count(formPart.begin(), formPart.end(),
                                                        static_cast<char>(kSoftHyphen)));
    std::size_t out = 0;
    std::size_t at = 0;  // letters before w[i]
    for (std::size_t i = 0; i < w.size(); ++i) {
        const bool formBreak = i < formBytes && static_cast<unsigned char>(w[i]) == kSoftHyphen;
        if (formBreak && !RulesAllowBreakInWord(word, at, newFrom))
            continue;
        at += !formBreak;
        w[out++] = w[i];
    }
    w.resize(out);
}

// The keys of a list's lines: soft hyphens out, lowered, a space added when shorter than two.
StringList KeysOf(const StringList& hyphenList) {
    const auto count = static_cast<std::size_t>(hyphenList.Count());
    const std::string_view forms = hyphenList.Storage();
    // A key is never longer than its form plus the space a short one gains.
    std::string keys(forms.size() + count, '\0');
    std::vector<StringList::Span> spans(count);
    char* const begin = keys.data();
    char* out = begin;
    for (std::size_t j = 0; j < count; ++j) {
        const std::string_view form = hyphenList.Line(static_cast<std::int64_t>(j));
        char* const start = out;
        for (const char c : form) {
            const auto byte = static_cast<unsigned char>(c);
            *out = static_cast<char>(cp1251::ToLower(byte));
            out += byte != kSoftHyphen;
        }
        if (out - start < 2)
            *out++ = ' ';
        spans[j] = {static_cast<std::uint32_t>(start - begin),
                    static_cast<std::uint32_t>(out - start)};
    }
    keys.resize(static_cast<std::size_t>(out - begin));
    return StringList(std::move(keys), std::move(spans));
}

}  // namespace

struct Dictionary::Lines {
    // A dictionary read in place cuts its lines on first use, from `wordList_`.
    bool cutOnFirstUse = false;
    std::once_flag cut;
    StringList hyphenList;
    StringList keyList;
};

struct Dictionary::LookupIndex {
    std::span<const std::uint16_t> slotOfPrefix;  // by PrefixCode, kPrefixCodes of them
    std::vector<std::uint16_t> ownSlotOfPrefix;   // behind slotOfPrefix, when built here
    KeyIndex keys;
};

std::uint64_t Dictionary::NewIdentity() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

Dictionary::Dictionary() = default;
Dictionary::Dictionary(const Dictionary&) = default;
Dictionary& Dictionary::operator=(const Dictionary&) = default;
Dictionary::Dictionary(Dictionary&&) noexcept = default;
Dictionary& Dictionary::operator=(Dictionary&&) noexcept = default;
Dictionary::~Dictionary() = default;

Dictionary::Dictionary(std::string text) : lines_(std::make_shared<Lines>()) {
    lines_->hyphenList = StringList(std::move(text));
    const StringList& hyphenList = lines_->hyphenList;
    if (hyphenList.Count() > std::numeric_limits<std::int32_t>::max())
        throw Error("The word list has too many lines.");
    wordList_ = hyphenList.Storage();
    lineCount_ = hyphenList.Count();
    lines_->keyList = KeysOf(hyphenList);
    auto tables = std::make_shared<Tables>();
    prefixTable_ = tables->prefixTable;
    prefixStart_ = tables->prefixStart;
    prefixStartOffset_ = tables->prefixStartOffset;
    BuildPrefixIndex(*tables);
    tables_ = std::move(tables);
    BuildLookupIndex();
}

const Dictionary::Lines& Dictionary::LinesOf() const {
    static const Lines none;
    if (lines_ == nullptr)
        return none;
    if (lines_->cutOnFirstUse) {
        std::call_once(lines_->cut, [&] {
            lines_->hyphenList = StringList::Cut(wordList_);
            lines_->keyList = KeysOf(lines_->hyphenList);
        });
    }
    return *lines_;
}

const StringList& Dictionary::HyphenList() const {
    return LinesOf().hyphenList;
}

const StringList& Dictionary::KeyList() const {
    return LinesOf().keyList;
}

std::string_view Dictionary::PrefixTable(int slot) const {
    if (slot < 0 || slot > kSlots)
        throw std::out_of_range("prefix slot " + std::to_string(slot));
    return prefixTable_.empty() ? std::string_view() : prefixTable_[slot].View();
}

std::int32_t Dictionary::PrefixStart(int slot) const {
    if (slot < 0 || slot > kSlots)
        throw std::out_of_range("prefix slot " + std::to_string(slot));
    return prefixStart_.empty() ? 0 : prefixStart_[slot];
}

void Dictionary::BuildPrefixIndex(Tables& tables) {
    const StringList& keyList = lines_->keyList;
    const auto set = [&](int k, std::string_view prefix, std::int32_t start) {
        Prefix& slot = tables.prefixTable[k];
        slot.length = static_cast<std::uint8_t>(prefix.size());
        std::copy(prefix.begin(), prefix.end(), slot.bytes);
        tables.prefixStart[k] = start;
    };
    std::string_view current = kFirstPrefix;
    int k = 1;
    set(1, current, 0);
    for (std::int64_t j = 0; j < keyList.Count(); ++j) {
        const std::string_view prefix = PrefixOf(keyList.Line(j));
        if (prefix == current)
            continue;
        // A prefix such as "в-" or "б " (a heading) opens no group: its line stays in the group
        // before.
        if (prefix.size() == 2 && (prefix[1] == '-' || prefix[1] == ' '))
            continue;
        if (k == kSlots)
            throw Error("The word list opens more than " + std::to_string(kSlots) +
                        " prefix groups, more than the dictionary can index.");
        current = prefix;
        ++k;
        set(k, prefix, static_cast<std::int32_t>(j));
    }
    slotCount_ = k;
    // Line 0 of an empty list stands nowhere; no lookup reads it (the lookup throws first).
    const std::span<const StringList::Span> spans = lines_->hyphenList.Spans();
    for (int slot = 0; slot <= kSlots; ++slot) {
        const auto line = static_cast<std::size_t>(tables.prefixStart[slot]);
        tables.prefixStartOffset[slot] = line < spans.size() ? spans[line].offset : 0;
    }
}

void Dictionary::BuildLookupIndex() {
    auto index = std::make_shared<LookupIndex>();
    std::vector<std::uint16_t>& slotOfPrefix = index->ownSlotOfPrefix;
    // The earliest slot wins when a prefix stands in several, as in a scan from slot 1.
    slotOfPrefix.assign(kPrefixCodes, 0);
    for (int k = std::min(slotCount_, kSearchedSlots); k >= 1; --k) {
        const std::string_view prefix = prefixTable_[k].View();
        if (!prefix.empty())
            slotOfPrefix[PrefixCode(prefix)] = static_cast<std::uint16_t>(k);
    }
    index->slotOfPrefix = slotOfPrefix;

    // The three ending tests are told apart by key length alone: the first wants a key of
    // length n - 1, the second n - 2, the third n with the word's first n - 2 characters. So
    // the index by key and by key-without-its-last-two-characters finds every candidate. It
    // covers the lines of each searched slot up to the next slot's first line, which closes the
    // search range and is compared on its own.
    std::vector<KeyIndex::Run> runs(kSearchedSlots + 1, KeyIndex::Run{0, 0});
    for (int k = 1; k <= std::min(slotCount_, kSearchedSlots); ++k) {
        if (slotOfPrefix[PrefixCode(prefixTable_[k].View())] == k &&
            prefixStart_[k + 1] > prefixStart_[k])
            runs[k] = {prefixStart_[k], prefixStart_[k + 1]};
    }
    index->keys = KeyIndex(lines_->hyphenList, lines_->keyList, runs);
    index_ = std::move(index);
}

Dictionary::Range Dictionary::SearchRangeByScan(std::string_view word) const {
    const std::string_view prefix = PrefixOf(word);
    for (int k = 1; k <= kSearchedSlots && !prefixTable_.empty(); ++k)
        if (prefixTable_[k].View() == prefix)
            return {prefixStart_[k], prefixStart_[k + 1]};
    return {0, 0};
}

int Dictionary::SlotOf(std::string_view word) const {
    return index_ == nullptr ? 0 : index_->slotOfPrefix[PrefixCode(PrefixOf(word))];
}

// All three strings are hashed first and their slots fetched together: a word that is not in the
// list then waits for memory once, not three times. A word whose prefix no slot holds is compared
// with line 0 alone, and needs no hashes.
Dictionary::Probe Dictionary::StartProbe(std::string_view folded) const {
    Probe probe;
    probe.slot = SlotOf(folded);
    if (probe.slot == 0)
        return probe;
    const Ending e(folded);
    probe.hashOfWord = KeyIndex::Hash(folded);
    probe.hashOfLess1 = KeyIndex::Hash(e.less1);
    probe.hashOfLess2 = KeyIndex::Hash(e.less2);
    index_->keys.Prefetch(probe.slot, probe.hashOfWord);
    index_->keys.Prefetch(probe.slot, probe.hashOfLess1);
    index_->keys.Prefetch(probe.slot, probe.hashOfLess2);
    return probe;
}

std::string& Dictionary::HyphenateWordByScan(std::string& word) const {
    if (word.empty())
        return word;
    const StringList& hyphenList = HyphenList();
    const StringList& keyList = KeyList();
    const char first = word[0];
    std::string w = word;
    FoldFirstLetter(w);
    const std::string asLookedUp = w;
    const Range range = SearchRangeByScan(w);

    bool found = false;
    for (std::int64_t j = range.first; j <= range.last; ++j) {
        if (keyList.Line(j) == w) {
            w = hyphenList.Line(j);
            found = true;
            break;
        }
    }

    if (!found && range.last >= range.first) {
        const std::int64_t n = static_cast<std::int64_t>(w.size());
        const std::string original = w;
        const Ending e(original);
        for (std::int64_t j = range.first; j <= range.last; ++j) {
            const std::string_view key = keyList.Line(j);
            if (e.less1 == key) {
                AssignFromForm(w, hyphenList.Line(j), e.last1, first);
                found = true;
                break;
            }
            if (e.less2 == key) {
                AssignFromForm(w, hyphenList.Line(j), e.last2, first);
                found = true;
                break;
            }
            if (n > 5 && e.less2 == FirstChars(key, static_cast<std::int64_t>(key.size()) - 2)) {
                const std::string_view form = hyphenList.Line(j);
                AssignFromForm(w, FirstChars(form, static_cast<std::int64_t>(form.size()) - 2),
                               e.last2, first);
                found = true;
                break;
            }
        }
    }

    if (found)
        KeepTheWordsLetters(w, asLookedUp);
    RestoreFirstByte(w, first);
    word = std::move(w);
    return word;
}

std::string& Dictionary::HyphenateWord(std::string& word, Match& match) const {
    match = Match::None;
    if (word.empty())
        return word;
    // Every search range holds at least one line, so a scan of an empty list reads line 0.
    if (lineCount_ == 0)
        throw Error(ListIndexOutOfBounds(0));
    const char first = word[0];
    FoldFirstLetter(word);
    return Answer(word, first, match, StartProbe(word));
}

std::string& Dictionary::Answer(std::string& w, char first, Match& match,
                                const Probe& probe) const {
    const int k = probe.slot;
    const Range range = k == 0 ? Range{0, 0} : Range{prefixStart_[k], prefixStart_[k + 1]};
    if (range.last < range.first) {
        RestoreFirstByte(w, first);
        return w;
    }
    // The range's last line (the next slot's first line, or line 0 alone when no slot matched)
    // is outside the slot's index and is compared on its own; line 0 begins at 0.
    const std::uint64_t lastOffset = k == 0 ? 0 : prefixStartOffset_[k + 1];
    // That line opens slot k + 1, so its key begins with the slot's prefix: a string of two or
    // more characters that begins otherwise matches neither its key nor its key less two (which
    // begins as the key does), and is not compared.
    const std::string_view nextPrefix =
        k != 0 && k + 1 <= slotCount_ ? prefixTable_[k + 1].View() : std::string_view{};
    const auto onLastLine = [&](KeyIndex::Part part, std::string_view s, KeyIndex::Found& f) {
        if (f.offset >= 0)
            return;
        if (nextPrefix.size() == 2 && s.size() >= 2 &&
            (s[0] != nextPrefix[0] || s[1] != nextPrefix[1]))
            return;
        if (KeyIndex::Matches(part, wordList_, lastOffset, s, f.form))
            f.offset = static_cast<std::int64_t>(lastOffset);
    };
    constexpr auto kWhole = KeyIndex::Part::WholeKey;
    constexpr auto kLessTwo = KeyIndex::Part::KeyLessTwo;
    const std::int64_t n = static_cast<std::int64_t>(w.size());
    const std::string asLookedUp = w;
    const Ending e(asLookedUp);

    KeyIndex::Found exact;
    if (k != 0)
        index_->keys.Find(k, w, probe.hashOfWord, wordList_, &exact, nullptr);
    onLastLine(kWhole, w, exact);
    if (exact.offset >= 0) {
        w.assign(exact.form);
        match = Match::Exact;
    } else {
        // A key is never empty, so an empty piece matches nothing.
        KeyIndex::Found byTest[3];
        if (!e.less1.empty()) {
            if (k != 0)
                index_->keys.Find(k, e.less1, probe.hashOfLess1, wordList_, &byTest[0], nullptr);
            onLastLine(kWhole, e.less1, byTest[0]);
        }
        if (!e.less2.empty()) {
            if (k != 0)
                index_->keys.Find(k, e.less2, probe.hashOfLess2, wordList_, &byTest[1],
                                  n > 5 ? &byTest[2] : nullptr);
            onLastLine(kWhole, e.less2, byTest[1]);
            if (n > 5)
                onLastLine(kLessTwo, e.less2, byTest[2]);
        }

        // The earliest line wins; on one line the earlier test would, but the key lengths of
        // the three tests differ, so no line passes two.
        int best = -1;
        for (int test = 0; test < 3; ++test) {
            if (byTest[test].offset >= 0 && (best < 0 || byTest[test].offset < byTest[best].offset))
                best = test;
        }
        if (best >= 0) {
            match = Match::ByEnding;
            // The word's own ending, at most two bytes, outlives the reuse of w.
            const std::string ending(best == 0 ? e.last1 : e.last2);
            std::string_view form = byTest[best].form;
            if (best == 2)
                form = FirstChars(form, static_cast<std::int64_t>(form.size()) - 2);
            AssignFromForm(w, form, ending, first);
        }
    }

    if (match != Match::None)
        KeepTheWordsLetters(w, asLookedUp);
    RestoreFirstByte(w, first);
    return w;
}
// ---- The index image (IndexImage.h).

namespace {

template <typename T>
std::string_view BytesOf(std::span<const T> items) {
    static_assert(std::is_trivially_copyable_v<T>);
    return {reinterpret_cast<const char*>(items.data()), items.size_bytes()};
}

[[noreturn]] void Refuse(const std::string& why) {
    throw Error("the index image does not fit its word list (" + why + ")");
}

}  // namespace

std::string Dictionary::IndexImage() const {
    static_assert(sizeof(Prefix) == 3 && std::is_trivially_copyable_v<Prefix>);
    IndexImageHeader header{};
    std::memcpy(header.magic, IndexImageHeader::kMagic, sizeof header.magic);
    header.slotBytes = sizeof(KeyIndex::Slot);
    header.slotCount = slotCount_;
    header.wordListSize = wordList_.size();
    header.lineCount = lineCount_;

    std::string image(sizeof header, '\0');
    const auto add = [&](ImageSection section, std::string_view bytes) {
        image.resize((image.size() + IndexImageHeader::kAlignment - 1) /
                         IndexImageHeader::kAlignment * IndexImageHeader::kAlignment,
                     '\0');
        header.sections[static_cast<int>(section)] = {image.size(), bytes.size()};
        image.append(bytes);
    };
    add(ImageSection::PrefixTable, BytesOf(prefixTable_));
    add(ImageSection::PrefixStart, BytesOf(prefixStart_));
    add(ImageSection::PrefixStartOffset, BytesOf(prefixStartOffset_));
    const LookupIndex empty;
    const LookupIndex& index = index_ ? *index_ : empty;
    add(ImageSection::SlotOfPrefix, BytesOf(index.slotOfPrefix));
    add(ImageSection::KeyTables, BytesOf(index.keys.Tables()));
    add(ImageSection::KeySlots, BytesOf(index.keys.Slots()));
    std::memcpy(image.data(), &header, sizeof header);
    return image;
}

std::string ReversedByteOrder(std::string_view image, bool native) {
    static_assert(sizeof(IndexImageHeader) == 128);
    std::string out(image);
    if (out.size() < sizeof(IndexImageHeader))
        return out;
    const auto reverse = [&out](std::uint64_t at, std::uint64_t width) {
        std::reverse(out.begin() + static_cast<std::ptrdiff_t>(at),
                     out.begin() + static_cast<std::ptrdiff_t>(at + width));
    };
    const auto reverseHeader = [&] {
        reverse(offsetof(IndexImageHeader, slotBytes), 4);
        reverse(offsetof(IndexImageHeader, slotCount), 4);
        reverse(offsetof(IndexImageHeader, wordListSize), 8);
        reverse(offsetof(IndexImageHeader, lineCount), 8);
        for (std::size_t i = 0; i < 2 * static_cast<std::size_t>(ImageSection::Count); ++i)
            reverse(offsetof(IndexImageHeader, sections) + 8 * i, 8);
    };
    IndexImageHeader header;
    if (!native)
        reverseHeader();
    std::memcpy(&header, out.data(), sizeof header);
    if (native)
        reverseHeader();
    // The width of each section's numbers: PrefixTable's are characters and lengths.
    constexpr std::uint64_t kWidth[] = {1, 4, 4, 2, 4, 4};
    static_assert(std::size(kWidth) == static_cast<std::size_t>(ImageSection::Count));
    for (int i = 0; i < static_cast<int>(ImageSection::Count); ++i) {
        const IndexImageHeader::Section s = header.sections[i];
        if (kWidth[i] == 1 || s.offset > out.size() || s.size > out.size() - s.offset)
            continue;
        for (std::uint64_t at = s.offset; at + kWidth[i] <= s.offset + s.size; at += kWidth[i])
            reverse(at, kWidth[i]);
    }
    return out;
}

Dictionary Dictionary::InPlace(std::string_view wordList, std::string_view image) {
    IndexImageHeader header;
    if (image.size() < sizeof header)
        Refuse("too short");
    if (reinterpret_cast<std::uintptr_t>(image.data()) % alignof(std::uint64_t) != 0)
        Refuse("misaligned");
    std::memcpy(&header, image.data(), sizeof header);
    if (std::memcmp(header.magic, IndexImageHeader::kMagic, sizeof header.magic) != 0 ||
        header.slotBytes != sizeof(KeyIndex::Slot))
        Refuse("another layout");
    if (header.wordListSize != wordList.size())
        Refuse("another word list");

    const auto section = [&]<typename T>(ImageSection which, std::size_t count = 0) {
        const IndexImageHeader::Section& s = header.sections[static_cast<int>(which)];
        if (s.offset > image.size() || s.size > image.size() - s.offset ||
            s.size % sizeof(T) != 0 || s.offset % alignof(T) != 0 ||
            (count != 0 && s.size / sizeof(T) != count))
            Refuse("a damaged section");
        return std::span<const T>(reinterpret_cast<const T*>(image.data() + s.offset),
                                  s.size / sizeof(T));
    };

    Dictionary d;
    d.lines_ = std::make_shared<Lines>();
    d.lines_->cutOnFirstUse = true;
    d.wordList_ = wordList;
    if (header.lineCount < 0 || header.lineCount > std::numeric_limits<std::int32_t>::max())
        Refuse("a damaged header");
    d.lineCount_ = header.lineCount;
    d.prefixTable_ = section.operator()<Prefix>(ImageSection::PrefixTable, kSlots + 1);
    d.prefixStart_ = section.operator()<std::int32_t>(ImageSection::PrefixStart, kSlots + 1);
    d.prefixStartOffset_ =
        section.operator()<std::uint32_t>(ImageSection::PrefixStartOffset, kSlots + 1);
    if (header.slotCount < 1 || header.slotCount > kSlots)
        Refuse("a damaged section");
    for (int k = 0; k <= kSlots; ++k) {
        if (d.prefixStart_[k] < 0 || d.prefixStart_[k] >= std::max<std::int64_t>(d.lineCount_, 1) ||
            d.prefixStartOffset_[k] > wordList.size())
            Refuse("a damaged section");
    }
    d.slotCount_ = header.slotCount;
    auto index = std::make_shared<LookupIndex>();
    index->slotOfPrefix =
        section.operator()<std::uint16_t>(ImageSection::SlotOfPrefix, kPrefixCodes);
    index->keys = KeyIndex::View(section.operator()<KeyIndex::Table>(ImageSection::KeyTables),
                                 section.operator()<KeyIndex::Slot>(ImageSection::KeySlots));
    if (index->keys.Tables().size() != kSearchedSlots + 1 || !index->keys.TablesFit())
        Refuse("a damaged section");
    for (const std::uint16_t slot : index->slotOfPrefix) {
        if (slot > std::min(d.slotCount_, kSearchedSlots))
            Refuse("a damaged section");
    }
    d.index_ = std::move(index);
    return d;
}

}  // namespace softhyph
