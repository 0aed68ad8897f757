/*
 * Checks how a StringList cuts a text into lines, reads them by index, joins them again and takes
 * ready-made spans. The cutting and span checks read the list back through Count and Line, so they
 * rely on both.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/Error.h"
#include "dictionary/StringList.h"

namespace softhyph {
namespace {

using ::testing::ElementsAreArray;

std::vector<std::string> LinesOf(const StringList& list) {
    std::vector<std::string> lines;
    for (std::int64_t j = 0; j < list.Count(); ++j)
        lines.emplace_back(list.Line(j));
    return lines;
}

// The text is a std::string, not a char pointer, so that a case can hold a NUL. The name becomes
// part of the test's name, so it must be unique.
struct CutCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

class StringListCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(StringListCut, CutsTextIntoLines) {
    const CutCase& c = GetParam();
    EXPECT_THAT(LinesOf(StringList(c.text)), ElementsAreArray(c.lines));
}

using namespace std::string_literals;

// The NUL cases need the s suffix: a plain literal would stop at the NUL, and the case would pass
// without trying it.
INSTANTIATE_TEST_SUITE_P(
    TextRules, StringListCut,
    ::testing::Values(
        CutCase{"Empty", "", {}}, CutCase{"NoBreak", "ab", {"ab"}},
        CutCase{"FinalCrLfOpensNoLine", "a\r\nb\r\n", {"a", "b"}},
        CutCase{"CrLfCrLfEndsWithOneEmptyLine", "a\r\nb\r\n\r\n", {"a", "b", ""}},
        CutCase{"LoneCrAndLoneLfEachEndALine", "a\rb\nc", {"a", "b", "c"}},
        CutCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}}, CutCase{"OnlyABreak", "\r\n", {""}},
        CutCase{"CrAtTheVeryEnd", "a\r", {"a"}},
        CutCase{"NulEndsTheText", "a\r\nb\0c\r\nd"s, {"a", "b"}}, CutCase{"NulFirst", "\0a"s, {}},
        CutCase{"HighBytesAreOrdinary", "\xE0\xAD\xE1\r\n\xFF", {"\xE0\xAD\xE1", "\xFF"}}),
    [](const auto& info) { return info.param.name; });

TEST(StringList, ReadingOutsideTheListFailsWithTheIndex) {
    const StringList list("a\r\nb\r\n");
    EXPECT_EQ(list.Line(1), "b");
    for (const std::int64_t j : {std::int64_t{2}, std::int64_t{-1}, std::int64_t{1} << 40}) {
        try {
            (void)list.Line(j);
            ADD_FAILURE() << "line " << j << " was read";
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), "List index out of bounds (" + std::to_string(j) + ")");
        }
    }
    EXPECT_THROW((void)StringList().Line(0), Error);
}

TEST(StringList, TextJoinsEveryLineWithCrLf) {
    EXPECT_EQ(StringList("a\rb\n\nc").Text(), "a\r\nb\r\n\r\nc\r\n");
    EXPECT_EQ(StringList("").Text(), "");
}

TEST(StringList, TakesLinesGivenAsSpans) {
    // Each span is an offset and a length: {2, 0} is an empty line, {2, 2} is "cd".
    const StringList list("abcd", {{0, 2}, {2, 0}, {2, 2}});
    EXPECT_THAT(LinesOf(list), ElementsAreArray({"ab", "", "cd"}));
    EXPECT_EQ(list.Text(), "ab\r\n\r\ncd\r\n");
}

}  // namespace
}  // namespace softhyph
