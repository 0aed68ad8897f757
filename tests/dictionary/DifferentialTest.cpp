// The indexed lookup against the literal scan that defines its answers, word for word.

#include <gtest/gtest.h>

#include "dictionary/BuiltInWordList.h"
#include "dictionary/Dictionary.h"
#include "tests/support/VisibleText.h"
#include "tests/support/WordVariants.h"

namespace softhyph {
namespace {

using support::Disagreements;
using support::EntryVariants;
using support::RandomLetterStrings;
using support::WordListText;
using support::WordsOutsideEveryGroup;

// The scan costs tens of thousands of comparisons a word, several CPU-minutes over the whole
// list: the plain build takes every entry, the sanitizer build (which is there to catch memory
// faults, not to prove the answers again) every sixteenth.
#ifdef SOFTHYPH_SANITIZED_BUILD
constexpr std::int64_t kBuiltInStride = 16;
#else
constexpr std::int64_t kBuiltInStride = 1;
#endif

const Dictionary& BuiltIn() {
    static const Dictionary dictionary{std::string(BuiltInWordList())};
    return dictionary;
}

// Groups with repeated keys, keys that are prefixes of each other, the empty line in the middle
// and at the end, a prefix in two slots, and headings: the corners of the index.
const Dictionary& Fixture() {
    static const Dictionary dictionary(WordListText({
        "А",      "аба·жур",  "аба·жу·ры",   "Аба·жур",  "абажур",      "аб·ба",
        "аб·бат", "аб·ба·ты", "ав·то",       "авто·мат", "ав·то·ма·ты", "ав·то·мат·чик",
        "Б",      "ба",       "ба·ба",       "ба·бах",   "ба·ба·ми",    "",
        "бе·рег", "бе·ре·га", "аб·бат·ство", "В",        "в-тре·тьих",  "во·да",
        "во·дой", "во·ды",    "Ё",           "ёж",       "Я",           "я·ма",
        "я·мы",   "",
    }));
    return dictionary;
}

void ExpectAgreement(const Dictionary& dictionary, const std::vector<std::string>& words) {
    const std::vector<std::string> disagreements = Disagreements(dictionary, words);
    EXPECT_TRUE(disagreements.empty()) << disagreements.size() << " of " << words.size()
                                       << " words differ, first: " << disagreements.front();
}

TEST(IndexAgreesWithScan, FixtureEntriesAndTheirVariants) {
    ExpectAgreement(Fixture(), EntryVariants(Fixture()));
}

TEST(IndexAgreesWithScan, FixtureRandomStrings) {
    ExpectAgreement(Fixture(), RandomLetterStrings(200'000, 1));
    // Strings of any bytes: the lookup is defined for every string, not only for cores.
    std::vector<std::string> anyBytes;
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; b += 5)
            anyBytes.push_back(
                std::string{static_cast<char>(a), static_cast<char>(b), '\xE0', '\xE1'});
    ExpectAgreement(Fixture(), anyBytes);
}

TEST(IndexAgreesWithScan, FixtureWordsOutsideEveryGroup) {
    ExpectAgreement(Fixture(), WordsOutsideEveryGroup(Fixture()));
}

TEST(IndexAgreesWithScan, BuiltInEntriesAndTheirVariants) {
    ExpectAgreement(BuiltIn(), EntryVariants(BuiltIn(), kBuiltInStride));
}

TEST(IndexAgreesWithScan, BuiltInRandomStrings) {
    ExpectAgreement(BuiltIn(), RandomLetterStrings(200'000, 2));
}

TEST(IndexAgreesWithScan, BuiltInWordsOutsideEveryGroup) {
    ExpectAgreement(BuiltIn(), WordsOutsideEveryGroup(BuiltIn()));
}

}  // namespace
}  // namespace softhyph
