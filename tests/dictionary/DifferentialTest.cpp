// The indexed lookup against the literal scan that defines its answers, word for word.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "base/Error.h"
#include "base/TextCodec.h"
#include "dictionary/BuiltInWordList.h"
#include "dictionary/Dictionary.h"
#include "dictionary/IndexImage.h"
#include "dictionary/WordCache.h"
#include "pass/WordSplitting.h"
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

// The built-in dictionary as the program has it: on the index image the build made.
const Dictionary& BuiltIn() {
    return BuiltInDictionary();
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

// The fixture read back in place from its own index image: the same lists, tables and answers.
TEST(IndexImage, AFixtureReadInPlaceAgreesWithTheScan) {
    const std::string list = Fixture().HyphenList().Text();
    const Dictionary built(list);
    const std::string image = built.IndexImage();
    const Dictionary inPlace = Dictionary::InPlace(list, image);
    ASSERT_EQ(inPlace.KeyList().Count(), built.KeyList().Count());
    for (std::int64_t j = 0; j < built.KeyList().Count(); ++j) {
        EXPECT_EQ(inPlace.KeyList().Line(j), built.KeyList().Line(j));
        EXPECT_EQ(inPlace.HyphenList().Line(j), built.HyphenList().Line(j));
    }
    for (int k = 0; k <= Dictionary::kSlots; ++k) {
        EXPECT_EQ(inPlace.PrefixTable(k), built.PrefixTable(k)) << "slot " << k;
        EXPECT_EQ(inPlace.PrefixStart(k), built.PrefixStart(k)) << "slot " << k;
    }
    EXPECT_EQ(inPlace.SlotCount(), built.SlotCount());
    EXPECT_EQ(inPlace.IndexImage(), image);
    ExpectAgreement(inPlace, EntryVariants(inPlace));
    ExpectAgreement(inPlace, RandomLetterStrings(50'000, 3));
}

// An image is refused unless it belongs to the list and to this build's layout.
TEST(IndexImage, RefusesAnImageOfAnotherListOrADamagedOne) {
    const std::string list = Fixture().HyphenList().Text();
    const std::string image = Dictionary(list).IndexImage();
    EXPECT_THROW(Dictionary::InPlace(list + "x\r\n", image), Error);
    EXPECT_THROW(Dictionary::InPlace(list, image.substr(0, 40)), Error);
    std::string otherMagic = image;
    otherMagic[0] = 'X';
    EXPECT_THROW(Dictionary::InPlace(list, otherMagic), Error);
    std::string cut = image;
    cut.resize(image.size() - 64);
    EXPECT_THROW(Dictionary::InPlace(list, cut), Error);
}

// The data file's image is little-endian; a big-endian machine reverses it in a copy, and writes
// it reversed. Reversed, each number reads backwards and the image is refused; reversed again,
// it is the image, and reads as one.
TEST(IndexImage, ReversedIntoTheOtherByteOrderAndBack) {
    const std::string list = Fixture().HyphenList().Text();
    const Dictionary built(list);
    const std::string image = built.IndexImage();
    const std::string reversed = ReversedByteOrder(image, true);
    ASSERT_EQ(reversed.size(), image.size());
    EXPECT_EQ(reversed.substr(0, 8), image.substr(0, 8));  // the magic is characters
    std::uint32_t slotBytes;
    std::memcpy(&slotBytes, reversed.data() + 8, 4);
    EXPECT_EQ(slotBytes, __builtin_bswap32(8u));
    // The second slot's first line, at its place in PrefixStart, reads backwards.
    IndexImageHeader header;
    std::memcpy(&header, image.data(), sizeof header);
    const std::uint64_t second =
        header.sections[static_cast<int>(ImageSection::PrefixStart)].offset + 2 * 4;
    std::int32_t start;
    std::memcpy(&start, reversed.data() + second, 4);
    ASSERT_NE(built.PrefixStart(2), 0);
    EXPECT_EQ(start, static_cast<std::int32_t>(__builtin_bswap32(built.PrefixStart(2))));
    EXPECT_THROW(Dictionary::InPlace(list, reversed), Error);
    const std::string back = ReversedByteOrder(reversed, false);
    EXPECT_TRUE(back == image);
    EXPECT_EQ(Dictionary::InPlace(list, back).IndexImage(), image);
    // Bytes that are no image: what can be reversed is, nothing more.
    EXPECT_EQ(ReversedByteOrder("short", true), "short");
}

// The image in the data file is the one the run-time build makes of the built-in list today:
// the build did not take in a stale one.
TEST(IndexImage, TheBuiltInImageIsTheBuiltInListsOwn) {
    EXPECT_TRUE(Dictionary(std::string(BuiltInWordList())).IndexImage() == BuiltInIndexImage());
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

// The cores of Debian's Russian documentation (debian-faq-ru, maint-guide-ru), in their order.
std::vector<std::string> DocumentationCores() {
    namespace fs = std::filesystem;
    std::vector<std::string> cores;
    for (const char* folder :
         {"/usr/share/doc/debian/FAQ/ru", "/usr/share/doc/maint-guide-ru/html"}) {
        if (!fs::is_directory(folder))
            continue;
        std::set<fs::path> pages;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".html")
                pages.insert(entry.path());
        for (const fs::path& page : pages) {
            std::ifstream in(page, std::ios::binary);
            const std::string utf8{std::istreambuf_iterator<char>(in), {}};
            std::string text = EncodeCp1251(utf8).bytes;
            // Tags and line breaks count as spaces; the cores are cut as the pass cuts them.
            for (bool inTag = false; char& c : text) {
                const bool tag = inTag || c == '<';
                inTag = (inTag || c == '<') && c != '>';
                if (tag || c == '\n' || c == '\r' || c == '\t')
                    c = ' ';
            }
            text.push_back(' ');
            for (std::string_view rest = text; rest.size() >= 2;) {
                const WordParts word = CutWordParts(rest);
                if (word.lead.empty() && word.core.empty() && word.trail.empty())
                    break;
                if (!word.core.empty())
                    cores.emplace_back(word.core);
            }
        }
    }
    return cores;
}

// The cache of a thread's last answers against the index on every word of real prose, in its
// order: a small cache, so that words push each other out, gives the index's answer each time,
// from the cache for most; and the index gives the scan's on every distinct word.
TEST(WordCacheAgreesWithIndex, EveryWordOfTheRussianDocumentation) {
    const std::vector<std::string> cores = DocumentationCores();
    if (cores.empty())
        GTEST_SKIP() << "debian-faq-ru and maint-guide-ru are not installed";
    WordCache cache(BuiltIn(), 512);
    std::size_t fromCache = 0;
    int differ = 0;
    for (const std::string& core : cores) {
        fromCache += cache.Holds(core);
        std::string cached = core, indexed = core;
        bool foundCached, foundIndexed;
        cache.HyphenateWord(cached, foundCached);
        BuiltIn().HyphenateWord(indexed, foundIndexed);
        if ((cached != indexed || foundCached != foundIndexed) && ++differ < 5)
            ADD_FAILURE() << support::Show(core) << ": cache " << support::Show(cached)
                          << ", index " << support::Show(indexed);
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(cores.size(), 20'000u);
    EXPECT_GT(fromCache, cores.size() / 2) << "the cache answered too few words to be tried";
    const std::set<std::string> distinct(cores.begin(), cores.end());
    ExpectAgreement(BuiltIn(), std::vector<std::string>(distinct.begin(), distinct.end()));
}

}  // namespace
}  // namespace softhyph
