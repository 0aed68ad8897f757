// An HTML page parsed in pieces gives the words, and their places in the page, that one walk
// over the whole page's tree gives, whatever the size of the pieces; and it is cut where it can
// be.

#include <gtest/gtest.h>
#include <gumbo.h>

#include <string>
#include <vector>

#include "inplace/HtmlWalk.h"
#include "inplace/PagePieces.h"
#include "inplace/SourceLineUp.h"

namespace softhyph::html {
namespace {

// Every piece's words, one after another.
Flow WholeWalk(std::string_view page) {
    // Reference side of the comparison: gumbo parses the page once from its first byte to its
    // last, so no tree here starts in the middle of the page.
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size());
    HtmlWalk walk(page, output->document);
    // One piece is used again for every call and joined whole after each, so the sums hold only if
    // NextPiece replaces what the call before left in it.
    Flow all, piece;
    // The 7 is the same as in PiecesWalk, so the two sides differ only in how the page is parsed.
    while (walk.NextPiece(piece, 7)) {
        all.bytes += piece.bytes;
        // Places are joined as they come, with nothing added for the pieces before; one counted
        // from the start of a tree or a piece would show up as a difference between the two flows.
        all.ends.insert(all.ends.end(), piece.ends.begin(), piece.ends.end());
        all.foreign.insert(all.foreign.end(), piece.foreign.begin(), piece.foreign.end());
    }
    // The walk reads the tree through output->document, so the tree is freed only after the last
    // NextPiece; the joined flow holds its own copies.
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return all;
}

// What one run at one size of piece gives: the words joined over all its trees, and how often the
// page was cut on the way.
struct InPieces {
    Flow flow;
    std::size_t cuts;
};

InPieces PiecesWalk(std::string_view page, std::size_t pieceSize) {
    PagePieces pieces(page, pieceSize);
    // The braces set cuts to zero until the count is read at the end.
    InPieces all{};
    Flow piece;
    // NextTree comes before the first NextPiece, and each tree is walked until it has no more
    // pieces before the next is asked for; leaving the inner loop early would lose words.
    while (pieces.NextTree()) {
        while (pieces.NextPiece(piece, 7)) {
            all.flow.bytes += piece.bytes;
            all.flow.ends.insert(all.flow.ends.end(), piece.ends.begin(), piece.ends.end());
            all.flow.foreign.insert(all.flow.foreign.end(), piece.foreign.begin(),
                                    piece.foreign.end());
        }
    }
    // Read once NextTree has returned false, so that the count covers the whole page.
    all.cuts = pieces.Cuts();
    return all;
}

struct PieceCase {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits and
    // underscores only, as GoogleTest demands.
    const char* name;
    const char* page;
    bool cut;  // at some size, parsed as more than one tree with a cut
};

class CutPages : public ::testing::TestWithParam<PieceCase> {};

// Every size of piece from one byte to the whole page: the same words at the same places.
TEST_P(CutPages, GiveTheWordsOfTheWholePageAtEverySize) {
    // The walks take views of the page, so this string must outlive them.
    const std::string page = GetParam().page;
    const Flow whole = WholeWalk(page);
    bool cut = false;
    // Runs one past the page's length, so the last sizes can hold all of it: "<p>один</p>" is 15
    // bytes in UTF-8 and would be tried at 1 to 16. Steps of one byte also land inside tags,
    // references and two-byte letters.
    for (std::size_t size = 1; size <= page.size() + 1; ++size) {
        const InPieces pieces = PiecesWalk(page, size);
        // Stops at the first size that fails and names it, words before places.
        ASSERT_EQ(pieces.flow.bytes, whole.bytes) << "pieces of " << size;
        ASSERT_EQ(pieces.flow.ends, whole.ends) << "pieces of " << size;
        ASSERT_EQ(pieces.flow.foreign, whole.foreign) << "pieces of " << size;
        cut = cut || pieces.cuts > 0;
    }
    // Checks both ways: a false case fails on a cut at any size, while a true one needs a cut at
    // just one size, so it can't pass by always parsing the page whole.
    EXPECT_EQ(cut, GetParam().cut);
}

// Several cases work in pairs. An unclosed b is reopened in the following paragraphs, with its
// lang, so ABoldReopenedInTheNextParagraph expects no cut, while ABoldClosedLater ends the b and
// expects one. Without a doctype a table stays inside an open paragraph; with one it closes the
// paragraph.
INSTANTIATE_TEST_SUITE_P(
    PagePieces, CutPages,
    ::testing::Values(
        PieceCase{"Blocks", "<p>один</p>\n<p>два</p><div>три</div><h2>четыре</h2><ul><li>пять</ul>",
                  true},
        PieceCase{"ImpliedEndsOfParagraphs", "<p>один<p>два<p>три<div>четыре</div><p>пять", true},
        PieceCase{"DoctypeAndHead",
                  "<!DOCTYPE html><html><head><title>заголовок</title></head><body>"
                  "<p>один</p><p>два</p><p>три</p></body></html>",
                  true},
        PieceCase{"TheBodysLanguage",
                  "<html lang=en><body lang=ru><p>один</p><p>два</p><p lang=en>три</p>"
                  "<p>четыре</p>",
                  true},
        PieceCase{"TheRootsLanguageSaysNo",
                  "<html lang=en><p>один</p><p>два</p><p lang=ru>три</p><p>четыре</p>", true},
        PieceCase{"ALateBodyTagAddsItsLanguage",
                  "<p>один</p><p>два</p><body lang=en><p>три</p><p>четыре</p>", true},
        PieceCase{"ALateHtmlTagAddsItsLanguage",
                  "<p>один</p><p>два</p><html translate=no><p>три</p><p>четыре</p>", true},
        PieceCase{"AFramesetParsesWhole", "<p>один</p><p>два</p><frameset></frameset><p>три</p>",
                  false},
        PieceCase{"ABoldReopenedInTheNextParagraph",
                  "<p><b lang=en>один</p><p>два</p><p>три</p><div>четыре</div>", false},
        PieceCase{"ABoldClosedLater",
                  "<p><b lang=en>один</p><p>два</b></p><p>три</p><div>четыре</div>", true},
        PieceCase{"CodeReopened", "<p><code>один</p><p>два</p><p>три</p>", false},
        PieceCase{"AnEmptyAnchorOfXhtml",
                  "<h2><a id=x/>один</h2><p>два</p><p>три <a href=y>четыре</a></p><p>пять</p>",
                  true},
        PieceCase{"AnAnchorInsideCode",
                  "<p><a id=x/><code>один <a href=y>два</a></code></p><p>три</p><p>четыре</p>",
                  true},
        PieceCase{"AFormLeftOpen", "<div><form>один</div><p>два</p><form><p>три</p></form>", false},
        // gumbo keeps no end tag for a form, closed or not: nothing after one is cut.
        PieceCase{"AFormClosed", "<form>один</form><p>два</p><form><p>три</p></form>", false},
        PieceCase{"AnObjectLeftOpen", "<div><object>один</div><p><b>два</b></p><p>три</p>", false},
        PieceCase{"QuirksTableInAParagraph",
                  "<p>один<table><tr><td>два</table>три</p><p>четыре</p>", true},
        PieceCase{"NoQuirksTableAfterAParagraph",
                  "<!DOCTYPE html><p>один<table><tr><td>два</table>три</p><p>четыре</p>", true},
        PieceCase{"TextMovedOutOfATable",
                  "<table>один<tr><td>два</td></tr></table><p>три</p><table><tr>четыре<td>пять",
                  true},
        PieceCase{"ABlockMovedOutOfAnOpenTable", "<table>><td>программа</tr>><p>слово", false},
        PieceCase{"MarkupInScriptAndStyle",
                  "<p>один</p><script>'<p>два</p>'</script><style>p{}</style><p>три</p>"
                  "<textarea><p>четыре</textarea><p>пять</p>",
                  true},
        PieceCase{"AfterTheBody", "<p>один</p></body><!-- x --><p>два</p></html> три<p>четыре",
                  true},
        PieceCase{"ATemplate", "<template><p>один</template><p>два</p><p>три</p>", true},
        PieceCase{"Foreign", "<svg><p>один</svg><p>два</p><math><mi>x</mi></math><p>три</p>", true},
        PieceCase{"Select", "<select><option>один</select><p>два</p><p>три</p>", true},
        PieceCase{"Plaintext", "<p>один</p><p>два</p><plaintext><p>три</p><p>четыре</p>", true},
        PieceCase{"References", "<p>один&amp;два</p>\r\n<p>три&nbsp;четыре</p><p>&#x430;</p>",
                  true},
        PieceCase{"MisnestedAcrossBlocks",
                  "<b>один<p>два</b>три</p><p>четыре</p><i>пять<div>шесть</i></div><p>семь</p>",
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace softhyph::html
