/*
 * Runs RTF source through the reader and compares the lines that come out with a compact text
 * form. Render folds the text, styles, foreign characters and break style of a line into one
 * string, so a table row can state a whole expected document. Hand-written cases cover the control
 * words, code pages, skipped groups and damaged input. Seeded random input then checks properties
 * instead of fixed results: lines keep their shape, survive writing and rereading, and do not
 * depend on how the source is cut into pieces.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/TextCodec.h"
#include "formats/RtfReader.h"
#include "formats/RtfWriter.h"

namespace softhyph {
namespace {

// A line as readable text: UTF-8, each soft hyphen a middle dot, each character that came in
// as a foreign 0x98 in ‹ ›, each styled run in <letters>…</> (b bold, i italic, u underline,
// s strikeout), and the break style after ¶ when it is not plain:
//   "a<bi>b</>‹é›¶b"
std::string Render(const StyledLine& line) {
    // The order of this list fixes the order of letters in every expectation: all four styles give
    // "bius", whatever order the source switched them on.
    const auto letters = [](TFontStyles s) {
        std::string out;
        for (const auto& [style, letter] :
             {std::pair{fsBold, 'b'}, std::pair{fsItalic, 'i'}, std::pair{fsUnderline, 'u'},
              std::pair{fsStrikeOut, 's'}})
            if (s.Contains(style))
                out += letter;
        return out;
    };
    std::string out;
    TFontStyles current;
    // The foreign list has no positions of its own. Its entries belong to the 0x98 bytes in order
    // of appearance, so this index moves on only when such a byte is met.
    std::size_t nextForeign = 0;
    for (std::size_t i = 0; i < line.text.size(); ++i) {
        // A style list shorter than the text reads as plain here, so a malformed line still
        // renders and the failing comparison can show it.
        const TFontStyles style = i < line.styles.size() ? line.styles[i] : TFontStyles{};
        // Tags do not nest: any change closes the whole run and opens a new one. Going from bold
        // to bold italic gives "<b>b</><bi>c</>", and a return to plain writes only the closing
        // mark.
        if (style != current) {
            if (!current.Empty())
                out += "</>";
            if (!style.Empty())
                out.append("<").append(letters(style)).append(">");
            current = style;
        }
        // The cast comes first because char may be signed, in which case 0xAD and 0x98 would be
        // negative and match neither test below.
        const auto byte = static_cast<unsigned char>(line.text[i]);
        if (byte == 0xAD) {
            out += "\u00B7";
        } else if (byte == kForeignByte) {
            out += "\u2039";
            // A 0x98 without an entry shows as ‹?›, which keeps the rendering in range and makes
            // the lost code point visible in the failure message.
            AppendUtf8(out, nextForeign < line.foreign.size() ? line.foreign[nextForeign++] : '?');
            out += "\u203A";
        } else {
            AppendUtf8(out, Cp1251ToUnicode(byte));
        }
    }
    // The last run must be closed before the break mark is added, since the break style is
    // separate from the text: "<b>a</>¶b" is a bold a followed by a bold line end.
    if (!current.Empty())
        out += "</>";
    if (!line.breakStyle.Empty())
        out.append("\u00B6").append(letters(line.breakStyle));
    return out;
}

std::vector<std::string> Render(const StyledDocument& document) {
    std::vector<std::string> lines;
    for (const StyledLine& line : document)
        lines.push_back(Render(line));
    return lines;
}

std::vector<std::string> Read(std::string_view rtf) {
    return Render(ReadRtf(rtf));
}

struct Case {
    const char* name;
    std::string rtf;
    std::vector<std::string> lines;
};

// EXPECT rather than ASSERT lets the remaining rows run after a failure. The source is printed
// beside the name because many rows differ by only a character or two.
void ExpectLines(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.rtf), c.lines) << c.name << "\n  " << c.rtf;
}

// The shape every reading must have, whatever the input.
void ExpectWellFormed(const StyledDocument& document, const std::string& input) {
    // The ASSERT macros return from this function only. A calling test is marked as failed but
    // carries on with its next statement.
    for (const StyledLine& line : document) {
        ASSERT_EQ(line.styles.size(), line.text.size()) << input;
        // The count ties the two containers together: one code point for each 0x98 byte, no more
        // and no fewer. With a surplus or a gap, later foreign characters would be matched to the
        // wrong bytes.
        ASSERT_EQ(line.foreign.size(),
                  static_cast<std::size_t>(std::count(line.text.begin(), line.text.end(),
                                                      static_cast<char>(kForeignByte))))
            << input;
        // Line ends are expressed by separate lines, so no carriage return or newline may remain
        // inside one. Tab is the single control character below 0x20 that counts as text.
        for (const char c : line.text)
            ASSERT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\t') << input;
        // Surrogate halves must have been joined or replaced by U+FFFD before they get here,
        // because UTF-8 has no valid encoding for a half on its own.
        for (const char32_t c : line.foreign)
            ASSERT_TRUE(c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF)) << input;
    }
}

TEST(RtfReader, RecognisesRtfByItsOpening) {
    struct Row {
        const char* name;
        std::string data;
        bool rtf;
    };
    // The order is fixed: at most one byte order mark, then any white space, then the exact
    // lower-case opening. A second mark is neither white space nor the opening, so it makes the
    // answer no.
    for (const Row& row : {
             Row{"plain opening", "{\\rtf1 x}", true},
             Row{"bare opening", "{\\rtf", true},
             Row{"after a byte order mark", "\xEF\xBB\xBF{\\rtf1}", true},
             Row{"after white space", " \r\n\t{\\rtf1}", true},
             Row{"after a mark and white space", "\xEF\xBB\xBF \n{\\rtf1}", true},
             Row{"empty", "", false},
             Row{"only white space", " \r\n", false},
             Row{"cut short", "{\\rt", false},
             Row{"capitals", "{\\RTF1}", false},
             Row{"space inside the opening", "{ \\rtf1}", false},
             Row{"text before", "x{\\rtf1}", false},
             Row{"two byte order marks", "\xEF\xBB\xBF\xEF\xBB\xBF{\\rtf1}", false},
         })
        EXPECT_EQ(LooksLikeRtf(row.data), row.rtf) << row.name;
}

TEST(RtfReader, RefusesTextThatIsNotRtfWithAMessageForTheUser) {
    // The last value holds a valid opening, but after other text. It shows that the reader does
    // not search ahead for a place where RTF might begin.
    for (const std::string data : {"", "Просто текст", "{\\rt", "<html>{\\rtf1}"}) {
        try {
            ReadRtf(data);
            // Reached only if ReadRtf returned normally. Without this line, accepted text would
            // let the test pass with no check made.
            ADD_FAILURE() << "accepted: " << data;
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), "The text is not an RTF document.");
        }
    }
}

TEST(RtfReader, EndsLinesAtParagraphsBreaksSectionsPagesAndCells) {
    // A break ends a line rather than separating two, so "a\par b\par" is two lines and not three.
    // Text left at the end of input still forms a line. \row ends a line only if text follows the
    // last \cell: "x\cell\cell\row" gives "x" and "", while "x\cell y\row" gives "x" and "y". One
    // space after a control word belongs to the word; a second one is text.
    ExpectLines({
        {"a final par adds no line", "{\\rtf1 a\\par b\\par}", {"a", "b"}},
        {"text after the last par is a line", "{\\rtf1 a\\par b}", {"a", "b"}},
        {"empty paragraphs stay", "{\\rtf1 a\\par\\par b\\par}", {"a", "", "b"}},
        {"a lone par is one empty line", "{\\rtf1\\par}", {""}},
        {"no text, no line", "{\\rtf1 }", {}},
        {"line, sect and page", "{\\rtf1 a\\line b\\sect c\\page d}", {"a", "b", "c", "d"}},
        {"backslash before a newline", "{\\rtf1 a\\\nb\\\r\nc}", {"a", "b", "c"}},
        {"source newlines are not text", "{\\rtf1 ab\r\ncd\n\r}", {"abcd"}},
        {"each cell a line, even empty",
         "{\\rtf1\\trowd\\cellx900\\cellx1800 x\\cell\\cell\\row z\\par}",
         {"x", "", "z"}},
        {"a row ends text after its last cell", "{\\rtf1 x\\cell y\\row}", {"x", "y"}},
        {"nested cells",
         "{\\rtf1 a\\nestcell b\\nestcell{\\*\\nesttableprops\\nestrow}c\\cell\\row}",
         {"a", "b", "c"}},
        {"a par in the font table", "{\\rtf1{\\fonttbl{\\f0 Arial;\\par}}a}", {"a"}},
        {"the delimiting space is not text", "{\\rtf1\\par  x\\line\ty}", {"", " x", "\ty"}},
    });
}

TEST(RtfReader, ReadsTheFourStylesTheirOffFormsAndGroupScope) {
    // The break style is the style in force when the break word is read, after any group has
    // closed: "{\b a}\par" has a plain break, "\b a\par" a bold one. A last line without a break
    // word has no such moment and takes the style of its last character, even though the group
    // around that character has already closed.
    ExpectLines({
        {"bold", "{\\rtf1 a\\b b\\b0 c}", {"a<b>b</>c"}},
        {"italic with a parameter", "{\\rtf1\\i1 x\\i0 y}", {"<i>x</>y"}},
        {"underline to ulnone", "{\\rtf1\\ul u\\ulnone n}", {"<u>u</>n"}},
        {"underline to ul0", "{\\rtf1\\ul u\\ul0 n}", {"<u>u</>n"}},
        {"an underline colour is no underline", "{\\rtf1\\ulc2 x}", {"x"}},
        {"strike", "{\\rtf1\\strike s\\strike0 n}", {"<s>s</>n"}},
        {"double strike", "{\\rtf1\\striked1 s\\striked0 n}", {"<s>s</>n"}},
        {"plain ends all four", "{\\rtf1\\b\\i\\ul\\strike x\\plain y}", {"<bius>x</>y"}},
        {"groups restore", "{\\rtf1 a{\\b b{\\i c}d}e}", {"a<b>b</><bi>c</><b>d</>e"}},
        {"plain inside a group", "{\\rtf1\\b a{\\plain b}c\\par}", {"<b>a</>b<b>c</>\u00B6b"}},
        {"break style is the par's", "{\\rtf1\\b a\\par}", {"<b>a</>\u00B6b"}},
        {"a group closed before the par", "{\\rtf1{\\b a}\\par}", {"<b>a</>"}},
        {"style set just before the par", "{\\rtf1 a\\i\\par}", {"a\u00B6i"}},
        {"break style of each line",
         "{\\rtf1\\ul a\\line\\ulnone b\\par}",
         {"<u>a</>\u00B6u", "b"}},
        {"a last line takes its last character's", "{\\rtf1 a{\\b b}}", {"a<b>b</>\u00B6b"}},
        {"unknown words leave styles",
         "{\\rtf1\\b\\fs24\\cf1\\lang1049 x\\par}",
         {"<b>x</>\u00B6b"}},
    });
}

TEST(RtfReader, EveryUnderlineKindIsUnderlineAndItsZeroFormEndsIt) {
    for (const std::string kind : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave",
                                   "ulldash", "ulth", "ulthd", "ulthdash", "ulthdashd",
                                   "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"}) {
        EXPECT_EQ(Read("{\\rtf1\\" + kind + " x\\" + kind + "0 y}"),
                  std::vector<std::string>{"<u>x</>y"})
            << kind;
        EXPECT_EQ(Read("{\\rtf1\\" + kind + " x\\ulnone y}"), std::vector<std::string>{"<u>x</>y"})
            << kind;
    }
}

TEST(RtfReader, DecodesBytesInTheCodePageOfTheFontOrTheDocument) {
    // Each entry stands for one way to pick a code page: by charset for f0 to f3, by \cpg
    // overriding a different charset for f4, and by falling back to the document for f5.
    const std::string fonts =
        "{\\fonttbl{\\f0\\froman\\fcharset0 Times;}{\\f1\\fswiss\\fcharset204 Arial "
        "Cyr;}{\\f2\\fcharset238 CE;}{\\f3\\fcharset161 Greek;}{\\f4\\fcharset0\\cpg1251 "
        "Both;}{\\f5\\fcharset1 Default;}}";
    // The byte E4 tells the pages apart: it is д in Windows-1251 and ä in Windows-1252. A result
    // in ‹ › was decoded correctly but has no Windows-1251 byte. In the third row, the space after
    // \'f0 is text because a hex escape takes no delimiter, while the space after \f0 belongs to
    // the control word.
    ExpectLines({
        {"ansicpg1251", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}", {"Привет"}},
        {"upper-case hex", "{\\rtf1\\ansi\\ansicpg1251 \\'CF\\'F0}", {"Пр"}},
        {"fcharset204 under ansicpg1252",
         "{\\rtf1\\ansi\\ansicpg1252" + fonts + "\\f1 \\'cc\\'e8\\'f0 \\f0 \\'e9}",
         {"Мир \u2039é\u203A"}},
        {"fcharset0 under ansicpg1251",
         "{\\rtf1\\ansi\\ansicpg1251" + fonts + "\\f0\\'e9}",
         {"\u2039é\u203A"}},
        {"the default font", "{\\rtf1\\ansi\\deff1" + fonts + "\\'e4\\'e0}", {"да"}},
        {"a group restores the font",
         "{\\rtf1\\ansi" + fonts + "\\f0{\\f1\\'e4}\\'e4}",
         {"д\u2039ä\u203A"}},
        {"plain returns to the default font",
         "{\\rtf1\\ansi\\deff1" + fonts + "\\f0\\plain\\'e4}",
         {"д"}},
        {"Windows-1250",
         "{\\rtf1\\ansi" + fonts + "\\f2\\'f8\\'9a}",
         {"\u2039ř\u203A\u2039š\u203A"}},
        {"Windows-1253",
         "{\\rtf1\\ansi" + fonts + "\\f3\\'e1\\'e2}",
         {"\u2039α\u203A\u2039β\u203A"}},
        {"Windows-1258, whose letters can take combining marks",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset163 V;}}\\f0\\'c3\\'e0}",
         {"\u2039Ă\u203A\u2039à\u203A"}},
        {"Windows-1255", "{\\rtf1\\ansi\\ansicpg1255 \\'e0}", {"\u2039א\u203A"}},
        {"cpg before charset", "{\\rtf1\\ansi" + fonts + "\\f4\\'e4}", {"д"}},
        {"the default charset leaves ansicpg",
         "{\\rtf1\\ansi\\ansicpg1251" + fonts + "\\f5\\'e4}",
         {"д"}},
        {"a font not in the table", "{\\rtf1\\ansi\\ansicpg1251" + fonts + "\\f9\\'e4}", {"д"}},
        {"raw 8-bit bytes", "{\\rtf1\\ansi\\ansicpg1251 \xcf\xf0\xe8}", {"При"}},
        {"a table without entry groups",
         "{\\rtf1\\ansi{\\fonttbl\\f0\\fcharset0 A;\\f1\\fcharset204 B;}\\f1\\'e4}",
         {"д"}},
        {"no code page given", "{\\rtf1 \\'e9}", {"\u2039é\u203A"}},
        {"Mac Roman", "{\\rtf1\\mac \\'8e}", {"\u2039é\u203A"}},
        {"a double-byte code page", "{\\rtf1\\ansi\\ansicpg932 a\\'82}", {"a\u2039\uFFFD\u203A"}},
        {"an unassigned byte", "{\\rtf1\\ansi\\ansicpg1251 \\'98}", {"\u2039\uFFFD\u203A"}},
    });
}

TEST(RtfReader, ReadsUnicodeAndDropsItsFallback) {
    ExpectLines({
        {"default fallback of one", "{\\rtf1 \\u1055?\\u1088?}", {"Пр"}},
        {"a hex fallback is one", "{\\rtf1\\uc1\\u1055\\'cf x}", {"П x"}},
        {"uc0 has none", "{\\rtf1\\uc0\\u1055\\u1088 ?}", {"Пр?"}},
        {"uc2 with hex", "{\\rtf1\\uc2\\u1055\\'cf\\'cfx}", {"Пx"}},
        {"uc2 with letters", "{\\rtf1\\uc2\\u1055ab c}", {"П c"}},
        {"a brace ends the fallback", "{\\rtf1\\uc2\\u1055 a{b}c}", {"Пbc"}},
        {"a closing brace ends it", "{\\rtf1{\\uc3\\u1055 a}bc}", {"Пbc"}},
        {"uc is scoped by groups", "{\\rtf1{\\uc0\\u1055}\\u1088?x}", {"Прx"}},
        {"a character control is one", "{\\rtf1\\u8212\\emdash x}", {"—x"}},
        {"negative counts from 65536", "{\\rtf1\\u-255?}", {"\u2039！\u203A"}},
        {"a Windows-1251 character is its byte", "{\\rtf1\\u1025?\\u8470?}", {"Ё№"}},
        {"a surrogate pair", "{\\rtf1\\u-10179?\\u-8704?}", {"\u2039😀\u203A"}},
        {"a pair with hex fallbacks", "{\\rtf1\\u55357\\'3f\\u56832\\'3f!}", {"\u2039😀\u203A!"}},
        {"a lone high surrogate", "{\\rtf1\\u-10179?x}", {"\u2039\uFFFD\u203Ax"}},
        {"a lone low surrogate", "{\\rtf1\\u-8704?x}", {"\u2039\uFFFD\u203Ax"}},
        {"a high surrogate before a par", "{\\rtf1\\u-10179?\\par}", {"\u2039\uFFFD\u203A"}},
        {"a control character", "{\\rtf1 a\\u13?b}", {"ab"}},
        {"without a number", "{\\rtf1\\u x}", {"x"}},
    });
}

TEST(RtfReader, ReadsCharacterControls) {
    // The expected marks depend on what Windows-1251 can hold. Dashes, curly quotes, the bullet
    // and the no-break space have bytes there; the non-breaking hyphen U+2011 and the wide spaces
    // do not, so they come back as foreign characters.
    ExpectLines({
        {"tab", "{\\rtf1 a\\tab b}", {"a\tb"}},
        {"dashes, quotes and bullet",
         "{\\rtf1\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet}",
         {"—–‘’“”•"}},
        {"no-break space, soft hyphen, non-breaking hyphen",
         "{\\rtf1 a\\~b\\-c\\_d}",
         {"a\u00A0b\u00B7c\u2039\u2011\u203Ad"}},
        {"escaped braces and backslash", "{\\rtf1 \\{\\}\\\\}", {"{}\\"}},
        {"spaces beyond Windows-1251",
         "{\\rtf1\\enspace\\emspace\\qmspace}",
         {"\u2039\u2002\u203A\u2039\u2003\u203A\u2039\u2005\u203A"}},
        {"index and formula symbols", "{\\rtf1 a\\:b\\|c}", {"abc"}},
    });
}

TEST(RtfReader, SkipsDestinationsWithoutBodyText) {
    // The skipped part holds a nested group, a style and a \par on purpose. The text after the
    // inner brace must still be skipped, the \par must not split the line, and bold must not reach
    // the b that follows.
    for (const std::string destination : {"fonttbl",      "colortbl",     "stylesheet",
                                          "info",         "pict",         "object",
                                          "header",       "headerl",      "headerr",
                                          "headerf",      "footer",       "footerl",
                                          "footerr",      "footerf",      "footnote",
                                          "annotation",   "fldinst",      "themedata",
                                          "datastore",    "listtable",    "listoverridetable",
                                          "rsidtbl",      "xmlnstbl",     "generator",
                                          "latentstyles", "pgdsctbl",     "bkmkstart",
                                          "bkmkend",      "shppict",      "nonshppict",
                                          "shp",          "shprslt",      "xe",
                                          "tc",           "pn",           "revtbl",
                                          "filetbl",      "nonesttables", "ftnsep",
                                          "userprops",    "docvar",       "title",
                                          "author"})
        EXPECT_EQ(Read("{\\rtf1 a{\\" + destination + " x{\\b y}\\par z}b}"),
                  std::vector<std::string>{"ab"})
            << destination;
    // \binN takes N raw bytes after its delimiting space, and braces among them do not count. In
    // "\bin4 }}{{}b" the four braces are data and the fifth closes the picture; in the body,
    // "\bin3 }{xb" drops "}{x" and keeps b. The bullet codes 61623, 61607 and 61656 are F0B7, F0A7
    // and F0D8 in the private use area, and all three are expected as U+2022.
    ExpectLines({
        {"any ignorable destination", "{\\rtf1 a{\\*\\unknown x{y}z}b}", {"ab"}},
        {"a field's result is read",
         "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt{\\ul link}}} after}",
         {"<u>link</> after"}},
        {"an unstarred instruction", "{\\rtf1{\\field{\\fldinst PAGE}{\\fldrslt 7}}}", {"7"}},
        {"binary picture data holding braces", "{\\rtf1 a{\\pict\\bin4 }}{{}b}", {"ab"}},
        {"braces and escapes inside a skipped group",
         "{\\rtf1 a{\\pict \\{ \\} \\\\{ { } } x}b}",
         {"ab"}},
        {"a list's shown number", "{\\rtf1{\\listtext 1.\\tab}Item\\par}", {"1.\tItem"}},
        {"old numbering: text kept, template not",
         "{\\rtf1{\\*\\pn\\pnlvlbody{\\pntxta .}}{\\pntext 1)\\tab}Item}",
         {"1)\tItem"}},
        {"hidden text", "{\\rtf1 a{\\v hidden}b\\v c\\v0 d}", {"abd"}},
        {"the Unicode half of upr, not its ANSI half", "{\\rtf1{\\upr{a}{\\*\\ud{b}}}}", {"b"}},
        {"upr's halves without groups of their own",
         "{\\rtf1 x{\\upr \\'e0\\par{\\*\\ud \\u1103?}}y}",
         {"x\u044Fy"}},
        {"an object's result, not its data",
         "{\\rtf1 a{\\object\\objemb{\\*\\objclass Word}{\\*\\objdata 0102}\\objw10 q\\par"
         "{\\result{\\b r}}}b}",
         {"a<b>r</>b"}},
        {"Symbol and Wingdings bullets",
         "{\\rtf1{\\u61623\\'b7\\tab A\\par}{\\u61607?\\tab B\\par}{\\u61656?\\tab C}}",
         {"\u2022\tA", "\u2022\tB", "\u2022\tC"}},
        {"a destination word at the top level", "{\\rtf1\\info a}", {"a"}},
        {"a star at the top level", "{\\rtf1\\*\\foo a}", {"a"}},
        {"a star inside a group skips its rest", "{\\rtf1 a{\\b x\\*\\foo y}b}", {"a<b>x</>b"}},
        {"a font table beyond the font names", "{\\rtf1{\\fonttbl{\\f0 Arial;}}x}", {"x"}},
        {"body binary data", "{\\rtf1 a\\bin3 }{xb{\\b c}}", {"ab<b>c</>\u00B6b"}},
    });
}

TEST(RtfReader, ReadsMalformedInputSensibly) {
    ExpectLines({
        {"an unmatched close brace", "{\\rtf1 a}}b}", {"ab"}},
        {"missing close braces", "{\\rtf1{\\b a", {"<b>a</>\u00B6b"}},
        {"cut in a control word", "{\\rtf1 a\\pa", {"a"}},
        {"cut after a backslash", "{\\rtf1 a\\", {"a"}},
        {"cut in a parameter", "{\\rtf1 \\u105", {"i"}},
        {"cut after the quote of a hex escape", "{\\rtf1 a\\'", {"a"}},
        {"cut in a hex escape", "{\\rtf1\\ansicpg1251 a\\'e", {"a"}},
        {"a hex escape with one digit", "{\\rtf1 \\'4g}", {"g"}},
        {"numbers past 32 bits",
         "{\\rtf1\\b99999999999999999999 x\\uc99999999999999999999\\u1055 abc}d",
         {"<b>xП</>d"}},
        {"a code point past U+10FFFF", "{\\rtf1\\u99999999999 xy}", {"\u2039\uFFFD\u203Ay"}},
        {"a negative bin", "{\\rtf1\\bin-5 a}", {"a"}},
        {"a negative uc", "{\\rtf1\\uc-3\\u1055 a}", {"Пa"}},
        {"control bytes", std::string("{\\rtf1 a\0b\x01\x1f\x7f}", 14), {"ab\x7f"}},
        {"control bytes through hex", "{\\rtf1 a\\'0d\\'0a\\'00b}", {"ab"}},
        {"a letter run past 32 letters", "{\\rtf1 \\" + std::string(100, 'x') + " a}", {"a"}},
        {"text after the document", "{\\rtf1 a}\r\n\\par b", {"a", "b"}},
    });
}

TEST(RtfReader, SurvivesNestingAMillionDeep) {
    // Depth like this would exhaust the call stack if each group cost a nested call, and it goes
    // beyond the depth at which the reader stores group state.
    constexpr std::size_t kDepth = 1'000'000;
    const std::string open(kDepth, '{');
    const std::string close(kDepth, '}');

    EXPECT_EQ(Read("{\\rtf1 " + open + "\\b x" + close + " y}"),
              std::vector<std::string>{"<b>x</> y"});
    // Groups beyond the saved depth still skip exactly their own braces.
    EXPECT_EQ(Read("{\\rtf1 " + open + "{\\*\\x hidden}a" + close + "b}"),
              std::vector<std::string>{"ab"});
    // Style set deep down is undone when the groups close, even where they were not saved.
    EXPECT_EQ(
        Read("{\\rtf1 " + std::string(20'000, '{') + "{\\i a}b" + std::string(20'000, '}') + "c}"),
        std::vector<std::string>{"<i>a</>bc"});
    // The same rule for the other scoped states: hidden text and a skipped font table must end
    // with their own group, so b, c and d all stay visible and plain.
    EXPECT_EQ(Read("{\\rtf1 " + std::string(20'000, '{') + "{\\v a}b{\\fonttbl{\\f0 X;}}c" +
                   std::string(20'000, '}') + "d}"),
              std::vector<std::string>{"bcd"});

    // Here no group is ever closed. The text must still come out at the end of input, with the
    // innermost italic also giving the break style.
    std::string unclosed = "{\\rtf1 ";
    for (std::size_t i = 0; i < kDepth; ++i)
        unclosed += "{\\i ";
    EXPECT_EQ(Read(unclosed + "x"), std::vector<std::string>{"<i>x</>\u00B6i"});
    // The first of the million braces closes the document and the rest match nothing. They are
    // ignored, and the text after them joins the same line.
    EXPECT_EQ(Read("{\\rtf1 a" + close + "b"), std::vector<std::string>{"ab"});
    // A skipped group that never closes takes all that follows with it, so there is no text and
    // not even an empty line.
    EXPECT_EQ(Read("{\\rtf1 {\\pict " + open + "x"), std::vector<std::string>{});
}

TEST(RtfReader, SurvivesBinaryLengthsBeyondTheInput) {
    // A length beyond the remaining input means the rest of the input, however many digits it has.
    // The line read before it must still be delivered, as must one where the input ends right
    // after the number.
    ExpectLines({
        {"in the body", "{\\rtf1 a\\bin999999999999 bcd}", {"a"}},
        {"past 64 bits", "{\\rtf1 a\\bin99999999999999999999999999 b}", {"a"}},
        {"in a skipped group", "{\\rtf1 a{\\pict\\bin999999999999 x}}", {"a"}},
        {"at the very end", "{\\rtf1 a\\bin99", {"a"}},
    });
}

// Random token soups: every reading has the lines' shape, and writing it out and reading that
// back gives it again.
TEST(RtfReader, RandomInputsReadWellFormedAndRoundTrip) {
    // Braces are listed twice to make groups more frequent. Tokens without a trailing space run
    // into the next one, so "\i" followed by "a" forms another control word and "\'9" may gain or
    // lack its second digit.
    const std::vector<std::string> tokens = {
        "{",
        "}",
        "{",
        "}",
        "\\b ",
        "\\b0 ",
        "\\i",
        "\\ul ",
        "\\ulnone ",
        "\\strike",
        "\\plain ",
        "\\par ",
        "\\line ",
        "\\cell ",
        "\\row ",
        "\\'e0",
        "\\'9",
        "\\'",
        "\\u-10179 ",
        "\\u-8704?",
        "\\u1055?",
        "\\u233 ",
        "\\uc2 ",
        "\\uc0 ",
        "\\*",
        "\\pict ",
        "\\bin3 ",
        "\\fonttbl",
        "\\f1 ",
        "\\fcharset0 ",
        "\\fcharset204 ",
        "\\v ",
        "\\~",
        "\\-",
        "\\_",
        "\\tab ",
        "\\",
        "\\{",
        "\\}",
        "\r\n",
        "a",
        "б",
        " ",
        "\xe9",
        "\\fldrslt ",
        "\\ansicpg1253 ",
        "\\emdash ",
    };
    // The standard fixes the output of mt19937 for a given seed, so a failing input comes back on
    // every run and platform.
    std::mt19937 random(20240601);
    for (int n = 0; n < 3000; ++n) {
        std::string input = "{\\rtf1 ";
        const int count = static_cast<int>(random() % 120);
        for (int k = 0; k < count; ++k) {
            // About one step in eight adds a raw byte, which can be zero, a control byte or half
            // of a UTF-8 sequence. No closing brace is added at the end, so many inputs stop
            // inside open groups.
            if (random() % 8 == 0)
                input += static_cast<char>(random() % 256);
            else
                input += tokens[random() % tokens.size()];
        }
        const StyledDocument document = ReadRtf(input);
        ExpectWellFormed(document, input);
        // The first reading is the reference, not the input: damage is resolved once, and from
        // then on writing and reading must change nothing. Render covers the break style too, so
        // that is part of the comparison.
        ASSERT_EQ(Render(ReadRtf(WriteRtf(document))), Render(document)) << input;
    }
}

std::string Fixture(const char* name) {
    // Starts from the path of this source file and climbs from tests/formats to tests, so the path
    // the compiler recorded must still be valid when the test runs.
    const auto path =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures" / "rtf" / name;
    std::ifstream in(path, std::ios::binary);
    // EXPECT is used because ASSERT needs a void function. For a missing file the result is an
    // empty string, which ReadRtf refuses with an exception.
    EXPECT_TRUE(in) << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RtfReader, ReadsDocumentsAsWordProcessorsWriteThem) {
    struct Row {
        const char* file;
        std::vector<std::string> lines;
    };
    // These files mix features that the tables try one at a time, such as pictures, links, lists
    // and foreign letters next to Cyrillic. An error in how they combine shows up here first.
    for (const Row& row : {
             Row{"word.rtf",
                 {"<b>Заголовок</>\u00B6b",
                  "Простой <bi>полужирный</> текст, <u>подчёркнутый</> и <s>зачёркнутый</>.",
                  "Ссылка: <u>сайт</>", "Caf\u2039é\u203A \u2039☺\u203A \u2039😀\u203A", "Один",
                  "<b>Два</>\u00B6b", "После картинки", "1.\tПункт", "пере\u00B7нос\u00A0и—тире"}},
             Row{"libreoffice.rtf",
                 {"Привет, <b>мир</>!", "<i>Вторая</> строка — с", "переносом\tи табуляцией",
                  "<u>Ёлка</><s> ежи</>"}},
             Row{"wordpad.rtf", {"Привет, <b>мир</>!", "English <i>text</>"}},
         })
        EXPECT_EQ(Read(Fixture(row.file)), row.lines) << row.file;
}

// The lines an RtfReader gives when its source hands out at most `piece` bytes at a time, so
// that a piece boundary falls after every multiple of `piece`.
StyledDocument ReadInPieces(std::string_view rtf, std::size_t piece) {
    // The lambda owns a copy of the view and shortens it on each call, hence mutable. The view
    // does not own the bytes, so the caller's string must outlive the reader.
    RtfReader reader(
        [rtf, piece](char* to, std::size_t most) mutable {
            // The smallest of three limits: the room offered, the chosen piece and what is left.
            // Once nothing is left this gives 0, which tells the reader that the input has ended.
            const std::size_t n = std::min({most, piece, rtf.size()});
            std::copy_n(rtf.data(), n, to);
            rtf.remove_prefix(n);
            return n;
        },
        piece);
    StyledDocument lines;
    // The line is moved from in each round and then passed in again, so Next has to fill in every
    // part of it and cannot count on what was there.
    for (StyledLine line; reader.Next(line);)
        lines.push_back(std::move(line));
    return lines;
}

void ExpectSameInPieces(const std::string& rtf, const std::vector<std::size_t>& pieces) {
    const std::vector<std::string> whole = Render(ReadRtf(rtf));
    for (const std::size_t piece : pieces) {
        const StyledDocument document = ReadInPieces(rtf, piece);
        // This must come before the loop below. Equal renderings have equal numbers of lines,
        // which keeps the index into the reference in range.
        ASSERT_EQ(Render(document), whole) << "pieces of " << piece << "\n  " << rtf;
        // Render shows no foreign character of a 0x98 beyond its count; compare them too.
        const StyledDocument reference = ReadRtf(rtf);
        for (std::size_t k = 0; k < document.size(); ++k)
            ASSERT_EQ(document[k].foreign, reference[k].foreign) << "pieces of " << piece;
    }
}

TEST(RtfReader, ReadInPiecesGivesTheLinesOfTheWholeReading) {
    // Every control cut at every byte: words and their numbers, \'hh, \uN and its fallback, \*
    // before \ud with white space between, \bin data, a font table, a byte order mark.
    const std::vector<std::string> documents = {
        "\xEF\xBB\xBF \r\n {\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}{\\f1"
        "\\fcharset0 Times;}}\\f0 \\'c0\\'e1{\\b \\'e2}\\par \\f1 caf\\'e9\\line x}",
        "{\\rtf1\\uc2 \\u1055\\'3f\\'3fa\\u-10179 \\u-8704??b{\\uc0\\u233 c}\\par\\par d}",
        "{\\rtf1{\\upr{a}{\\*   \r\n \\ud{\\u1055?}}}{\\* \\udx lost}{\\*\\fldinst x}{\\fldrslt "
        "shown}\\par}",
        "{\\rtf1 a{\\pict\\bin5 }}}}}b}c\\par{\\*\\bin3 {{{}d}e\\trowd x\\cell\\cell\\row z}",
        "{\\rtf1 \\b12345678901234567890 bold\\b-0 \\verylongcontrolwordthatnamesnothingatall5 "
        "x\\-y\\~z\\_w\\'4 \\' \\\r\nq}",
    };
    std::vector<std::size_t> pieces;
    // With pieces of one byte, every control is cut at every position. The longer pieces also
    // leave some controls whole and move the cuts to other offsets, so both paths run over the
    // same text.
    for (std::size_t piece = 1; piece <= 12; ++piece)
        pieces.push_back(piece);
    for (const std::string& rtf : documents)
        ExpectSameInPieces(rtf, pieces);
    // The fixtures are longer, so a few sizes are enough: small ones that cut often, and 64 and
    // 4096 for ordinary buffered reading.
    for (const char* file : {"word.rtf", "libreoffice.rtf", "wordpad.rtf"})
        ExpectSameInPieces(Fixture(file), {1, 2, 3, 5, 7, 64, 4096});
}

TEST(RtfReader, RandomInputsReadInPiecesAsWhole) {
    const std::vector<std::string> tokens = {
        "{",
        "}",
        "{",
        "}",
        "\\b ",
        "\\b0 ",
        "\\i",
        "\\ul ",
        "\\plain ",
        "\\par ",
        "\\line ",
        "\\cell ",
        "\\row ",
        "\\'e0",
        "\\'9",
        "\\'",
        "\\u-10179 ",
        "\\u-8704?",
        "\\u1055?",
        "\\uc2 ",
        "\\uc0 ",
        "\\*",
        " \\ud ",
        "\\upr ",
        "\\object ",
        "\\result ",
        "\\pict ",
        "\\bin3 ",
        "\\fonttbl",
        "\\f1 ",
        "\\fcharset0 ",
        "\\fcharset204 ",
        "\\cpg1253 ",
        "\\deff1 ",
        "\\v ",
        "\\~",
        "\\-",
        "\\tab ",
        "\\",
        "\\{",
        "\r\n",
        "\\\n",
        "a",
        "б",
        " ",
        "\xe9",
        "\\ansicpg1253 ",
        "\\mac ",
        "\\bullet ",
        "\\u61623 ",
        "-",
        "12",
    };
    std::mt19937 random(20261222);
    for (int n = 0; n < 1500; ++n) {
        std::string input = "{\\rtf1 ";
        const int count = static_cast<int>(random() % 100);
        for (int k = 0; k < count; ++k) {
            if (random() % 10 == 0)
                input += static_cast<char>(random() % 256);
            else
                input += tokens[random() % tokens.size()];
        }
        // Three fixed sizes and one drawn from 1 to 17. That draw also advances the generator, so
        // changing this list changes all later inputs.
        ExpectSameInPieces(input, {1, 2, 3, 1 + random() % 17});
    }
}

TEST(RtfReader, TellsRtfByItsOpeningBeforeReadingOn) {
    for (const auto& [text, rtf] :
         {std::pair{"{\\rtf1 a}", true}, std::pair{"\xEF\xBB\xBF\r\n {\\rtf", true},
          std::pair{"\xEF\xBB\xBF\xEF\xBB\xBF{\\rtf1 a}", false}, std::pair{"{\\rt", false},
          std::pair{"", false}, std::pair{"text", false}}) {
        // One byte at a time forces the reader to gather the opening over several calls before it
        // can answer. LooksLikeRtf sees the whole text at once and must agree.
        RtfReader reader(RtfReader::FromMemory(text), 1);
        EXPECT_EQ(reader.IsRtf(), rtf) << text;
        EXPECT_EQ(LooksLikeRtf(text), rtf) << text;
        StyledLine line;
        // Asking IsRtf does not throw; the refusal comes with the first Next. A caller can
        // therefore test the opening and handle other text in its own way.
        if (!rtf) {
            EXPECT_THROW(reader.Next(line), Error) << text;
        }
    }
}

}  // namespace
}  // namespace softhyph
