/*
 * Checks the RTF text that the writer produces, first character by character and then by what
 * readers make of it. Body strips the fixed header and closing brace so that table rows show only
 * the content. The round-trip test passes written documents to ReadRtf and compares each field of
 * each line, without a rendering in between. A last test hands a file to LibreOffice, if present,
 * to check soft hyphens with an independent reader.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/TextCodec.h"
#include "formats/RtfReader.h"
#include "formats/RtfWriter.h"

namespace softhyph {
namespace {

// A line from visible UTF-8 ('·' a soft hyphen) and one hex digit of style bits per character
// (1 bold, 2 italic, 4 underline, 8 strikeout; "" all plain).
StyledLine Make(std::string visible, std::string_view bits = "", std::uint8_t breakBits = 0) {
    for (std::size_t at = visible.find("\u00B7"); at != std::string::npos;
         at = visible.find("\u00B7", at))
        visible.replace(at, 2, "\u00AD");
    Cp1251Text encoded = EncodeCp1251(visible);
    StyledLine line = StyledLine::Plain(std::move(encoded.bytes), std::move(encoded.foreign));
    for (std::size_t i = 0; i < bits.size() && i < line.styles.size(); ++i)
        line.styles[i] = TFontStyles::FromBits(
            static_cast<std::uint8_t>(std::stoi(std::string(1, bits[i]), nullptr, 16)));
    // The break style is separate from the character styles, so an empty line can carry one as
    // well.
    line.breakStyle = TFontStyles::FromBits(breakBits);
    return line;
}

void ExpectSameDocument(const StyledDocument& actual, const StyledDocument& expected,
                        const char* name) {
    // The sizes must match before the loop indexes both documents, so this check ends the function
    // on failure while the field checks below go on.
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (std::size_t k = 0; k < actual.size(); ++k) {
        EXPECT_EQ(actual[k].text, expected[k].text) << name << ", line " << k;
        EXPECT_EQ(actual[k].styles, expected[k].styles) << name << ", line " << k;
        EXPECT_EQ(actual[k].breakStyle, expected[k].breakStyle) << name << ", line " << k;
        EXPECT_EQ(actual[k].foreign, expected[k].foreign) << name << ", line " << k;
    }
}

constexpr std::string_view kHeader = "{\\rtf1\\ansi\\ansicpg1251\r\n\\uc1\\pard";

// The part after the header and before the closing brace.
std::string Body(const std::string& rtf) {
    // The header is tested first, so back() is never called on an empty string.
    if (!rtf.starts_with(kHeader) || rtf.back() != '}')
        return "<no body>";
    return rtf.substr(kHeader.size(), rtf.size() - kHeader.size() - 1);
}

// Pasted, the text takes the font and size of the document it lands in: no font table, no
// default font, no face or size anywhere in the text.
TEST(RtfWriter, NamesNoFontAndNoSize) {
    const std::string rtf = WriteRtf({Make("Да·да x", "0111220", 1), Make("")});
    EXPECT_TRUE(rtf.starts_with(kHeader)) << rtf;
    EXPECT_TRUE(rtf.ends_with("}")) << rtf;
    EXPECT_TRUE(LooksLikeRtf(rtf));
    // The first pattern matches any control word that begins with f. \deff begins with d and needs
    // a search of its own.
    for (const char* word : {"\\f", "\\deff"})  // \f0, \fs16, \fonttbl and the like
        EXPECT_EQ(rtf.find(word), std::string::npos) << word << " in " << rtf;
}

TEST(RtfWriter, WritesEachCharacterAsRtf) {
    struct Row {
        const char* name;
        StyledDocument lines;
        std::string body;
    };
    StyledLine missingForeign = Make("a\u2603");
    missingForeign.foreign.clear();
    // A space is written after a control word only where the next character needs it: " abc" has
    // one after \pard, "\'c4" has none. Without it, \b followed by the text 1 would read as \b1
    // and the digit would be lost. Styles carry over from line to line: a break style of 3 adds \i
    // before \par, and the next plain line begins with \b0\i0.
    for (const Row& row : {
             Row{"no lines", {}, ""},
             Row{"an empty line", {Make("")}, "\\par \r\n"},
             Row{"ASCII", {Make("abc 1")}, " abc 1\\par \r\n"},
             Row{"Cyrillic as hex", {Make("Да")}, "\\'c4\\'e0\\par \r\n"},
             Row{"soft hyphen", {Make("а·б")}, "\\'e0\\-\\'e1\\par \r\n"},
             Row{"escapes", {Make("{a}\\b")}, "\\{a\\}\\\\b\\par \r\n"},
             Row{"tab", {Make("a\tb")}, " a\\tab b\\par \r\n"},
             Row{"no-break space", {Make("a\u00A0b")}, " a\\~b\\par \r\n"},
             Row{"foreign characters",
                 {Make("é☺😀")},
                 "\\u233?\\u9786?\\u-10179?\\u-8704?\\par \r\n"},
             Row{"a 0x98 without its code point", {missingForeign}, " a\\u-3?\\par \r\n"},
             Row{"styles on and off",
                 {Make("abcde", "01248")},
                 " a\\b b\\b0\\i c\\i0\\ul d\\ulnone\\strike e\\strike0\\par \r\n"},
             Row{"a digit after a style word", {Make("a1", "01")}, " a\\b 1\\b0\\par \r\n"},
             Row{"the break style before the par",
                 {Make("a", "1", 3), Make("b")},
                 "\\b a\\i\\par \r\n\\b0\\i0 b\\par \r\n"},
         })
        EXPECT_EQ(Body(WriteRtf(row.lines)), row.body) << row.name;
}

TEST(RtfWriter, RoundTripsThroughTheReader) {
    struct Row {
        const char* name;
        StyledDocument lines;
    };
    // Digits 0 to f give each of the 16 style combinations once, and 15 sets all four styles on
    // the break.
    StyledLine everyStyle = Make("0123456789abcdef", "0123456789abcdef", 15);
    for (const Row& row : {
             Row{"no lines", {}},
             Row{"one empty line", {Make("")}},
             Row{"an empty last line", {Make("a"), Make("")}},
             Row{"empty lines between", {Make(""), Make("a"), Make(""), Make("")}},
             Row{"every style combination", {everyStyle}},
             Row{"styled empty line", {Make("", "", 5), Make("x", "2", 0)}},
             Row{"break styles differ from the text",
                 {Make("ab", "11", 0), Make("cd", "00", 8), Make("e", "4", 4)}},
             Row{"soft hyphens, spaces and tabs", {Make(" при·вет\t  ми·ру ", "0000001111100000")}},
             Row{"escapes", {Make("\\{}\\par \\'e0 {\\b x}", "11111111111111111")}},
             Row{"Windows-1251 specials", {Make("«№—–€‰™ЁёЇїҐґ\u00A0»")}},
             Row{"foreign characters", {Make("é ☺ 😀 \uFFFD 𝄞", "1122330000")}},
             Row{"digits and minus after style words", {Make("1-2-3", "01010")}},
         }) {
        const std::string rtf = WriteRtf(row.lines);
        ExpectSameDocument(ReadRtf(rtf), row.lines, row.name);
    }
}

// LibreOffice, when it is installed, reads the written soft hyphens as soft hyphens.
TEST(RtfWriter, SoftHyphensSurviveLibreOffice) {
    // The shell returns zero only if the program is found. Machines without it skip the test
    // instead of failing it.
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "soffice is not installed";
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char dirTemplate[] = "/tmp/softhyph-rtf-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const std::filesystem::path dir = dirTemplate;
    {
        // The inner block closes the stream, which puts the whole file on disk before the
        // converter opens it.
        std::ofstream out(dir / "in.rtf", std::ios::binary);
        out << WriteRtf({Make("пере·нос сло·ва", "111100000000000"), Make("вто·рая")});
    }
    // A profile inside the temporary directory keeps the run apart from the user's own settings
    // and from an instance that is already open.
    const std::string command = "cd '" + dir.string() +
                                "' && soffice -env:UserInstallation=file://" + dir.string() +
                                "/profile --headless --convert-to 'txt:Text (encoded):UTF8' "
                                "--outdir '" +
                                dir.string() + "' in.rtf >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(dir / "in.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // The text is already in memory, so the directory can go before the checks, and a failed check
    // leaves nothing behind.
    std::filesystem::remove_all(dir);
    EXPECT_NE(text.str().find("пере\u00ADнос сло\u00ADва"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("вто\u00ADрая"), std::string::npos) << text.str();
}

}  // namespace
}  // namespace softhyph
