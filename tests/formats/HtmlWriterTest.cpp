/*
 * Turns small styled documents into HTML and compares the result with exact markup. Make builds
 * each input line from readable text, WriteHtml renders the document, and Body cuts out the part
 * that varies, so the table rows state paragraphs alone. The first test covers the fixed frame
 * around them, which Body drops.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/TextCodec.h"
#include "formats/HtmlWriter.h"

namespace softhyph {
namespace {

// A line from visible UTF-8 ('·' a soft hyphen) and one hex digit of style bits per character
// (1 bold, 2 italic, 4 underline, 8 strikeout; "" all plain).
StyledLine Make(std::string visible, std::string_view bits = "") {
    // Both characters take two bytes in UTF-8, so the replacement keeps the length, and the search
    // may resume at the same place because the new bytes no longer match.
    for (std::size_t at = visible.find("\u00B7"); at != std::string::npos;
         at = visible.find("\u00B7", at))
        visible.replace(at, 2, "\u00AD");
    Cp1251Text encoded = EncodeCp1251(visible);
    StyledLine line = StyledLine::Plain(std::move(encoded.bytes), std::move(encoded.foreign));
    // A digit belongs to a Windows-1251 byte, not to a UTF-8 byte: a foreign character takes one
    // digit like any other. Missing digits leave characters plain and surplus ones are ignored.
    for (std::size_t i = 0; i < bits.size() && i < line.styles.size(); ++i)
        line.styles[i] = TFontStyles::FromBits(
            static_cast<std::uint8_t>(std::stoi(std::string(1, bits[i]), nullptr, 16)));
    return line;
}

// The paragraphs between <body> and </body>.
std::string Body(const std::string& html) {
    const std::size_t start = html.find("<body>\n");
    const std::size_t end = html.find("</body>");
    // The marker text equals no expected body, so a broken frame fails the row instead of passing
    // as an empty document.
    if (start == std::string::npos || end == std::string::npos)
        return "<no body>";
    return html.substr(start + 7, end - start - 7);
}

TEST(HtmlWriter, WritesAWholeUtf8Document) {
    const std::string html = WriteHtml({Make("x")});
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n")) << html;
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos) << html;
    EXPECT_NE(html.find("<title>"), std::string::npos) << html;
    EXPECT_TRUE(html.ends_with("</html>\n")) << html;
}

TEST(HtmlWriter, WritesEachLineAsAParagraph) {
    struct Row {
        const char* name;
        StyledDocument lines;
        std::string body;
    };
    // The snowman is outside Windows-1251 and becomes the byte 0x98 plus an entry in foreign.
    // Clearing the list leaves the byte with nothing to look up, and U+FFFD is expected.
    StyledLine missingForeign = Make("a\u2603");
    missingForeign.foreign.clear();
    // In "1320", b is bold italic and c only italic. Bold was opened first, so italic must close
    // before it and open again for c.
    for (const Row& row : {
             Row{"no lines", {}, ""},
             Row{"an empty line keeps its height", {Make("")}, "<p><br></p>\n"},
             Row{"a styled line with a soft hyphen and markup characters",
                 {Make("<при·вет> & \"мир\"", "0111111110000000")},
                 "<p>&lt;<b>при&shy;вет&gt;</b> &amp; &quot;мир&quot;</p>\n"},
             Row{"tags nest and reopen",
                 {Make("abcd", "1320")},
                 "<p><b>a<i>b</i></b><i>c</i>d</p>\n"},
             Row{"an inner style ends first", {Make("abc", "331")}, "<p><b><i>ab</i>c</b></p>\n"},
             Row{"all four", {Make("ab", "f0")}, "<p><b><i><u><s>a</s></u></i></b>b</p>\n"},
             Row{"strike and underline",
                 {Make("abc", "c84")},
                 "<p><u><s>a</s></u><s>b</s><u>c</u></p>\n"},
             Row{"lines close their tags",
                 {Make("a", "1"), Make("b", "1")},
                 "<p><b>a</b></p>\n<p><b>b</b></p>\n"},
             Row{"no-break space and tab", {Make("a\u00A0b\tc")}, "<p>a&nbsp;b\tc</p>\n"},
             Row{"foreign characters come back", {Make("é ☺ 😀")}, "<p>é ☺ 😀</p>\n"},
             Row{"a 0x98 without its code point", {missingForeign}, "<p>a\uFFFD</p>\n"},
             Row{"control characters",
                 {StyledLine::Plain("a\x01"
                                    "b")},
                 "<p>a\uFFFDb</p>\n"},
             Row{"Windows-1251 punctuation", {Make("«№—»")}, "<p>«№—»</p>\n"},
         })
        EXPECT_EQ(Body(WriteHtml(row.lines)), row.body) << row.name;
}

}  // namespace
}  // namespace softhyph
