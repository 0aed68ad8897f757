/*
 * Checks how the bytes of a text file become lines and how lines become text again. ReadText is
 * given no encoding here, so it has to settle one from the mark or the bytes before it cuts the
 * lines, and the breaks are dropped. ForEachLineAndBreak walks text already in Windows-1251 and
 * hands over each break with its line. WriteText goes the other way, to UTF-8 with one kind of
 * break.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/TextCodec.h"
#include "formats/TextFile.h"
#include "tests/support/Documents.h"

namespace softhyph {
namespace {

using support::Utf8Lines;
using ::testing::ElementsAreArray;
using namespace std::string_literals;

struct ReadCase {
    const char* name;
    std::string bytes;
    // Without their breaks and in UTF-8, except that an invalid byte stands here as itself.
    std::vector<std::string> lines;
};

class ReadTextCase : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTextCase, TellsTheEncodingAndCutsTheLines) {
    EXPECT_THAT(Utf8Lines(ReadText(GetParam().bytes)), ElementsAreArray(GetParam().lines));
}

// The bytes CA EE F2 appear twice: unmarked they are read as Windows-1251 "Кот", but after a UTF-8
// mark they stay three invalid bytes. In Utf16Little, 3D D8 00 DE is the pair D83D DE00, that is
// 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. Literals holding a zero byte need the `s` suffix, or
// the string would end at the first zero. "\n\r" is two breaks with an empty line between them;
// only "\r\n" counts as one.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadTextCase,
    ::testing::Values(
        ReadCase{"Empty", "", {}}, ReadCase{"Utf8", "Кот\r\nпёс\n", {"Кот", "пёс"}},
        ReadCase{"Utf8WithMark", "\xEF\xBB\xBFКот", {"Кот"}},
        ReadCase{"Utf8OutsideTheCodePage", "é ☺ 😀 中", {"é ☺ 😀 中"}},
        ReadCase{"Utf8ReplacementCharacterIsValid", "a\uFFFDb", {"a\uFFFDb"}},
        ReadCase{"Windows1251", "\xCA\xEE\xF2\r\xEF\xB8\xF1", {"Кот", "пёс"}},
        ReadCase{"Windows1251UnassignedByteIsKept", "a\x98z", {"a\x98z"}},
        ReadCase{"MarkedUtf8KeepsItsInvalidBytes", "\xEF\xBB\xBF\xCA\xEE\xF2", {"\xCA\xEE\xF2"}},
        ReadCase{"Utf8WithAStrayByte",
                 "Иван и Ирина читают книгу \xff\n",
                 {"Иван и Ирина читают книгу \xff"}},
        ReadCase{"Utf8CutInTheLastCharacter",
                 "Иван и Ирина читают книгу И\xD0",
                 {"Иван и Ирина читают книгу И\xD0"}},
        ReadCase{"Utf16Little",
                 "\xFF\xFE\x1A\x04\x3E\x04\x42\x04\r\0\n\0\x3D\xD8\x00\xDE"s,
                 {"Кот", "😀"}},
        ReadCase{"Utf16Big", "\xFE\xFF\x04\x1A\x04\x3E\x04\x42"s, {"Кот"}},
        ReadCase{"Utf16UnpairedSurrogateAndOddByte",
                 "\xFF\xFE\x00\xD8\x41\x00\xE9"s,
                 {"\x00\xD8"
                  "A\xE9"s}},
        ReadCase{"Utf16WithoutMark",
                 "\x1A\x04\x3E\x04\x42\x04 \0\x1A\x04\x3E\x04\x42\x04\n\0"s,
                 {"Кот Кот"}},
        ReadCase{"Utf16BigWithoutMark",
                 "\x04\x1A\x04\x3E\x04\x42\0 \x04\x1A\x04\x3E\x04\x42"s,
                 {"Кот Кот"}},
        ReadCase{"EveryKindOfBreak", "a\r\nb\nc\rd\n\re", {"a", "b", "c", "d", "", "e"}},
        ReadCase{"FinalBreakOpensNoLine", "a\n\n", {"a", ""}},
        ReadCase{"CrLfSplitByNothing", "\r\n", {""}}),
    [](const auto& info) { return info.param.name; });

// Each line with the break that ended it: joined, they are the text again.
TEST(ForEachLineAndBreak, GivesEachLineWithItsOwnBreak) {
    const struct {
        const char* name;
        std::string text;  // Windows-1251
        // Line and break in pairs; the break is empty only where the text ends without one.
        std::vector<std::pair<std::string, std::string>> lines;
    } cases[] = {
        {"empty", "", {}},
        {"no break at the end", "\xCA\xEE\xF2", {{"\xCA\xEE\xF2", ""}}},
        {"every kind of break",
         "a\r\nb\nc\rd\n\re",
         {{"a", "\r\n"}, {"b", "\n"}, {"c", "\r"}, {"d", "\n"}, {"", "\r"}, {"e", ""}}},
        {"a final break opens no line", "a\n\n", {{"a", "\n"}, {"", "\n"}}},
        {"a CR LF alone", "\r\n", {{"", "\r\n"}}},
        {"a CR at the end", "a\r", {{"a", "\r"}}},
        {"spaces and tabs stay in the line", "  \t\r\n", {{"  \t", "\r\n"}}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::string>> lines;
        std::string joined;
        ForEachLineAndBreak(
            Cp1251Text{c.text, {}},
            [&](std::string_view line, const ForeignCharacters&, std::string_view lineBreak) {
                // Both views are copied into strings, so nothing here depends on them after the
                // callback returns.
                lines.emplace_back(line, lineBreak);
                joined.append(line).append(lineBreak);
            });
        EXPECT_EQ(lines, c.lines) << c.name;
        // Comparing the joined text as well shows that no byte is lost or given twice.
        EXPECT_EQ(joined, c.text) << c.name;
    }
}

TEST(WriteText, EndsEveryLineWithLfAndKeepsSoftHyphens) {
    // ☺ is outside the code page, so the line must be built from both `bytes` and `foreign`; the
    // soft hyphen is an ordinary byte, 0xAD.
    const Cp1251Text word = EncodeCp1251("аба\u00ADжур ☺");
    const StyledDocument document = {StyledLine::Plain(word.bytes, word.foreign),
                                     StyledLine::Plain("")};
    // The second "\n" is the empty last line, which gets its own break like the first.
    EXPECT_EQ(WriteText(document), "аба\u00ADжур ☺\n\n");
}

}  // namespace
}  // namespace softhyph
