/*
 * Checks the two in-memory sources that feed a pass: the formatted one, asked for styles by
 * position, and the plain one, asked for lines and foreign characters. Most tests load the same
 * sample document and compare what comes back with the document itself or with a slower way of
 * asking. In the formatted source a line break takes two positions, and a selection is made by
 * setting its start and then its length. The plain source can be filled in several ways, and the
 * tests hold that its answers do not depend on which.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/TextCodec.h"
#include "editors/MemoryEditors.h"
#include "tests/support/Documents.h"

namespace softhyph {
namespace {

using support::Styled;
using ::testing::ElementsAre;

constexpr TFontStyles kBold{fsBold};
constexpr TFontStyles kItalic{fsItalic};

// Builds an italic line from UTF-8. Characters outside Windows-1251 go into a separate list beside
// the one-byte text, in the order they occur.
StyledLine Foreign(const char* utf8, TFontStyles breakStyle = {}) {
    const Cp1251Text encoded = EncodeCp1251(utf8);
    StyledLine line = StyledLine::Plain(encoded.bytes, encoded.foreign, kItalic);
    line.breakStyle = breakStyle;
    return line;
}

// Empty lines, foreign characters here and there, styles that change inside lines and at breaks.
StyledDocument Sample() {
    StyledDocument document = {
        Styled({{"аб", kBold}, {"в", {}}}), StyledLine::Plain(""), Foreign("😀 и ☺", kBold),
        Styled({{"где", kItalic}}),         StyledLine::Plain(""), Foreign("x😀"),
    };
    document[0].breakStyle = kItalic;
    document[3].breakStyle = kItalic;
    return document;
}

// The last two rows go back to earlier positions after the end has been passed, so an answer may
// not depend on asking in ascending order.
TEST(MemoryFormattedSource, AnswersTheStyleOfEachPositionBreaksIncluded) {
    // "аб" / "в": а 0, б 1, the break 2 and 3, в 4; past the end of the text, plain.
    StyledLine first = Styled({{"аб", kBold}});
    first.breakStyle = kItalic;
    MemoryFormattedSource R1(StyledDocument{first, Styled({{"в", {fsUnderline}}})});
    struct Row {
        std::int64_t position;
        TFontStyles styles;
    };
    const std::vector<Row> rows = {{-1, {}},     {0, kBold},         {1, kBold}, {2, kItalic},
                                   {3, kItalic}, {4, {fsUnderline}}, {5, {}},    {6, {}},
                                   {1, kBold},   {4, {fsUnderline}}};
    for (const Row& row : rows) {
        R1.SetSelStart(row.position);
        // The length reaches over differently styled neighbours, yet the answer is the style at
        // the start: from position 1 the selection runs into the italic break and still reads
        // bold.
        R1.SetSelLength(3);
        EXPECT_EQ(R1.SelectionStyle(), row.styles) << row.position;
    }
}

TEST(MemoryFormattedSource, AnswersAStretchOfPositionsAsSelectingEachWould) {
    MemoryFormattedSource R1(Sample());
    std::vector<TFontStyles> each;
    // Starts before the text and runs well past its end, where both ways of asking must also
    // agree. Element i of the vector belongs to position i - 2.
    for (std::int64_t position = -2; position < 40; ++position) {
        R1.SetSelStart(position);
        R1.SetSelLength(1);
        each.push_back(R1.SelectionStyle());
    }
    for (std::size_t from = 0; from < each.size(); ++from) {
        // A count of zero is included, so an empty stretch must be accepted at every start.
        for (std::size_t count = 0; from + count <= each.size(); ++count) {
            std::vector<TFontStyles> stretch(count);
            R1.StylesFrom(static_cast<std::int64_t>(from) - 2, stretch);
            EXPECT_EQ(stretch,
                      std::vector<TFontStyles>(each.begin() + from, each.begin() + from + count))
                << from << ", " << count;
        }
    }
}

TEST(MemoryFormattedSource, GivesBackTheDocumentItWasGiven) {
    const StyledDocument sample = Sample();
    MemoryFormattedSource R1(sample);
    ASSERT_EQ(R1.LineCount(), 6);
    StyledDocument expected = sample;
    expected.back().breakStyle = {};  // no break follows the last line
    const StyledDocument document = R1.Document();
    ASSERT_EQ(document.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(document[i].text, expected[i].text);
        EXPECT_EQ(document[i].styles, expected[i].styles);
        EXPECT_EQ(document[i].breakStyle, expected[i].breakStyle);
        EXPECT_EQ(document[i].foreign, expected[i].foreign);
        EXPECT_EQ(R1.Line(static_cast<std::int64_t>(i)), expected[i].text);
    }
    // A line number outside the document gives an empty string here, whereas the plain source
    // throws std::out_of_range.
    EXPECT_EQ(R1.Line(6), "");
    EXPECT_EQ(R1.Line(-1), "");
    R1.Clear();
    EXPECT_EQ(R1.LineCount(), 0);
    // A cleared source still accepts a selection and answers plain.
    R1.SetSelStart(0);
    EXPECT_EQ(R1.SelectionStyle(), TFontStyles{});
}

// R2 loaded from a copy, from a document given up, read in place from R1, or a view on either:
// the same lines and foreign characters.
TEST(MemoryPlainSource, ReadsTheSameLinesHoweverLoaded) {
    const StyledDocument sample = Sample();
    // The document and R1 are declared before the sources that read them in place, so they are
    // destroyed after them.
    MemoryFormattedSource R1(sample);
    MemoryPlainSource copied(sample);
    MemoryPlainSource taken;
    taken.Load(Sample());
    MemoryPlainSource inPlace;
    inPlace.LoadInPlace(R1);
    const PlainView ofDocument(sample);
    const PlainView ofR1(R1);
    for (const PlainSource* R2 :
         std::vector<const PlainSource*>{&copied, &taken, &inPlace, &ofDocument, &ofR1}) {
        ASSERT_EQ(R2->LineCount(), 6);
        for (std::size_t i = 0; i < sample.size(); ++i) {
            EXPECT_EQ(R2->Line(static_cast<std::int64_t>(i)), sample[i].text) << i;
            EXPECT_EQ(R2->Foreign(static_cast<std::int64_t>(i)), sample[i].foreign) << i;
        }
        EXPECT_THROW(R2->Line(6), std::out_of_range);
    }
    // The foreign characters of a line come back in text order, without their positions.
    EXPECT_THAT(inPlace.Foreign(2), ElementsAre(U'😀', U'☺'));
    inPlace.Clear();
    EXPECT_EQ(inPlace.LineCount(), 0);
}

// A plain copy that agrees with R1 is read from R1, and one that differs in a character, a foreign
// character or a line is kept: either reads as it came.
TEST(MemoryPlainSource, APlainCopyReadsAsItCameWhetherOrNotR1HoldsTheSame) {
    const MemoryFormattedSource R1(Sample());
    StyledDocument otherCharacter = Sample();
    otherCharacter[3].text[1] = 'x';
    StyledDocument otherForeign = Sample();
    // Replaces one foreign character by another and leaves the line's bytes alone, so comparing
    // the text would not show the difference.
    otherForeign[5].foreign[0] = U'☺';
    StyledDocument moreLines = Sample();
    // The first six lines still agree with R1; just the line count tells the two apart.
    moreLines.push_back(StyledLine::Plain(""));
    for (const StyledDocument& plain : {Sample(), otherCharacter, otherForeign, moreLines}) {
        MemoryPlainSource R2;
        // Loads a copy, so that the original stays intact for the comparison below.
        R2.LoadSharing(StyledDocument(plain), R1);
        ASSERT_EQ(R2.LineCount(), static_cast<std::int64_t>(plain.size()));
        for (std::size_t i = 0; i < plain.size(); ++i) {
            EXPECT_EQ(R2.Line(static_cast<std::int64_t>(i)), plain[i].text) << i;
            EXPECT_EQ(R2.Foreign(static_cast<std::int64_t>(i)), plain[i].foreign) << i;
        }
    }
}

}  // namespace
}  // namespace softhyph
