/*
 * Checks that Slice cuts a stretch out of a styled document, given a start and a length counted
 * over the whole text, with each line break taking one position. A table of selections covers the
 * text alone. A separate test covers styles and characters outside Windows-1251, which must stay
 * matched to the bytes that are kept.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/TextCodec.h"
#include "editors/Slice.h"
#include "formats/StyledText.h"
#include "tests/support/Documents.h"

namespace softhyph {
namespace {

using support::PlainDocument;
using support::Styled;
using support::Utf8Lines;
using ::testing::ElementsAreArray;

struct SliceCase {
    const char* name;
    std::int64_t start;
    std::int64_t length;
    std::vector<std::string> lines;
};

class SliceOf : public ::testing::TestWithParam<SliceCase> {};

TEST_P(SliceOf, TakesTheSelectedStretchOfEachLine) {
    const StyledDocument document = PlainDocument({"абв", "где", "", "ё"});
    EXPECT_THAT(Utf8Lines(Slice(document, GetParam().start, GetParam().length)),
                ElementsAreArray(GetParam().lines));
}

// The four lines take ten positions: "абв" 0 to 2, a break at 3, "где" 4 to 6, breaks at 7 and 8
// around the empty line, "ё" at 9. So start 1 and length 4 take б, в, the break and г.
INSTANTIATE_TEST_SUITE_P(
    Selections, SliceOf,
    ::testing::Values(SliceCase{"InsideALine", 1, 1, {"б"}},
                      SliceCase{"WholeFirstLine", 0, 3, {"абв"}},
                      SliceCase{"AcrossABreak", 1, 4, {"бв", "г"}},
                      SliceCase{"OnlyABreak", 3, 1, {"", ""}},
                      SliceCase{"Everything", 0, 10, {"абв", "где", "", "ё"}},
                      SliceCase{"BeyondTheEndNoLineAfterTheLast", 8, 100, {"", "ё"}},
                      SliceCase{"Empty", 2, 0, {}}, SliceCase{"Negative", 2, -1, {}},
                      SliceCase{"PastEverything", 50, 5, {}}),
    [](const auto& info) { return info.param.name; });

TEST(SliceOf, KeepsStylesAndTheForeignCharactersOfTheStretch) {
    StyledLine line = Styled({{"a", {fsBold}}, {"b", {fsItalic}}});
    const Cp1251Text foreign = EncodeCp1251("é☺ü");
    line.text = foreign.bytes + "ab";
    // The three foreign characters take one byte each, so three styles go in front to keep one
    // style per byte.
    line.styles.insert(line.styles.begin(), 3, TFontStyles{fsUnderline});
    line.foreign = foreign.foreign;
    const StyledDocument slice = Slice({line}, 1, 3);
    ASSERT_EQ(slice.size(), 1u);
    EXPECT_EQ(DecodeCp1251(slice[0].text, slice[0].foreign), "☺üa");
    EXPECT_EQ(slice[0].styles, (std::vector<TFontStyles>{{fsUnderline}, {fsUnderline}, {fsBold}}));
}

}  // namespace
}  // namespace softhyph
