#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "dictionary/Dictionary.h"
#include "inplace/WordBreaks.h"
#include "tests/support/VisibleText.h"

namespace softhyph {
namespace {

using support::Cp;
using support::WordListText;
using ::testing::ElementsAreArray;

const Dictionary& Words() {
    static const Dictionary dictionary(WordListText({
        "А",
        "аба·жур",
        "К",
        "кни·га·ми",
        "ком·пью·тер",
        "П",
        "про·грам·ма",
        "С",
        "санкт-Пе·тер·бург",
        "сло·во",
        "",
    }));
    return dictionary;
}

// The flow with a middle dot at each point found.
std::string Marked(std::string_view visible) {
    const std::string flow = Cp(visible);
    std::vector<std::uint32_t> points;
    BreakFinder(Words()).FindBreaks(flow, points);
    std::string marked;
    std::size_t at = 0;
    for (const std::uint32_t point : points) {
        marked.append(flow, at, point - at).push_back('\xB7');  // · in Windows-1251
        at = point;
    }
    marked.append(flow, at);
    return support::Show(marked);
}

struct BreakCase {
    const char* name;
    const char* flow;
    const char* expected;
};

class Breaks : public ::testing::TestWithParam<BreakCase> {};

TEST_P(Breaks, AreThePassesBreaks) {
    EXPECT_EQ(Marked(GetParam().flow), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    WordBreaks, Breaks,
    ::testing::Values(
        BreakCase{"Words", "Абажур и книгами.", "Аба·жур и кни·га·ми."},
        BreakCase{"Punctuation", "«Компьютер», (программа)!", "«Ком·пью·тер», (про·грам·ма)!"},
        BreakCase{"EndingTests", "компьютеру программы", "ком·пью·теру про·грам·мы"},
        // The list keeps the capital of the name; the text keeps its own letters.
        BreakCase{"CaseOfTheText", "санкт-петербург", "санкт-пе·тер·бург"},
        BreakCase{"TabsAndNoBreakSpaces", "компьютер\tпрограмма\u00A0слово",
                  "ком·пью·тер\tпро·грам·ма\u00A0сло·во"},
        BreakCase{"LineFeeds", "компьютер\nпрограмма", "ком·пью·тер\nпро·грам·ма"},
        // A core runs from the first to the last letter: Latin letters or digits inside it
        // make another word, and an existing soft hyphen too.
        BreakCase{"CoreWithOtherCharacters", "компьютер2 ком·пьютер", "ком·пью·тер2 ком·пьютер"},
        BreakCase{"UnknownWords", "дом стол", "дом стол"}, BreakCase{"Empty", "", ""},
        BreakCase{"OnlySpaces", "   ", "   "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WordBreaks, TakesOnlyInsertionsFromTheAnswer) {
    std::vector<std::uint32_t> points;
    BreakFinder::PointsFromAnswer(Cp("кот"), Cp("ко·т"), points, 10);
    EXPECT_THAT(points, ElementsAreArray({12u}));
    points.clear();
    // An answer with other letters gives nothing.
    BreakFinder::PointsFromAnswer(Cp("котик"), Cp("ко·тек"), points, 0);
    EXPECT_TRUE(points.empty());
    BreakFinder::PointsFromAnswer(Cp("кот"), Cp("ко·ты"), points, 0);
    EXPECT_TRUE(points.empty());
    BreakFinder::PointsFromAnswer(Cp("кот"), Cp("·кот"), points, 0);
    EXPECT_TRUE(points.empty());
}

// The finders of one thread share its cache of answers: a dictionary that takes another's place,
// at another address or at the same one, gets its own answers, never the cached ones.
TEST(WordBreaks, EachDictionaryGetsItsOwnAnswersFromTheThreadsCache) {
    const auto marked = [](const Dictionary& dictionary) {
        const std::string flow = Cp("слово слово");
        std::vector<std::uint32_t> points;
        BreakFinder(dictionary).FindBreaks(flow, points);
        return points;
    };
    EXPECT_THAT(marked(Words()), ElementsAreArray({3u, 9u}));
    const Dictionary other(WordListText({"С", "с·ло·во", ""}));
    EXPECT_THAT(marked(other), ElementsAreArray({1u, 3u, 7u, 9u}));
    EXPECT_THAT(marked(Words()), ElementsAreArray({3u, 9u}));
    std::optional<Dictionary> inOnePlace;
    inOnePlace.emplace(WordListText({"С", "сл·ово", ""}));
    EXPECT_THAT(marked(*inOnePlace), ElementsAreArray({2u, 8u}));
    inOnePlace.emplace(WordListText({"С", "сло·во", ""}));
    EXPECT_THAT(marked(*inOnePlace), ElementsAreArray({3u, 9u}));
}

TEST(WordBreaks, AnEmptyDictionaryFailsAsTheLookupDoes) {
    const Dictionary empty;
    std::vector<std::uint32_t> points;
    EXPECT_THROW(BreakFinder(empty).FindBreaks(Cp("слово"), points), Error);
}

}  // namespace
}  // namespace softhyph
