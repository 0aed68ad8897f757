// HTML pages hyphenated in place: soft hyphens go into the Russian words of the text and nowhere
// else, and every other byte of the page stays.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/TextCodec.h"
#include "dictionary/Dictionary.h"
#include "formats/TextDecoder.h"
#include "formats/TextFile.h"
#include "inplace/HtmlInPlace.h"
#include "tests/inplace/InPlaceFixtures.h"

namespace softhyph {
namespace {

using support::Without;

// Pages go through HyphenateHtml and the whole output is compared with an expectation, with the
// page itself once the inserted soft hyphens are taken out, or with both. In the tables · marks an
// insertion, and Shy turns it into the entity that HyphenateHtml writes by default. Pages in other
// encodings are made by AsCp1251 and Utf16LE, and a page whose encoding cannot be kept must raise
// an Error that names it. Two tests build random pages: thousands of small ones to show that no
// byte is lost, and a large one whose output from a single job is the measure for other numbers of
// jobs.
const Dictionary& Words() {
    return support::InPlaceWords();
}

// A page written with · for each &shy; that the engine is to put in.
std::string Shy(std::string_view visible) {
    return support::Marked(visible, "&shy;");
}

// A &shy; that the page already has is written out in both strings, while · stands for a new one,
// so the rows tell the two apart.
struct PageCase {
    const char* name;
    const char* page;
    const char* expected;  // · marks an inserted &shy;
};

class Pages : public ::testing::TestWithParam<PageCase> {};

TEST_P(Pages, GetSoftHyphensInTheirWordsOnly) {
    const std::string output = HyphenateHtml(Words(), GetParam().page);
    EXPECT_EQ(output, Shy(GetParam().expected));
    // Without takes out each &shy;, the page's own included, so a page that brings one cannot be
    // compared in this way.
    if (std::string_view(GetParam().page).find("&shy;") == std::string_view::npos) {
        EXPECT_EQ(Without(output, "&shy;"), GetParam().page);
    }
}

// A break goes right after its letter, ahead of markup: Ком· stands before the b tag, and a letter
// written as a reference has its break after the semicolon. Blocks and br end a word, comments and
// inline tags do not. Options, textarea, code, svg and math are left alone, while a button is not.
// translate="no" holds for everything inside, even a child that says yes, but a Russian span in an
// English paragraph is hyphenated. A word with a &shy; of its own, ком&shy;пьютер, gets no more.
INSTANTIATE_TEST_SUITE_P(
    HtmlInPlace, Pages,
    ::testing::Values(
        PageCase{"Paragraph", "<!DOCTYPE html><p>Абажур и книгами.</p>",
                 "<!DOCTYPE html><p>Аба·жур и кни·га·ми.</p>"},
        PageCase{"WordAcrossInlineElements", "<p>Ком<b>пью</b>тер и <i>про</i>грамма</p>",
                 "<p>Ком·<b>пью·</b>тер и <i>про·</i>грам·ма</p>"},
        PageCase{"WordAcrossAComment", "<p>ком<!-- компьютер -->пьютер</p>",
                 "<p>ком·<!-- компьютер -->пью·тер</p>"},
        PageCase{"BlocksEndWords", "<div>ком</div><div>пьютер</div><p>ком<br>пьютер</p>",
                 "<div>ком</div><div>пьютер</div><p>ком<br>пьютер</p>"},
        PageCase{"LeftAloneElements",
                 "<html><head><title>Компьютер</title><style>/* компьютер */</style>"
                 "<script>var s = 'компьютер';</script></head><body><pre>компьютер</pre>"
                 "<p><code>компьютер</code> <kbd>компьютер</kbd> <samp>компьютер</samp></p>"
                 "<textarea>компьютер</textarea><p>компьютер</p></body></html>",
                 "<html><head><title>Компьютер</title><style>/* компьютер */</style>"
                 "<script>var s = 'компьютер';</script></head><body><pre>компьютер</pre>"
                 "<p><code>компьютер</code> <kbd>компьютер</kbd> <samp>компьютер</samp></p>"
                 "<textarea>компьютер</textarea><p>ком·пью·тер</p></body></html>"},
        PageCase{"TranslateAndLang",
                 "<p translate=\"no\">компьютер</p><p lang=\"en\">компьютер <span "
                 "lang=\"ru-RU\">компьютер</span></p><p lang=\"RU\">компьютер</p>"
                 "<div translate=\"no\"><p translate=\"yes\">компьютер</p></div>",
                 "<p translate=\"no\">компьютер</p><p lang=\"en\">компьютер <span "
                 "lang=\"ru-RU\">ком·пью·тер</span></p><p lang=\"RU\">ком·пью·тер</p>"
                 "<div translate=\"no\"><p translate=\"yes\">компьютер</p></div>"},
        PageCase{"WholePageInAnotherLanguage", "<html lang=\"de\"><p>компьютер</p></html>",
                 "<html lang=\"de\"><p>компьютер</p></html>"},
        PageCase{"Attributes", "<p title=\"компьютер\" data-x='программа'>компьютер</p>",
                 "<p title=\"компьютер\" data-x='программа'>ком·пью·тер</p>"},
        PageCase{"CharacterReferences",
                 "<p>&#1082;омпьютер ко&#x43C;пьютер компьютер&nbsp;программа &amp; "
                 "&laquo;слово&raquo; &notit; ком&shy;пьютер</p>",
                 "<p>&#1082;ом·пью·тер ко&#x43C;·пью·тер ком·пью·тер&nbsp;про·грам·ма &amp; "
                 "&laquo;сло·во&raquo; &notit; ком&shy;пьютер</p>"},
        PageCase{"LineBreaksInText", "<p>компьютер\r\nпрограмма\rслово\n</p>",
                 "<p>ком·пью·тер\r\nпро·грам·ма\rсло·во\n</p>"},
        PageCase{"Unclosed", "<p>компьютер <b>программа<p>слово",
                 "<p>ком·пью·тер <b>про·грам·ма<p>сло·во"},
        // The parser moves the text out of the table; its source stays where it was.
        PageCase{"FosterParentedText", "<table>компьютер<tr><td>программа</td></tr></table>",
                 "<table>ком·пью·тер<tr><td>про·грам·ма</td></tr></table>"},
        PageCase{"StrayMarkup", "<p>компьютер</b></i>< программа <>слово</p></html></body>x",
                 "<p>ком·пью·тер</b></i>< про·грам·ма <>сло·во</p></html></body>x"},
        PageCase{"FormOptions",
                 "<select><option>компьютер</option></select><datalist><option>слово</datalist>"
                 "<button>слово</button>",
                 "<select><option>компьютер</option></select><datalist><option>слово</datalist>"
                 "<button>сло·во</button>"},
        PageCase{"SvgAndMath", "<svg><text>компьютер</text></svg><math><mi>слово</mi></math>",
                 "<svg><text>компьютер</text></svg><math><mi>слово</mi></math>"},
        PageCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Markup the parser ignores, moves or implies, as real pages are full of it: the words around
// it get the breaks they would get without it, and the page's bytes stay.
INSTANTIATE_TEST_SUITE_P(
    ParserMends, Pages,
    ::testing::Values(
        PageCase{"StrayFontEndTag",
                 "<table><tr><td>программа</font></td><td>компьютер</td></tr></table>",
                 "<table><tr><td>про·грам·ма</font></td><td>ком·пью·тер</td></tr></table>"},
        PageCase{"StrayEndTagBetweenWords", "<td>программа</font> компьютер</td>",
                 "<td>про·грам·ма</font> ком·пью·тер</td>"},
        PageCase{"StrayAnchorEndTag", "<ul><li>программа</a><li>слово</ul>",
                 "<ul><li>про·грам·ма</a><li>сло·во</ul>"},
        PageCase{"StraySpanEndTagAtTheEnd", "<p>программа</span>", "<p>про·грам·ма</span>"},
        PageCase{"StrayEndTagInsideAWord", "<p>про</span>грамма</p>", "<p>про·</span>грам·ма</p>"},
        PageCase{"MisnestedInline", "<p><b>про<i>грамма</b> компьютер</i> слово</p>",
                 "<p><b>про·<i>грам·ма</b> ком·пью·тер</i> сло·во</p>"},
        PageCase{"ParagraphEndImpliedByADiv", "<p>программа<div>компьютер</div></p>",
                 "<p>про·грам·ма<div>ком·пью·тер</div></p>"},
        PageCase{"ListItemEndOmitted", "<ul><li>программа<li>компьютер</font></ul>",
                 "<ul><li>про·грам·ма<li>ком·пью·тер</font></ul>"},
        PageCase{"EntityBeforeAStrayEndTag", "<td>&laquo;программа</font>&raquo;</td>",
                 "<td>&laquo;про·грам·ма</font>&raquo;</td>"},
        PageCase{"CrLfAndAStrayEndTag", "<td>программа\r\n</b>компьютер\r\n</td>",
                 "<td>про·грам·ма\r\n</b>ком·пью·тер\r\n</td>"},
        PageCase{"FosterParentedWithAStrayEndTag",
                 "<table>программа</font><tr><td>компьютер</td></tr></table>",
                 "<table>про·грам·ма</font><tr><td>ком·пью·тер</td></tr></table>"},
        PageCase{"FosterParentedWordRunsOn", "<p>про<table>грамма<tr><td>слово</table>",
                 "<p>про·<table>грам·ма<tr><td>сло·во</table>"},
        PageCase{"CommentInsideAWord", "<td>ком<!-- x -->пьютер</font></td>",
                 "<td>ком·<!-- x -->пью·тер</font></td>"}),
    [](const auto& info) { return std::string(info.param.name); });

// A NUL, which the parser drops from running text, costs the word around it nothing.
TEST(HtmlInPlace, ANulInAWordKeepsItsBreaks) {
    // Joined from strings and a char, because a literal passed as a C string would end at the NUL.
    // The break after про goes before the NUL, which stays in the output.
    const std::string page = std::string("<p>про") + '\0' + "грамма</p>";
    EXPECT_EQ(HyphenateHtml(Words(), page), std::string("<p>про&shy;") + '\0' + "грам&shy;ма</p>");
}

// Takes the bytes alone, so the pages given to it must keep to characters that Windows-1251 has.
// U+00AD is one of them and becomes the byte AD.
std::string AsCp1251(std::string_view utf8) {
    return EncodeCp1251(utf8).bytes;
}

// Goes through Windows-1251 to get one byte for each character. All of its characters lie below
// U+10000, so each is one unit and no surrogates are needed. The low byte comes first: к, U+043A,
// becomes 3A 04. FF FE in front is the byte-order mark for this order.
std::string Utf16LE(std::string_view utf8) {
    std::string out = "\xFF\xFE";
    for (const char c : EncodeCp1251(utf8).bytes) {
        const char32_t u = Cp1251ToUnicode(static_cast<unsigned char>(c));
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
    return out;
}

TEST(HtmlInPlace, KeepsTheEncodingOfThePage) {
    // The output must stay in the declared encoding in either form: the entity is plain ASCII, and
    // the character is the single byte AD.
    const std::string meta = "<meta charset=\"windows-1251\"><p>компьютер</p>";
    EXPECT_EQ(HyphenateHtml(Words(), AsCp1251(meta)),
              AsCp1251("<meta charset=\"windows-1251\"><p>ком&shy;пью&shy;тер</p>"));
    EXPECT_EQ(HyphenateHtml(Words(), AsCp1251(meta), SoftHyphenForm::Character),
              AsCp1251("<meta charset=\"windows-1251\"><p>ком\u00ADпью\u00ADтер</p>"));

    // Here the name stands inside the content attribute and begins with a capital, and it must be
    // found all the same.
    const std::string equivMeta =
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Windows-1251\">компьютер";
    EXPECT_EQ(HyphenateHtml(Words(), AsCp1251(equivMeta)),
              AsCp1251("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                       "charset=Windows-1251\">ком&shy;пью&shy;тер"));

    // Undeclared: UTF-8 when it is UTF-8, Windows-1251 when it is not.
    EXPECT_EQ(HyphenateHtml(Words(), AsCp1251("<p>компьютер")), AsCp1251("<p>ком&shy;пью&shy;тер"));
    // The byte-order mark must stay in front, and the character takes the two bytes C2 AD.
    EXPECT_EQ(HyphenateHtml(Words(), "\xEF\xBB\xBF<p>компьютер", SoftHyphenForm::Character),
              "\xEF\xBB\xBF<p>ком\u00ADпью\u00ADтер");
    // What is inserted must be in the page's two-byte units as well: the entity takes ten bytes
    // and the character two, AD 00.
    EXPECT_EQ(HyphenateHtml(Words(), Utf16LE("<p>компьютер")), Utf16LE("<p>ком&shy;пью&shy;тер"));
    EXPECT_EQ(HyphenateHtml(Words(), Utf16LE("<p>компьютер"), SoftHyphenForm::Character),
              Utf16LE("<p>ком\u00ADпью\u00ADтер"));
}

// The names a page declares its encoding by, in any case: UTF-16 declared in a page's own ASCII
// bytes is read as UTF-8, as browsers read it.
TEST(HtmlInPlace, TakesTheNamesAPageGivesItsEncoding) {
    struct Case {
        const char* name;
        bool cp1251;
    };
    // cp1251 tells which encoding the page's bytes are made in. The rows for UTF-16 have false, so
    // their pages are UTF-8 bytes under a UTF-16 name and must still get their breaks. The
    // declared name itself comes back as it was written.
    const Case cases[] = {
        {"utf-8", false},  {"UTF8", false},     {"unicode-1-1-utf-8", false},
        {"utf-16", false}, {"utf-16le", false}, {"windows-1251", true},
        {"CP1251", true},  {"x-cp1251", true},
    };
    for (const Case& c : cases) {
        const std::string page = std::string("<meta charset=\"") + c.name + "\"><p>компьютер</p>";
        const std::string expected =
            std::string("<meta charset=\"") + c.name + "\"><p>ком&shy;пью&shy;тер</p>";
        // Page and expectation are encoded alike. If a name led to the wrong encoding, the
        // Cyrillic would be read as other characters and the breaks would be missing.
        EXPECT_EQ(HyphenateHtml(Words(), c.cp1251 ? AsCp1251(page) : page),
                  c.cp1251 ? AsCp1251(expected) : expected)
            << c.name;
    }
}

TEST(HtmlInPlace, RefusesAnEncodingItCannotKeep) {
    // The three bytes lie above ASCII, so they mean nothing without KOI8-R, and the page is
    // refused. The page further down declares an encoding with no Cyrillic but holds only ASCII
    // bytes, and it is hyphenated: its references spell книгами, with breaks after the third and
    // the fifth. The character is asked for there, yet the entity is written, which keeps the page
    // ASCII.
    const std::string koi8 = "<meta charset=\"koi8-r\"><p>\xCB\xCF\xCD</p>";
    try {
        HyphenateHtml(Words(), koi8);
        FAIL() << "a KOI8-R page was hyphenated";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("koi8-r"), std::string::npos) << e.what();
    }
    // All ASCII: the Russian comes from references, and "&shy;" is ASCII too.
    EXPECT_EQ(HyphenateHtml(Words(),
                            "<meta charset=\"iso-8859-1\">&#1082;&#1085;&#1080;&#1075;"
                            "&#1072;&#1084;&#1080;",
                            SoftHyphenForm::Character),
              "<meta charset=\"iso-8859-1\">&#1082;&#1085;&#1080;&shy;&#1075;&#1072;&shy;&#1084;"
              "&#1080;");
}

// A page that is UTF-8 but for a few bytes is read as UTF-8, by the rule a text file's encoding
// is guessed by; the bytes stay where they are, and the reading counts them.
struct InvalidBytesCase {
    // first is the offset of the first invalid byte in the page, counted from 0 with a byte-order
    // mark included. It is compared only when count is above 0.
    const char* name;
    std::string page;
    std::string expected;  // · marks an inserted &shy;
    Encoding encoding;
    std::size_t count;
    std::size_t first;
};

class PagesWithInvalidBytes : public ::testing::TestWithParam<InvalidBytesCase> {};

TEST_P(PagesWithInvalidBytes, AreReadAsTheTextRouteReadsThem) {
    const InvalidBytesCase& c = GetParam();
    TextReading reading;
    const std::string output =
        HyphenateHtml(Words(), c.page, SoftHyphenForm::Entity, nullptr, 1, &reading);
    // The Windows-1251 row has its &shy; written out, so its expectation is compared as it stands;
    // only the UTF-8 rows use ·.
    EXPECT_EQ(output, c.encoding == Encoding::Utf8 ? Shy(c.expected) : c.expected);
    EXPECT_EQ(Without(output, "&shy;"), c.page);
    EXPECT_EQ(reading.encoding, c.encoding);
    EXPECT_EQ(reading.invalid.count, c.count);
    if (c.count > 0) {
        EXPECT_EQ(reading.invalid.first, c.first);
    }
}

// In ByteInAComment the doctype takes 15 bytes, the p tag 3, программа 18, the end tag 4 and the
// comment's opening with its space 5, which makes 45. In BytesInTheText F0 9F 98 is a four-byte
// sequence cut short and counts as three, and C0, which can begin no character, is the fourth; the
// first lies at 3 + 18 + 1 = 22. AfterAMark adds the mark's 3, the tag's 3 and слово's 10 to get
// 16. A word beside an invalid byte still gets its breaks.
INSTANTIATE_TEST_SUITE_P(
    HtmlInPlace, PagesWithInvalidBytes,
    ::testing::Values(
        InvalidBytesCase{"ByteInAComment", "<!DOCTYPE html><p>программа</p><!-- \xFF -->",
                         "<!DOCTYPE html><p>про·грам·ма</p><!-- \xFF -->", Encoding::Utf8, 1, 45},
        InvalidBytesCase{"BytesInTheText", "<p>программа \xF0\x9F\x98 компьютер\xC0, слово</p>",
                         "<p>про·грам·ма \xF0\x9F\x98 ком·пью·тер\xC0, сло·во</p>", Encoding::Utf8,
                         4, 22},
        InvalidBytesCase{"AfterAMark", "\xEF\xBB\xBF<p>слово\xFF</p>",
                         "\xEF\xBB\xBF<p>сло·во\xFF</p>", Encoding::Utf8, 1, 16},
        InvalidBytesCase{"DeclaredUtf8", "<meta charset=utf-8><p>\xFFслово</p>",
                         "<meta charset=utf-8><p>\xFFсло·во</p>", Encoding::Utf8, 1, 23},
        InvalidBytesCase{"Valid", "<p>слово</p>", "<p>сло·во</p>", Encoding::Utf8, 0, 0},
        // Nearly every byte above ASCII invalid: a Windows-1251 page, with nothing to note.
        InvalidBytesCase{"Windows1251", "<p>\xF1\xEB\xEE\xE2\xEE \xC3\xEB\xE1</p>",
                         "<p>\xF1\xEB\xEE&shy;\xE2\xEE \xC3\xEB\xE1</p>", Encoding::Windows1251, 0,
                         0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HtmlInPlace, WritesANumericReferenceIntoXml) {
    // XML does not predefine the entity shy, so a page that opens with an XML declaration gets a
    // numeric reference, which needs no definition: 173 is U+00AD in decimal.
    EXPECT_EQ(HyphenateHtml(Words(), "<?xml version=\"1.0\"?><html><p>слово</p></html>"),
              "<?xml version=\"1.0\"?><html><p>сло&#173;во</p></html>");
}

// Pages of random pieces, well-formed or not: taking out the inserted &shy; gives the page back.
TEST(HtmlInPlace, AnyPageComesBackWithOnlySoftHyphensAdded) {
    // Whole words are mixed with tags that are never closed, halves of comments and references,
    // and elements such as script, textarea and plaintext that change how the parser reads what
    // follows. No piece holds a &shy;, so Without takes out just what was inserted. The byte FF
    // makes some of the pages invalid as UTF-8.
    static const std::vector<std::string> pieces = {"компьютер",
                                                    "программа",
                                                    "книгами",
                                                    " ",
                                                    "\n",
                                                    "\r\n",
                                                    "<p>",
                                                    "</p>",
                                                    "<b>",
                                                    "</b>",
                                                    "<i>",
                                                    "<span lang=\"en\">",
                                                    "</span>",
                                                    "<br>",
                                                    "<table>",
                                                    "<tr>",
                                                    "<td>",
                                                    "</table>",
                                                    "<!--",
                                                    "-->",
                                                    "&amp;",
                                                    "&nbsp;",
                                                    "&#1082;",
                                                    "&#x43E;",
                                                    "&lt",
                                                    "&",
                                                    "<",
                                                    ">",
                                                    "\"",
                                                    "'",
                                                    "<script>",
                                                    "</script>",
                                                    "<pre>",
                                                    "</pre>",
                                                    "<textarea>",
                                                    "<title>",
                                                    "<svg>",
                                                    "<![CDATA[",
                                                    "]]>",
                                                    "<a href=\"компьютер\">",
                                                    "</a>",
                                                    "\xFF",
                                                    "\0",
                                                    "é",
                                                    "слово",
                                                    "<ul><li>",
                                                    "=",
                                                    "<!DOCTYPE html>",
                                                    "<html>",
                                                    "<body>",
                                                    "<select><option>",
                                                    "<frameset>",
                                                    "<plaintext>"};
    // A constant seed gives the same pages at each run, so a failure can be repeated.
    std::mt19937 random(7);
    // Both bounds are inclusive, hence size() - 1. A count of 0 makes an empty page, which must
    // come back empty.
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1), count(0, 60);
    // After a piece a space follows about half of the time, so words and tags meet both joined and
    // apart.
    std::bernoulli_distribution space(0.5);
    int withSoftHyphens = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string page;
        for (std::size_t n = count(random); n > 0; --n)
            page.append(pieces[pick(random)]).append(space(random) ? " " : "");
        const std::string output = HyphenateHtml(Words(), page);
        ASSERT_EQ(Without(output, "&shy;"), page);
        // Adds 1 for each page that grew. Without the bound below, the test would also pass if
        // nothing were ever inserted.
        withSoftHyphens += output.size() != page.size();
    }
    EXPECT_GT(withSoftHyphens, 500) << "the pages should give the dictionary something to do";
}

// A page of several megabytes, its words looked up in pieces on several jobs: the same output at
// every number of jobs. Random markup (tables whose stray text the parser moves, unclosed
// elements) and one paragraph of half a megabyte with no line break, longer than a piece.
TEST(HtmlInPlace, ALargePageIsTheSameAtEveryNumberOfJobs) {
    // The space is listed three times, which makes it three times as likely as another piece and
    // keeps more of the words apart.
    static const std::vector<std::string> pieces = {"компьютер",
                                                    "программа",
                                                    "книгами",
                                                    "слово",
                                                    "абажур",
                                                    " ",
                                                    " ",
                                                    " ",
                                                    "\n",
                                                    "<p>",
                                                    "</p>",
                                                    "<b>",
                                                    "</b>",
                                                    "<i>кни</i>гами",
                                                    "<span lang=\"en\">",
                                                    "</span>",
                                                    "<br>",
                                                    "<table>",
                                                    "<tr>",
                                                    "<td>",
                                                    "</table>",
                                                    "<!-- x -->",
                                                    "&amp;",
                                                    "&nbsp;",
                                                    "&#1082;",
                                                    "<pre>",
                                                    "</pre>",
                                                    "<div>",
                                                    "</div>",
                                                    "<li>"};
    std::mt19937 random(11);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::string page = "<!DOCTYPE html><html><body>";
    while (page.size() < (3u << 20)) {
        page += pieces[pick(random)];
        // Entered exactly once. The longest piece has 21 bytes, so the page cannot jump over these
        // 63 sizes just above 1 MiB, and the paragraph then takes it to 3 << 19, or 1.5 MiB, well
        // past them. A piece of 64 bytes or more could miss the window, and the long paragraph
        // with it.
        if (page.size() > (1u << 20) && page.size() < (1u << 20) + 64) {
            page += "<p>";
            // In each round программа runs across a b element, so dividing this text among the
            // jobs must not cost such a word its breaks.
            while (page.size() < (3u << 19))
                page += "компьютер <b>про</b>грамма ";
            page += "</p>";
        }
    }
    // The output of one job is the measure. It is compared with the page first, so the runs below
    // need only equal it.
    const std::string one = HyphenateHtml(Words(), page, SoftHyphenForm::Entity, nullptr, 1);
    ASSERT_EQ(Without(one, "&shy;"), page);
    // An inserted &shy; has 5 bytes, so this asks for more than 4000 of them.
    ASSERT_GT(one.size(), page.size() + 20000);
    // The strings are compared with == inside EXPECT_TRUE, because EXPECT_EQ would print megabytes
    // of text on a failure. The count 0 is accepted too and must give the same page.
    for (const int jobs : {2, 3, 4, 8, 16, 0})
        EXPECT_TRUE(HyphenateHtml(Words(), page, SoftHyphenForm::Entity, nullptr, jobs) == one)
            << jobs << " jobs";
}

}  // namespace
}  // namespace softhyph
