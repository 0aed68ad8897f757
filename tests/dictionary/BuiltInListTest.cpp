// The built-in word list: every rule of the file format that the dictionary relies on, and the
// shape of the index it gives. Figures of the list (its size, its groups) are not fixed here:
// they follow the word-list sources.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/Windows1251.h"
#include "dictionary/BuiltInWordList.h"
#include "dictionary/Dictionary.h"
#include "dictionary/WordListCheck.h"
#include "tests/support/VisibleText.h"

namespace softhyph {
namespace {

using support::Cp;
using support::Show;

constexpr unsigned char kSoftHyphen = cp1251::kSoftHyphen;

const Dictionary& BuiltIn() {
    return BuiltInDictionary();
}

bool IsCapital(unsigned char c) {
    return c >= 0xC0 && c <= 0xDF;
}
bool IsSmall(unsigned char c) {
    return c >= 0xE0 || c == cp1251::kSmallYo;
}

// The list's alphabetical order: small letters, ё between е and ж, hyphens ignored.
std::string SortKey(std::string_view line) {
    std::string key;
    for (const char ch : line) {
        const unsigned char c = cp1251::ToLower(static_cast<unsigned char>(ch));
        if (c == kSoftHyphen || c == '-')
            continue;
        // Spread а..я by two so that ё fits between е (0xE5) and ж (0xE6).
        const int rank = c == cp1251::kSmallYo ? 2 * (0xE5 - 0xE0) + 1
                         : c >= 0xE0           ? 2 * (c - 0xE0)
                                               : 100 + c;
        key.push_back(static_cast<char>(rank));
    }
    return key;
}

TEST(BuiltInList, IsWindows1251TextWithCrLfLinesAndOneEmptyLastLine) {
    const std::string_view text = BuiltInWordList();
    ASSERT_GE(text.size(), 4u);
    EXPECT_EQ(text.find('\0'), std::string_view::npos);
    EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            ASSERT_EQ(text[i + 1], '\n') << "lone CR at byte " << i;
        }
        if (text[i] == '\n') {
            ASSERT_EQ(text[i - 1], '\r') << "lone LF at byte " << i;
        }
    }
    const StringList& lines = BuiltIn().HyphenList();
    EXPECT_EQ(lines.Line(lines.Count() - 1), "");
    EXPECT_EQ(lines.Text(), text);
}

// The built-in list is one that the checks of a list from outside take as it is.
TEST(BuiltInList, PassesTheChecksOfAListFromOutside) {
    EXPECT_NO_THROW(CheckWordList(BuiltInWordList()));
}

TEST(BuiltInList, HoldsOverAMillionEntries) {
    EXPECT_GT(BuiltIn().HyphenList().Count(), 1'000'000);
}

TEST(BuiltInList, HeadingsStandBeforeTheirLettersEntries) {
    const StringList& lines = BuiltIn().HyphenList();
    const std::string headings = Cp("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЭЮЯ");
    std::string seen;
    EXPECT_EQ(Show(lines.Line(0)), "А");
    for (std::int64_t j = 0; j + 1 < lines.Count(); ++j) {
        const std::string_view line = lines.Line(j);
        if (line.size() != 1)
            continue;
        seen += line;
        const std::string_view next = lines.Line(j + 1);
        ASSERT_FALSE(next.empty()) << "heading " << Show(line) << " ends the list";
        EXPECT_EQ(cp1251::ToLower(static_cast<unsigned char>(next[0])),
                  cp1251::ToLower(static_cast<unsigned char>(line[0])))
            << "heading " << Show(line) << " stands before " << Show(next);
    }
    EXPECT_EQ(Show(seen), Show(headings));
}

