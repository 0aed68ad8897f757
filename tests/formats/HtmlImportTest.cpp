// HTML from the clipboard: nesting deeper than Qt's import can take in reasonable time is
// flattened before it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QString>

#include "base/TextCodec.h"
#include "formats/qt/HtmlImport.h"

namespace softhyph {
namespace {

TEST(FlattenedBeyondDepth, TakesOutTheTagsBeyondTheLimitAndKeepsTheText) {
    struct Case {
        const char* name;
        const char* html;
        int limit;
        const char* flattened;  // null: as it was
    };
    // With limit 1 only the outermost element keeps its tags. In ABlockTakenOutEndsItsText the
    // inner div and b go, and the lost end of the block becomes a br before the "b" that follows.
    // In ABreakOnlyBeforeText two blocks end but one br is written, since a blank alone doesn't
    // call for it.
    for (const Case& c : {
             Case{"NoDeeperThanTheLimit", "<div><b>a</b></div>", 2, nullptr},
             Case{"ABlockTakenOutEndsItsText", "<div><div><b>a</b></div>b</div>", 1,
                  "<div>a<br>b</div>"},
             Case{"ParagraphsAndItemsEndAtTheNext", "<p>a<p>b<P>c</p><li>d<li>e", 1, nullptr},
             Case{"VoidElementsOpenNothing", "<div><br><img src=x><span>a</span></div>", 1,
                  "<div><br><img src=x>a</div>"},
             Case{"AQuotedBracketIsNoTagEnd", "<div title=\"a>b\"><div>x</div></div>", 1,
                  "<div title=\"a>b\">x</div>"},
             Case{"ABreakOnlyBeforeText", "<div>a<div> </div><div>b</div></div>", 1,
                  "<div>a <br>b</div>"},
             Case{"CommentsAndScriptsPassWhole",
                  "<div><!-- <div><div> --><script>if (a<b) x='<div>'</script>x</div>", 2, nullptr},
             Case{"AScriptTakenOutGoesWhole", "<div><script>x='<div>'</script>x</div>", 1,
                  "<div>x</div>"},
             Case{"AnEndWithoutAStartPasses", "</div><div><u>a</u></span></div>", 1,
                  "</div><div>a</span></div>"},
             Case{"UnclosedAtTheEnd", "<div><div><div>a", 1, "<div>a"},
         }) {
        SCOPED_TRACE(c.name);
        const QString html = QString::fromUtf8(c.html);
        // A null expectation stands for the input itself, so those cases check that nothing is
        // changed.
        EXPECT_EQ(FlattenedBeyondDepth(html, c.limit).toStdString(),
                  c.flattened != nullptr ? c.flattened : c.html);
    }
}

// A hundred thousand nested blocks: Qt's import took minutes over them.
TEST(ReadHtml, TakesHtmlNestedFarBeyondTheLimitAsItsText) {
    // Far more levels than could be kept, so the b inside them lies beyond the limit as well and
    // only its text comes through, on the same line as the word before it.
    constexpr int kDepth = 100'000;
    QString html;
    for (int i = 0; i < kDepth; ++i)
        html += QStringLiteral("<div>");
    html += QString::fromUtf8("Абажур <b>и</b>");
    for (int i = 0; i < kDepth; ++i)
        html += QStringLiteral("</div>");
    // Stands after all the end tags, and must still come out as a line of its own.
    html += QString::fromUtf8("<p>книгами</p>");
    const StyledDocument lines = ReadHtml(html);
    std::vector<std::string> text;
    // Only the text is compared, not the styles. Each line is decoded together with its foreign
    // characters, as its bytes alone are Windows-1251.
    for (const StyledLine& line : lines)
        text.push_back(DecodeCp1251(line.text, line.foreign));
    EXPECT_THAT(text, ::testing::ElementsAre("Абажур и", "книгами"));
}

}  // namespace
}  // namespace softhyph
