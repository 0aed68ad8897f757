#include "dictionary/Dictionary.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "dictionary/Error.h"
#include "dictionary/Windows1251.h"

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
constexpr std::size_t kPrefixCodes = 0x10000 + 0x100;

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

// The ending pass's pieces of the working word w, of length n.
struct Ending {
    explicit Ending(std::string_view w)
        : less1(FirstChars(w, static_cast<std::int64_t>(w.size()) - 1)),
          last1(w.substr(w.size() - 1)),
          less2(FirstChars(w, static_cast<std::int64_t>(w.size()) - 2)),
          last2(LastTwo(w)) {}
    std::string_view less1, last1, less2, last2;
};

std::string Concat(std::string_view a, std::string_view b) {
    std::string s;
    s.reserve(a.size() + b.size());
    s.append(a).append(b);
    return s;
}

}  // namespace

Dictionary::Dictionary(std::string text) : hyphenList_(std::move(text)) {
    if (hyphenList_.Count() > std::numeric_limits<std::int32_t>::max())
        throw Error("The word list has too many lines.");
    BuildKeys();
    BuildPrefixIndex();
    BuildLookupIndex();
}

void Dictionary::BuildKeys() {
    const std::int64_t count = hyphenList_.Count();
    keyList_.Reserve(static_cast<std::size_t>(count), hyphenList_.Storage().size() + count);
    std::string key;
    for (std::int64_t j = 0; j < count; ++j) {
        key.clear();
        for (const char c : hyphenList_.Line(j))
            if (static_cast<unsigned char>(c) != kSoftHyphen)
                key.push_back(static_cast<char>(cp1251::ToLower(static_cast<unsigned char>(c))));
        if (key.size() < 2)
            key.push_back(' ');
        keyList_.Append(key);
    }
}

void Dictionary::BuildPrefixIndex() {
    std::string_view current = kFirstPrefix;
    int k = 1;
    prefixTable_[1] = current;
    prefixStart_[1] = 0;
    for (std::int64_t j = 0; j < keyList_.Count(); ++j) {
        const std::string_view prefix = PrefixOf(keyList_.Line(j));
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
        prefixTable_[k] = prefix;
        prefixStart_[k] = static_cast<std::int32_t>(j);
    }
    slotCount_ = k;
}

void Dictionary::BuildLookupIndex() {
    // The earliest slot wins when a prefix stands in several, as in a scan from slot 1.
    slotOfPrefix_.assign(kPrefixCodes, 0);
    for (int k = std::min(slotCount_, kSearchedSlots); k >= 1; --k) {
        const std::string& prefix = prefixTable_[k];
        if (!prefix.empty())
            slotOfPrefix_[PrefixCode(prefix)] = static_cast<std::uint16_t>(k);
    }

    // The three ending tests are told apart by key length alone: the first wants a key of
    // length n - 1, the second n - 2, the third n with the word's first n - 2 characters. So
    // one lookup by key and one by key-without-its-last-two-characters find every candidate.
    const auto count = static_cast<std::size_t>(keyList_.Count());
    std::vector<LineIndex::Entry> byKey(count), byStem(count);
    for (std::size_t j = 0; j < count; ++j) {
        const std::uint32_t offset = keyList_.Offset(static_cast<std::int64_t>(j));
        const auto length =
            static_cast<std::uint32_t>(keyList_.Line(static_cast<std::int64_t>(j)).size());
        byKey[j] = {offset, length, true};
        // The third test runs only for words of six or more characters.
        byStem[j] = {offset, length >= 2 ? length - 2 : 0, length >= 6};
    }
    linesByKey_ = LineIndex(keyList_.Storage(), byKey);
    linesByStem_ = LineIndex(keyList_.Storage(), byStem);
}

Dictionary::Range Dictionary::SearchRangeByScan(std::string_view word) const {
    const std::string_view prefix = PrefixOf(word);
    for (int k = 1; k <= kSearchedSlots; ++k)
        if (prefixTable_[k] == prefix)
            return {prefixStart_[k], prefixStart_[k + 1]};
    return {0, 0};
}