TEST(BuiltInList, EntriesAreWordsWithSoftHyphensAtPermittedPlaces) {
    const StringList& lines = BuiltIn().HyphenList();
    for (std::int64_t j = 0; j + 1 < lines.Count(); ++j) {
        const std::string_view line = lines.Line(j);
        if (line.size() == 1)
            continue;  // a heading
        const auto at = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
        const std::string shown = Show(line);
        ASSERT_GE(line.size(), 2u) << "line " << j;
        ASSERT_TRUE(at(0) >= 0xC0) << shown;
        ASSERT_TRUE(at(line.size() - 1) >= 0xC0) << shown;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const unsigned char c = at(i);
            const bool partStart = i == 0 || at(i - 1) == '-';
            if (c == kSoftHyphen) {
                ASSERT_TRUE(i >= 2 && i + 2 < line.size())
                    << shown;  // never first, last or second-to-last
                ASSERT_TRUE(at(i - 1) != kSoftHyphen && at(i + 1) != '-' && at(i - 1) != '-')
                    << shown;
            } else if (c == '-') {
                ASSERT_TRUE(i > 1 && i + 1 < line.size() && at(i - 1) != '-') << shown;
            } else {
                // Capitals only at the start of a hyphen-separated part: no abbreviations.
                ASSERT_TRUE(IsSmall(c) || (IsCapital(c) && partStart)) << shown;
            }
        }
        // The second character is a letter, or the entry could never be found.
        ASSERT_TRUE(at(1) >= 0xC0 || at(1) == cp1251::kSmallYo) << shown;
    }
}

TEST(BuiltInList, IsInAlphabeticalOrderWithoutDuplicateLines) {
    const StringList& lines = BuiltIn().HyphenList();
    std::string previousKey;
    std::string_view previous;
    for (std::int64_t j = 0; j + 1 < lines.Count(); ++j) {
        const std::string_view line = lines.Line(j);
        const std::string key = SortKey(line);
        ASSERT_LE(previousKey, key) << Show(previous) << " before " << Show(line);
        ASSERT_NE(previous, line) << "line " << j << " repeats " << Show(line);
        previousKey = key;
        previous = line;
    }
}

TEST(BuiltInList, IndexFitsTheSearchedSlotsWithEachPrefixInOneRisingSlot) {
    const Dictionary& d = BuiltIn();
    const int last = d.SlotCount();
    // Every letter group lies in slots 1..550, and the empty line's slot closes the last one.
    ASSERT_LE(last, Dictionary::kSearchedSlots + 1);
    EXPECT_EQ(Show(d.PrefixTable(1)), "а ");
    EXPECT_EQ(d.PrefixStart(1), 0);
    EXPECT_EQ(d.PrefixTable(last), " ");
    EXPECT_EQ(d.PrefixStart(last), d.KeyList().Count() - 1);
    std::set<std::string> prefixes;
    for (int k = 1; k <= last; ++k) {
        const std::string prefix(d.PrefixTable(k));
        EXPECT_TRUE(prefixes.insert(prefix).second)
            << "prefix " << Show(prefix) << " stands in two slots";
        if (k > 1) {
            EXPECT_GT(d.PrefixStart(k), d.PrefixStart(k - 1)) << "slot " << k;
            if (prefix.size() == 2) {
                EXPECT_TRUE(prefix[1] != '-' && prefix[1] != ' ') << "slot " << k;
            }
        }
    }
    for (int k = last + 1; k <= Dictionary::kSlots; ++k) {
        EXPECT_EQ(d.PrefixTable(k), "");
        EXPECT_EQ(d.PrefixStart(k), 0);
    }
}

// Each entry comes back with its own breaks: the list holds no two lines with one key and
// different breaks. Entries with a capital after a hyphen (Буэнос-Айрес) are left out: as they
// stand, their capital does not match their key.
TEST(BuiltInList, EveryEntryIsFoundWithItsOwnBreaks) {
    const StringList& lines = BuiltIn().HyphenList();
    std::int64_t wrong = 0;
    std::string first;
    for (std::int64_t j = 0; j + 1 < lines.Count(); ++j) {
        const std::string_view line = lines.Line(j);
        if (line.size() == 1)
            continue;  // a heading
        std::string word;
        bool innerCapital = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const auto c = static_cast<unsigned char>(line[i]);
            innerCapital |= i > 0 && IsCapital(c);
            if (c != kSoftHyphen)
                word.push_back(line[i]);
        }
        if (innerCapital)
            continue;
        if (BuiltIn().HyphenateWord(word) != line && ++wrong == 1)
            first = Show(line) + " gives " + Show(word);
    }
    EXPECT_EQ(wrong, 0) << "first: " << first;
}

}  // namespace
}  // namespace softhyph
