// Combining marks (a stress mark: абажу́р) stay with their letter on every route: the word is
// looked up without them, each break goes after them, and the output without its soft hyphens
// is the input.

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Posix.h"
#include "base/TextCodec.h"
#include "dictionary/Dictionary.h"
#include "editors/MemoryEditors.h"
#include "formats/DocumentFormats.h"
#include "inplace/HtmlInPlace.h"
#include "inplace/XmlInPlace.h"
#include "intake/RtfStream.h"
#include "intake/TextStream.h"
#include "pass/CombiningMarks.h"
#include "pass/HyphenationPass.h"
#include "pass/WordReport.h"
#include "tests/inplace/InPlaceFixtures.h"

namespace softhyph {
namespace {

using support::Without;

const Dictionary& Words() {
    return support::InPlaceWords();
}

constexpr std::string_view kSoftHyphen = "\u00AD";

// The output line of a route for one line of UTF-8 text, as UTF-8 with U+00AD for each soft
// hyphen; the space the pass adds at the end of a line, and the line's end, left out.
using Route = std::function<std::string(std::string_view line)>;

std::string WithoutLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string PassOnMemoryEditors(std::string_view line, int jobs) {
    // Two lines, so that jobs > 1 rebuilds them on the cores.
    MemoryFormattedSource R1(ReadDocument(std::string(line) + "\n" + std::string(line)));
    PlainView R2(R1);
    MemoryOutputEditor Rx2;
    Button5Click(Words(), R1, R2, Rx2, nullptr, nullptr, jobs);
    const StyledDocument& out = Rx2.Document();
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(out.at(0).text, out.at(1).text);
    return WithoutLineEnd(DecodeCp1251(out.at(0).text, out.at(0).foreign));
}

UniqueFd FileOf(std::string_view bytes) {
    UniqueFd file(memfd_create("marks", MFD_CLOEXEC));
    EXPECT_EQ(WriteAll(file.Get(), bytes), 0);
    return file;
}

std::string TextStreamed(std::string_view line) {
    const UniqueFd file = FileOf(std::string(line) + "\n");
    const auto stream = TextStream::Open(file.Get());
    std::string out;
    if (stream)
        HyphenateText(
            Words(), *stream, OutputFormat::Text, [&](std::string_view piece) { out += piece; }, 1);
    return WithoutLineEnd(out);
}

// RTF with the line's characters as \uN?, read by RtfStream and written as text.
std::string RtfStreamed(std::string_view line) {
    std::string rtf = "{\\rtf1\\ansi ";
    for (std::size_t i = 0; i < line.size();) {
        const char32_t c = DecodeUtf8At(line, i);
        rtf += c < 0x80 ? std::string(1, static_cast<char>(c))
                        : "\\u" + std::to_string(static_cast<int>(c)) + "?";
    }
    rtf += "}";
    const UniqueFd file = FileOf(rtf);
    const auto stream = RtfStream::Open(file.Get());
    std::string out;
    if (stream)
        stream->Hyphenate(
            Words(), OutputFormat::Text, [&](std::string_view piece) { out += piece; }, 1);
    return WithoutLineEnd(out);
}

std::string HtmlInPlace(std::string_view line) {
    const std::string head = "<!DOCTYPE html><html lang=ru><meta charset=utf-8><p>";
    const std::string output =
        HyphenateHtml(Words(), head + std::string(line) + "</p>", SoftHyphenForm::Character);
    EXPECT_EQ(output.substr(0, head.size()), head);
    return Without(output.substr(head.size()), "</p>");
}

std::string OdtInPlace(std::string_view line) {
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
        "<office:text><text:p>";
    const std::string tail = "</text:p></office:text></office:body></office:document-content>";
    const std::string output =
        HyphenateXmlPart(Words(), head + std::string(line) + tail, XmlDialect::OpenDocument);
    EXPECT_EQ(output.substr(0, head.size()), head);
    return Without(Without(output.substr(head.size()), tail), "\r");
}

struct RouteCase {
    const char* name;
    Route route;
};

const RouteCase kRoutes[] = {
    {"Pass", [](std::string_view line) { return PassOnMemoryEditors(line, 1); }},
    {"PassOnTwoJobs", [](std::string_view line) { return PassOnMemoryEditors(line, 2); }},
    {"TextStream", TextStreamed},
    {"RtfStream", RtfStreamed},
    {"HtmlInPlace", HtmlInPlace},
    {"OdtInPlace", OdtInPlace},
};

struct MarkCase {
    const char* name;
    const char* input;
    const char* expected;  // · marks a soft hyphen
};

// U+0301, the combining acute accent of a stress, and U+0300, the grave.
const MarkCase kMarks[] = {
    {"StressInside", "абажу\u0301р", "аба·жу\u0301р"},
    {"MarkOnTheFirstLetter", "а\u0301бажур", "а\u0301ба·жур"},
    {"MarkOnTheLastLetter", "абажур\u0301", "аба·жур\u0301"},
    {"TwoMarksInARow", "абажу\u0301\u0300р", "аба·жу\u0301\u0300р"},
    {"MarkRightBeforeABreak", "книга\u0301ми", "кни·га\u0301·ми"},
    {"MarksOnEveryLetter", "с\u0301л\u0301о\u0301в\u0301о\u0301",
     "с\u0301л\u0301о\u0301·в\u0301о\u0301"},
    {"MarkAfterANonLetter", "1\u0301 «\u0301абажур»", "1\u0301 «\u0301аба·жур»"},
    {"MarkAfterAHyphenInAWord", "слово-\u0301слово", "слово-\u0301слово"},
    // Another character the code page lacks is no mark: the word is not the list's.
    {"OtherForeignCharacterIsNoMark", "абажу\u263Aр", "абажу\u263Aр"},
    {"WithoutMarks", "абажур и книгами", "аба·жур и кни·га·ми"},
};

class MarksOnEveryRoute : public ::testing::TestWithParam<std::tuple<RouteCase, MarkCase>> {};

TEST_P(MarksOnEveryRoute, BreakAfterTheMarkAndGiveTheInputBack) {
    const auto& [route, mark] = GetParam();
    const std::string output = route.route(mark.input);
    EXPECT_EQ(output, support::Marked(mark.expected, kSoftHyphen));
    EXPECT_EQ(Without(output, kSoftHyphen), mark.input);
}

INSTANTIATE_TEST_SUITE_P(CombiningMarks, MarksOnEveryRoute,
                         ::testing::Combine(::testing::ValuesIn(kRoutes),
                                            ::testing::ValuesIn(kMarks)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// The word report counts a word with marks as the word it is, and an unknown word's place covers
// the marks of its letters, the last one's too.
TEST(CombiningMarks, WordsWithMarksAreReportedAsTheirWords) {
    MemoryFormattedSource R1(ReadDocument("абажу\u0301р столи\u0301к столик\u0301 книга\u0301ми"));
    PlainView R2(R1);
    MemoryOutputEditor Rx2;
    WordFigures figures;
    Button5Click(Words(), R1, R2, Rx2, &figures);
    EXPECT_EQ(figures.words, 4);
    EXPECT_EQ(figures.hyphenated, 2);
    EXPECT_EQ(figures.unknown, 2);
    // "аба·жу́р " is 9 characters, "столи́к " 8.
    const std::vector<WordFigures::Span> unknown = {{9, 7}, {17, 7}};
    EXPECT_EQ(figures.unknownWords, unknown);
}

TEST(CombiningMarks, AreTheMarkRangeOnly) {
    EXPECT_FALSE(IsCombiningMark(0x02FF));
    EXPECT_TRUE(IsCombiningMark(0x0300));
    EXPECT_TRUE(IsCombiningMark(0x0301));
    EXPECT_TRUE(IsCombiningMark(0x036F));
    EXPECT_FALSE(IsCombiningMark(0x0370));
}

// An answer that is not the bare core with soft hyphens added gives the core back as it was.
TEST(CombiningMarks, AnAnswerThatIsNotTheCoresGivesTheCoreBack) {
    CoreMarks marks;
    std::string bare;
    const std::string core = support::Cp("абажу") + "\x98" + support::Cp("р");
    const char32_t acute[] = {0x0301};
    ASSERT_TRUE(marks.TakeOut(core, acute, bare));
    EXPECT_EQ(bare, support::Cp("абажур"));
    std::string answer = support::Cp("аба·жу·ры");
    marks.PutBack(answer);
    EXPECT_EQ(answer, core);
    const char32_t smiley[] = {0x263A};
    EXPECT_FALSE(marks.TakeOut(core, smiley, bare));
    EXPECT_FALSE(marks.TakeOut(core, {}, bare)) << "a 0x98 without its code point is no mark";
}

}  // namespace
}  // namespace softhyph