Dictionary::Range Dictionary::SearchRange(std::string_view word) const {
    const int k = slotOfPrefix_.empty() ? 0 : slotOfPrefix_[PrefixCode(PrefixOf(word))];
    if (k == 0)
        return {0, 0};
    return {prefixStart_[k], prefixStart_[k + 1]};
}

std::string& Dictionary::HyphenateWordByScan(std::string& word) const {
    if (word.empty())
        return word;
    const char first = word[0];
    std::string w = word;
    FoldFirstLetter(w);
    const Range range = SearchRangeByScan(w);

    bool found = false;
    for (std::int64_t j = range.first; j <= range.last; ++j) {
        if (keyList_.Line(j) == w) {
            w = hyphenList_.Line(j);
            found = true;
            break;
        }
    }

    if (!found && range.last >= range.first) {
        const std::int64_t n = static_cast<std::int64_t>(w.size());
        const std::string original = w;
        const Ending e(original);
        for (std::int64_t j = range.first; j <= range.last; ++j) {
            const std::string_view key = keyList_.Line(j);
            if (e.less1 == key) {
                w = Concat(hyphenList_.Line(j), e.last1);
                break;
            }
            if (e.less2 == key) {
                w = Concat(hyphenList_.Line(j), e.last2);
                break;
            }
            if (n > 5 && e.less2 == FirstChars(key, static_cast<std::int64_t>(key.size()) - 2)) {
                const std::string_view form = hyphenList_.Line(j);
                w = Concat(FirstChars(form, static_cast<std::int64_t>(form.size()) - 2), e.last2);
                break;
            }
        }
    }

    RestoreFirstByte(w, first);
    word = std::move(w);
    return word;
}

std::string& Dictionary::HyphenateWord(std::string& word) const {
    if (word.empty())
        return word;
    // Every search range holds at least one line, so a scan of an empty list reads line 0.
    if (keyList_.Count() == 0)
        throw Error(ListIndexOutOfBounds(0));
    const char first = word[0];
    std::string& w = word;
    FoldFirstLetter(w);
    const Range range = SearchRange(w);
    const std::string_view keys = keyList_.Storage();

    if (const std::int64_t j = linesByKey_.FirstLineIn(keys, w, range.first, range.last); j >= 0) {
        w = hyphenList_.Line(j);
    } else if (range.last >= range.first) {
        const Ending e(w);
        const std::int64_t n = static_cast<std::int64_t>(w.size());
        // A key is never empty, so an empty less1 or less2 matches nothing.
        const std::int64_t byLess1 =
            e.less1.empty() ? -1 : linesByKey_.FirstLineIn(keys, e.less1, range.first, range.last);
        const std::int64_t byLess2 =
            e.less2.empty() ? -1 : linesByKey_.FirstLineIn(keys, e.less2, range.first, range.last);
        const std::int64_t byStem =
            n > 5 ? linesByStem_.FirstLineIn(keys, e.less2, range.first, range.last) : -1;

        // The earliest line wins; on one line the earlier test would (the key lengths differ,
        // so it cannot happen, but the order costs nothing to keep).
        std::int64_t best = -1;
        int test = 0;
        for (const auto& [line, number] : {std::pair{byLess1, 1}, {byLess2, 2}, {byStem, 3}}) {
            if (line >= 0 && (best < 0 || line < best)) {
                best = line;
                test = number;
            }
        }
        if (best >= 0) {
            const std::string_view form = hyphenList_.Line(best);
            std::string result;
            switch (test) {
                case 1:
                    result = Concat(form, e.last1);
                    break;
                case 2:
                    result = Concat(form, e.last2);
                    break;
                default:
                    result = Concat(FirstChars(form, static_cast<std::int64_t>(form.size()) - 2),
                                    e.last2);
                    break;
            }
            w = std::move(result);
        }
    }

    RestoreFirstByte(w, first);
    return word;
}

}  // namespace softhyph
