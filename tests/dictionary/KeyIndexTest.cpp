// The lookup index's answers to each string, with the fingerprint a probe brings: a fingerprint
// only finds the slot, and the string is always checked against the line's real key.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/Dictionary.h"
#include "dictionary/KeyIndex.h"
#include "tests/support/VisibleText.h"

namespace softhyph {
namespace {

using support::Cp;
using support::WordListText;

const Dictionary& Lines() {
    static const Dictionary dictionary(WordListText({
        "А",        // 0  key "а "
        "кот",      // 1
        "дом",      // 2
        "кот",      // 3  the same key again: line 1 stays the first
        "кот·лет",  // 4  key less two: "котл"
        "Мос·ква",  // 5  key "москва", less two "моск"
        "Б",        // 6  key "б "
        "",         // 7  key " "
    }));
    return dictionary;
}

// One run over every line.
const KeyIndex& Index() {
    static const KeyIndex index(Lines().HyphenList(), Lines().KeyList(), {{0, 8}});
    return index;
}

struct Case {
    const char* name;
    const char* string;         // asked, as UTF-8 shown
    const char* fingerprintOf;  // the string whose hash the probe brings
    std::optional<int> wholeKeyLine;
    std::optional<int> keyLessTwoLine;
};

TEST(KeyIndex, FindsTheFirstLineOfAStringAndNothingForABorrowedFingerprint) {
    const Case cases[] = {
        {"a key", "кот", "кот", 1, std::nullopt},
        {"another string with a key's fingerprint", "кит", "кот", std::nullopt, std::nullopt},
        {"a key's first letters with its fingerprint", "ко", "кот", std::nullopt, std::nullopt},
        {"a key with a letter more and its fingerprint", "кота", "кот", std::nullopt, std::nullopt},
        {"a key without its last two", "котл", "котл", std::nullopt, 4},
        {"another string with that fingerprint", "котм", "котл", std::nullopt, std::nullopt},
        {"a key whose form has a capital and soft hyphens", "москва", "москва", 5, std::nullopt},
        {"the same with a capital asked", "Москва", "москва", std::nullopt, std::nullopt},
        {"a key less two of a capitalised form", "моск", "моск", std::nullopt, 5},
        {"a heading's key with its space", "б ", "б ", 6, std::nullopt},
        {"a heading's letter alone", "б", "б ", std::nullopt, std::nullopt},
        {"the empty line's key", " ", " ", 7, std::nullopt},
        {"a soft hyphen asked", "ко\u00ADт", "кот", std::nullopt, std::nullopt},
    };
    const std::string_view wordList = Lines().HyphenList().Storage();
    const auto offsetOf = [&](std::optional<int> line) -> std::int64_t {
        if (!line)
            return -1;
        return Lines().HyphenList().Spans()[static_cast<std::size_t>(*line)].offset;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string s = Cp(c.string);
        KeyIndex::Found wholeKey, keyLessTwo;
        Index().Find(0, s, KeyIndex::Hash(Cp(c.fingerprintOf)), wordList, &wholeKey, &keyLessTwo);
        EXPECT_EQ(wholeKey.offset, offsetOf(c.wholeKeyLine));
        EXPECT_EQ(keyLessTwo.offset, offsetOf(c.keyLessTwoLine));
        if (c.wholeKeyLine) {
            EXPECT_EQ(wholeKey.form, Lines().HyphenList().Line(*c.wholeKeyLine));
        }
        if (c.keyLessTwoLine) {
            EXPECT_EQ(keyLessTwo.form, Lines().HyphenList().Line(*c.keyLessTwoLine));
        }
    }
}

// Strings that share a fingerprint in earnest, found by a birthday search, in one prefix group:
// each of a pair is found as itself, and with only one of the pair in the list the other is not
// found, whatever slot its probe meets first.
TEST(KeyIndex, StringsWithOneFingerprintAreToldApartByTheirKeys) {
    std::vector<std::string> strings;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> letter(0xE0, 0xFF), length(4, 9);
    std::vector<std::pair<std::uint32_t, std::string>> byFingerprint;
    for (int i = 0; i < 300'000; ++i) {
        std::string s = Cp("ко");
        for (int n = length(random); n > 0; --n)
            s.push_back(static_cast<char>(letter(random)));
        byFingerprint.emplace_back(static_cast<std::uint32_t>(KeyIndex::Hash(s)), std::move(s));
    }
    std::sort(byFingerprint.begin(), byFingerprint.end());
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t i = 1; i < byFingerprint.size(); ++i) {
        if (byFingerprint[i].first == byFingerprint[i - 1].first &&
            byFingerprint[i].second != byFingerprint[i - 1].second)
            pairs.emplace_back(byFingerprint[i - 1].second, byFingerprint[i].second);
    }
    ASSERT_FALSE(pairs.empty());
    for (const auto& [a, b] : pairs) {
        for (const bool both : {false, true}) {
            std::string text = "\xC0\r\n" + a + "\r\n";
            if (both)
                text += b + "\r\n";
            text += "\r\n";
            const Dictionary d(text);
            for (const std::string& word : {a, b}) {
                std::string indexed = word, scanned = word;
                d.HyphenateWord(indexed);
                d.HyphenateWordByScan(scanned);
                EXPECT_EQ(indexed, scanned) << (both ? "both in the list" : "one in the list");
            }
        }
    }
}

}  // namespace
}  // namespace softhyph
