// A text node's source lined up with its parsed text, and the walk's words around a node that
// does not line up.

#include <gtest/gtest.h>
#include <gumbo.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/TextCodec.h"
#include "inplace/HtmlWalk.h"
#include "inplace/SourceLineUp.h"

namespace softhyph::html {
namespace {

// Checks how positions in parsed HTML text are traced back to the page's source, which is where
// soft hyphens get inserted. LineUp appends to a Flow one Windows-1251 byte for each parsed
// character, together with the source offset just after it, or reports failure and appends
// nothing. The table gives it raw and parsed text by hand, without running the parser. The last
// test runs Gumbo and HtmlWalk on a small page and breaks one node, to show that kNoPosition marks
// the characters that have no usable offset.
constexpr std::uint32_t kNo = kNoPosition;

struct LineUpCase {
    const char* name;
    std::string raw;
    // UTF-8 text as the parser would hand it over: references resolved, line ends made \n, ignored
    // tags gone and bad bytes replaced by U+FFFD.
    std::string parsed;
    bool linedUp;
    // One entry for each parsed character, not for each byte. In "a&amp;b" the a ends at 11, the
    // five bytes of the reference at 16 and the b at 17. Empty when the two do not line up.
    std::vector<std::uint32_t> ends;  // with the raw source at offset 10
};

class LinesUp : public ::testing::TestWithParam<LineUpCase> {};

TEST_P(LinesUp, EachParsedCharacterWithTheEndOfItsSource) {
    const LineUpCase& c = GetParam();
    Flow flow;
    // An entry already in the flow shows that LineUp appends after earlier text, and that a
    // failure takes back only what it added itself. The checks below skip this entry.
    flow.Add('x', 3);
    EXPECT_EQ(LineUp(c.raw, 10, c.parsed, flow), c.linedUp);
    std::vector<std::uint32_t> ends(flow.ends.begin() + 1, flow.ends.end());
    EXPECT_EQ(ends, c.ends);
    // After a failure no byte of the node may remain, or bytes and ends would stop matching index
    // for index.
    EXPECT_EQ(flow.bytes.substr(1), c.linedUp ? EncodeCp1251(c.parsed).bytes : "");
}

// Source that yields no character is counted with the next one: in "ab</i>c" the b still ends at
// 12 and the c at 17, so a break after b lands before the tag. Trailing tags change no offset. A
// cut UTF-8 sequence is one U+FFFD ending after its last byte, while impossible bytes give one
// each. In an ignored end tag a quote protects > only around an attribute value, so </st='g> ends
// at its first >.
INSTANTIATE_TEST_SUITE_P(
    SourceLineUp, LinesUp,
    ::testing::Values(
        LineUpCase{"Plain", "ab", "ab", true, {11, 12}},
        LineUpCase{"Reference", "a&amp;b", "a&b", true, {11, 16, 17}},
        LineUpCase{"CrLf", "x\r\ny", "x\ny", true, {11, 13, 14}},
        LineUpCase{"StrayTagBetween", "ab</i>c", "abc", true, {11, 12, 17}},
        LineUpCase{"StrayTagAtTheEnd", "ab</td>", "ab", true, {11, 12}},
        LineUpCase{"StrayTagsAfterAReference",
                   "&laquo;a</b></font>&raquo;",
                   "\u00ABa\u00BB",
                   true,
                   {17, 18, 36}},
        LineUpCase{"DroppedNul", std::string("a\0b", 3), "ab", true, {11, 13}},
        LineUpCase{
            "NulsDroppedBesideAControl", std::string("a\0\0\x01", 4), "a\uFFFD", true, {11, 14}},
        LineUpCase{"CutSequenceIsOneReplacement",
                   "a\xF0\x9F\x98"
                   "b",
                   "a\uFFFDb",
                   true,
                   {11, 14, 15}},
        LineUpCase{"ImpossibleBytesAreOneEach",
                   "a\xE0\x80\xFF"
                   "b",
                   "a\uFFFD\uFFFD\uFFFDb",
                   true,
                   {11, 12, 13, 14, 15}},
        LineUpCase{"ControlsAndNoncharactersMadeReplacement",
                   "a\x04\x7F\uFDD0\U0001FFFF",
                   "a\uFFFD\uFFFD\uFFFD\uFFFD",
                   true,
                   {11, 12, 13, 16, 20}},
        LineUpCase{"FormFeedKept", "a\fb", "a\fb", true, {11, 12, 13}},
        LineUpCase{"ControlAfterAReference", "&amp;\x01x", "&\uFFFDx", true, {15, 16, 17}},
        LineUpCase{"LiteralAmpersandBeforeMalformedUtf8",
                   "&a\x93"
                   "C",
                   "&a\uFFFDC",
                   true,
                   {11, 12, 13, 14}},
        LineUpCase{"IgnoredTagBeforeAReference", "&a</b>b", "&ab", true, {11, 12, 17}},
        LineUpCase{"EndTagWithALessThanInItsName", "ab</fo<b>c", "abc", true, {11, 12, 20}},
        // Read as a reference, the first "&h" would leave the second nothing to stand for.
        LineUpCase{"LiteralAmpersandsTakenBack",
                   "&h&h\xFF"
                   "e",
                   "&h&h\uFFFDe",
                   true,
                   {11, 12, 13, 14, 15, 16}},
        LineUpCase{"QuoteInATagName", "a</st='g>b</t='g>c", "abc", true, {11, 20, 28}},
        LineUpCase{"QuotedGreaterThanInAnIgnoredTag", "a</font x='>'>b", "ab", true, {11, 25}},
        LineUpCase{"UnquotedValueWithAQuote", "a</b x=y'>b", "ab", true, {11, 21}},
        LineUpCase{"Cyrillic", "до</a>м", "дом", true, {12, 14, 20}},
        LineUpCase{"ParsedLonger", "ab", "abc", false, {}},
        LineUpCase{"SourceLonger", "abc", "ab", false, {}},
        LineUpCase{"UnclosedTagAtTheEndOfThePage", "ab</fon", "ab", true, {11, 12}},
        LineUpCase{"UnclosedDoctypeAtTheEndOfThePage", "ab<!DOCTYPE x", "ab", true, {11, 12}},
        LineUpCase{"LessThanTheParserDropped", "a< b", "a b", false, {}},
        LineUpCase{"Different", "ab", "aX", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The source of the node between "Ком" and "тер" is made too short for its parsed text: the
// word still runs on through the node, and only the node has no place for a soft hyphen.
TEST(HtmlWalk, ANodeThatDoesNotLineUpCostsOnlyItsOwnBreaks) {
    const std::string page = "<p>Ком<b>пью</b>тер</p>";
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size());
    ASSERT_NE(output, nullptr);
    // html > body > p > b > text
    const auto child = [](const GumboNode* node, unsigned i) {
        return static_cast<GumboNode*>(node->v.element.children.data[i]);
    };
    // The parser adds html and head although the page has neither, so body is child 1 of the root.
    // In the paragraph, child 0 is the text before the bold element.
    GumboNode* bold = child(child(child(output->root, 1), 0), 1);
    ASSERT_EQ(bold->v.element.tag, GUMBO_TAG_B);
    GumboNode* text = child(bold, 0);
    ASSERT_EQ(std::string_view(text->v.text.text), "пью");
    // The length counts bytes, and the parsed text has three letters of two bytes each. Only the
    // source piece is shortened, so the node's text still reads in full.
    text->v.text.original_text.length = 4;  // "пь"

    HtmlWalk walk(page, output->document);
    Flow flow;
    ASSERT_TRUE(walk.NextPiece(flow, 1000));
    EXPECT_EQ(flow.bytes, EncodeCp1251("Компьютер\n").bytes);
    // Offsets count bytes of the page: the first letter follows the three bytes of <p> and ends at
    // 5. The bold node's three letters have no position, yet the letters after it go on at 24,
    // past </b>, so the failure does not shift them. The newline that closes the paragraph has no
    // source either.
    const std::vector<std::uint32_t> ends = {5, 7, 9, kNo, kNo, kNo, 24, 26, 28, kNo};
    EXPECT_EQ(flow.ends, ends);
    EXPECT_FALSE(walk.NextPiece(flow, 1000));
    // Freed with the options it was parsed with, and only after the last call on the walk, which
    // was given the tree's document.
    gumbo_destroy_output(&kGumboDefaultOptions, output);
}

}  // namespace
}  // namespace softhyph::html
