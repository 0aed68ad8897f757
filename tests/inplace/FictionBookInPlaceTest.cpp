// FictionBooks hyphenated in place and their soft hyphens taken out again: the words of the
// body's paragraphs get the breaks the pass gives them, every other byte of the book (and of a
// .fb2.zip) stays as it was, and what cannot be read as a book in UTF-8 or Windows-1251 is
// refused.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/TextCodec.h"
#include "base/Windows1251.h"
#include "dictionary/BuiltInWordList.h"
#include "dictionary/Dictionary.h"
#include "editors/MemoryEditors.h"
#include "formats/DocumentFormats.h"
#include "inplace/FictionBookInPlace.h"
#include "pass/HyphenationPass.h"
#include "tests/inplace/InPlaceFixtures.h"
#include "tests/inplace/ZipFixtures.h"
#include "tests/support/OfficeDocuments.h"
#include "tests/support/TempFolder.h"

namespace softhyph {
namespace {

namespace fs = std::filesystem;
using support::Marked;
using support::TempFolder;
using support::Without;
using ::testing::HasSubstr;

// The tests run FictionBooks through HyphenateFictionBook and RemoveSoftHyphensFromFictionBook and
// compare whole byte strings, so a stray change anywhere in a book fails them. Small books are
// wrapped by Book around a body written with · for each break and use the list returned here; the
// real books use BuiltIn. For those, CollectParagraphs reads the words back out of the source and
// the output, ByThePass hyphenates the source's words by the ordinary pass, and
// ExpectThePassesBreaks compares the two word by word. The archive tests put such books into ZIP
// files in a TempFolder and compare the entries before and after.
const Dictionary& Words() {
    return support::InPlaceWords();
}

// U+00AD in UTF-8 takes two bytes, so a UTF-8 book grows by twice the number of soft hyphens put
// in.
constexpr std::string_view kUtf8Shy = "\xC2\xAD";

// Leaves the body element open, so a case gives only the content. The title holds a word that has
// a break in the list, so touching the description would show in the comparisons, and the lang ru
// makes this a book to hyphenate. Of the prefixes the cases use, l is bound here while fb and
// xlink are not.
const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
    "xmlns:l=\"http://www.w3.org/1999/xlink\">\n"
    "<description><title-info><book-title>Слово</book-title><lang>ru</lang></title-info>"
    "</description>\n<body>";
// Closes whichever body is open last: TheBodyOfNotes ends the first one itself and opens a second,
// which this then closes.
const std::string kTail = "</body>\n</FictionBook>\n";

// A book whose body is `body`, each · standing for a soft hyphen.
std::string Book(std::string_view body) {
    // Only the body goes through Marked. Input and expectation are both built here, so they differ
    // just where their · differ.
    return kHead + Marked(body, kUtf8Shy) + kTail;
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores. A · in body is a soft hyphen the book already has; a · in expected is one that must
// be there afterwards, old or new.
struct BodyCase {
    const char* name;
    const char* body;
    const char* expected;
};

class FictionBookBody : public ::testing::TestWithParam<BodyCase> {};

// The second run adds nothing because a word that already holds a soft hyphen is left as it is:
// the row with компью·тер does not gain the break after ком.
TEST_P(FictionBookBody, GetsSoftHyphensInTheWordsOfItsParagraphs) {
    const std::string input = Book(GetParam().body);
    const std::string output = HyphenateFictionBook(Words(), input);
    EXPECT_EQ(output, Book(GetParam().expected));
    // Hyphenated again, it stays as it is; taken out again, it is the book it was.
    EXPECT_EQ(HyphenateFictionBook(Words(), output), output);
    // A body with soft hyphens of its own cannot make the round trip, since removal takes those
    // out too and the result would be shorter than the input.
    if (std::string_view(GetParam().body).find("·") == std::string_view::npos) {
        EXPECT_EQ(RemoveSoftHyphensFromFictionBook(output), input);
    }
}

// A break is written straight after the letter it follows, ahead of any markup: Ком· stands before
// the emphasis tag, while in сл, style, ов the third letter is inside style and so is the break.
// Paragraph ends, code, pictures and CDATA sections end a word, so ком and пьютер on either side
// of an image get nothing. Inline elements, comments and character references do not end it, and a
// reference counts as one letter.
INSTANTIATE_TEST_SUITE_P(
    Rows, FictionBookBody,
    ::testing::Values(
        BodyCase{"AParagraph", "<section><p>компьютер и слово</p></section>",
                 "<section><p>ком·пью·тер и сло·во</p></section>"},
        BodyCase{"AWordAcrossInlineElements",
                 "<p>Ком<emphasis>пью</emphasis>тер <strong>сл<style name=\"x\">ов</style>о"
                 "</strong></p>",
                 "<p>Ком·<emphasis>пью·</emphasis>тер <strong>сл<style name=\"x\">о·в</style>о"
                 "</strong></p>"},
        BodyCase{"ParagraphsEndWords", "<p>ком</p><p>пьютер</p><v>сло</v><v>во</v>",
                 "<p>ком</p><p>пьютер</p><v>сло</v><v>во</v>"},
        BodyCase{"EveryKindOfParagraph",
                 "<section><title><p>слово</p></title><epigraph><p>слово</p>"
                 "<text-author>слово</text-author></epigraph><subtitle>слово</subtitle>"
                 "<poem><stanza><v>слово</v></stanza><date>слово</date></poem>"
                 "<cite><p>слово</p></cite><table><tr><th>слово</th><td>слово</td></tr></table>"
                 "</section>",
                 "<section><title><p>сло·во</p></title><epigraph><p>сло·во</p>"
                 "<text-author>сло·во</text-author></epigraph><subtitle>сло·во</subtitle>"
                 "<poem><stanza><v>сло·во</v></stanza><date>сло·во</date></poem>"
                 "<cite><p>сло·во</p></cite><table><tr><th>сло·во</th><td>сло·во</td></tr>"
                 "</table></section>"},
        BodyCase{"TextOutsideParagraphsIsNoWords", "<section>слово<p>слово</p>слово</section>",
                 "<section>слово<p>сло·во</p>слово</section>"},
        BodyCase{"CodeAndPicturesAreNoWordsAndEndThem",
                 "<p>слово <code>слово</code> ком<image l:href=\"#i\"/>пьютер</p>",
                 "<p>сло·во <code>слово</code> ком<image l:href=\"#i\"/>пьютер</p>"},
        BodyCase{"ANoteLinkRunsOn", "<p>слово<a l:href=\"#n1\" type=\"note\">[1]</a></p>",
                 "<p>сло·во<a l:href=\"#n1\" type=\"note\">[1]</a></p>"},
        BodyCase{"CdataIsKeptAndEndsTheWords", "<p><![CDATA[слово]]>слово сло<![CDATA[]]>во</p>",
                 "<p><![CDATA[слово]]>сло·во сло<![CDATA[]]>во</p>"},
        BodyCase{"ReferencesStayAndCount",
                 "<p>&#1089;лово &amp; сл&#x43E;во &lt;слово&gt; &quot;слово&apos;</p>",
                 "<p>&#1089;ло·во &amp; сл&#x43E;·во &lt;сло·во&gt; &quot;сло·во&apos;</p>"},
        BodyCase{"WordsRunOnThroughCommentsWhichStay", "<p>ком<!-- слово -->пьютер<?pi слово?></p>",
                 "<p>ком·<!-- слово -->пью·тер<?pi слово?></p>"},
        BodyCase{"LineEndsStay", "<p>слово\r\nкомпьютер\rслово\n</p>",
                 "<p>сло·во\r\nком·пью·тер\rсло·во\n</p>"},
        BodyCase{"AnotherLanguageIsLeftAndRussianAgainIsNot",
                 "<section xml:lang=\"en\"><p>слово <emphasis xml:lang=\"ru-RU\">слово</emphasis>"
                 "</p></section><p>слово</p>",
                 "<section xml:lang=\"en\"><p>слово <emphasis xml:lang=\"ru-RU\">сло·во</emphasis>"
                 "</p></section><p>сло·во</p>"},
        BodyCase{"ASoftHyphenAlreadyThereIsKept", "<p>сло·во компью·тер</p>",
                 "<p>сло·во компью·тер</p>"},
        BodyCase{"APrefixNeverDeclaredIsNoFault",
                 "<p>ком<fb:emphasis>пью</fb:emphasis>тер <a xlink:href=\"#n\">слово</a></p>",
                 "<p>ком·<fb:emphasis>пью·</fb:emphasis>тер <a xlink:href=\"#n\">сло·во</a></p>"},
        BodyCase{"AnElementOfAnotherNamespaceRunsOn",
                 "<p xmlns:x=\"urn:x\">ком<x:mark>пью</x:mark>тер</p>",
                 "<p xmlns:x=\"urn:x\">ком·<x:mark>пью·</x:mark>тер</p>"},
        BodyCase{"TheBodyOfNotes",
                 "</body>\n<body name=\"notes\"><section id=\"n1\"><p>слово</p></section>",
                 "</body>\n<body name=\"notes\"><section id=\"n1\"><p>сло·во</p></section>"}),
    [](const auto& info) { return std::string(info.param.name); });

// Everything outside the body's text: the declaration, a comment, the description, attributes,
// pictures.
TEST(FictionBookInPlace, TouchesNothingButTheBodysText) {
    // The word слово stands in the comment, the annotation, two attributes and the paragraph, and
    // only the last may get a break. Body and paragraphs must be recognised with the prefix fb,
    // and the annotation's p must not count as one of the body's. The mixed quotes, the spaces
    // around = and the CRLFs would not survive if the XML were parsed and written out anew.
    const std::string book =
        "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?>\r\n<!-- слово -->\r\n"
        "<fb:FictionBook xmlns:fb=\"http://www.gribuser.ru/xml/fictionbook/2.0\">"
        "<fb:description><fb:title-info><fb:annotation><fb:p>слово</fb:p></fb:annotation>"
        "<fb:lang> ru </fb:lang></fb:title-info></fb:description>"
        "<fb:body><fb:p id='слово' fb:x = \"слово\">слово</fb:p></fb:body>"
        "<fb:binary id=\"i\" content-type=\"image/png\">c2xvdm8=\r\nc2xvdm8=</fb:binary>"
        "</fb:FictionBook>";
    FictionBookReading reading;
    const std::string output = HyphenateFictionBook(Words(), book, {}, &reading);
    EXPECT_EQ(Without(output, kUtf8Shy), book);
    // Equality after stripping does not tell where the break went. The quote and bracket before
    // сло end a start tag with attributes, which the paragraph has and the annotation's p has not.
    EXPECT_THAT(output, HasSubstr("\">сло\xC2\xADво</fb:p></fb:body>"));
    EXPECT_EQ(reading.softHyphens, 1u);
    // The lang element holds ru between spaces; the reading gives it without them.
    EXPECT_EQ(reading.language, "ru");
    EXPECT_TRUE(reading.russian);
    EXPECT_EQ(reading.encoding, BookEncoding::Utf8);
}

// The same book in Windows-1251 gets the byte 0xAD where the UTF-8 one gets U+00AD.
TEST(FictionBookInPlace, KeepsWindows1251) {
    // The name is replaced while the text is still UTF-8 and the whole is encoded afterwards, so
    // declaration and bytes agree. The declaration comes first in a Book, so the first match is
    // the one in it; without a match, replace would throw on npos.
    const auto inWindows1251 = [](std::string book) {
        book.replace(book.find("UTF-8"), 5, "windows-1251");
        return EncodeCp1251(book).bytes;
    };
    const std::string body = "<p>Ком<emphasis>пью</emphasis>тер и &#1089;лово, абажур</p>";
    const std::string output = HyphenateFictionBook(Words(), inWindows1251(Book(body)));
    // U+00AD encodes to the byte AD, so encoding the UTF-8 result gives just what hyphenating the
    // encoded book must give. The body has a word across emphasis, one that begins with a
    // reference, and a plain one.
    EXPECT_EQ(output, inWindows1251(HyphenateFictionBook(Words(), Book(body))));
    EXPECT_EQ(RemoveSoftHyphensFromFictionBook(output), inWindows1251(Book(body)));
    // cp1251 and x-cp1251 are the same encoding.
    for (const std::string name : {"CP1251", "x-cp1251"}) {
        // 12 is the length of windows-1251, which is replaced whole. The declaration must come out
        // with the name as the book spells it, not turned into a standard one.
        std::string named = inWindows1251(Book(body));
        named.replace(named.find("windows-1251"), 12, name);
        EXPECT_EQ(Without(HyphenateFictionBook(Words(), named), "\xAD"), named) << name;
    }
}

TEST(FictionBookInPlace, LeavesABookInAnotherLanguageAsItIs) {
    // The language counts as Russian when it is ru, in small or capital letters, alone or with a
    // region after - or _; the three-letter rus does not count. An empty lang and a missing one
    // do, so a book that says nothing is hyphenated.
    const struct {
        const char* titleInfo;
        bool russian;
    } rows[] = {
        {"<lang>en</lang>", false},   {"<lang>uk</lang>", false},
        {"<lang>rus</lang>", false},  {"<lang>RU</lang>", true},
        {"<lang>ru-RU</lang>", true}, {"<lang>ru_RU</lang>", true},
        {"<lang></lang>", true},      {"", true},
    };
    for (const auto& row : rows) {
        // The original's language (src-title-info, a translation's) says nothing.
        const std::string book =
            "<FictionBook><description><title-info>" + std::string(row.titleInfo) +
            "</title-info><src-title-info><lang>en</lang></src-title-info></description>"
            "<body><p>слово</p></body></FictionBook>";
        FictionBookReading reading;
        const std::string output = HyphenateFictionBook(Words(), book, {}, &reading);
        EXPECT_EQ(reading.russian, row.russian) << row.titleInfo;
        // The body's one word has a break to get, so an unchanged output means that the book was
        // left alone, and a changed one that it was taken as Russian.
        EXPECT_EQ(output != book, row.russian) << row.titleInfo;
        // Taking soft hyphens out does not ask the language.
        std::string hyphenated = book;
        // The p tag takes 3 bytes and the letters сло take 6, two each in UTF-8, which puts the
        // soft hyphen after сло.
        hyphenated.insert(hyphenated.find("<p>слово") + 3 + 6, kUtf8Shy);
        EXPECT_EQ(RemoveSoftHyphensFromFictionBook(hyphenated), book) << row.titleInfo;
    }
}

// Soft hyphens out of the body's text, in every form XML writes them, and nowhere else.
TEST(FictionBookInPlace, TakesSoftHyphensOutOfTheBodysTextOnly) {
    // Soft hyphens that must survive, as the character and as a reference, in a comment and in the
    // description. The expected text reuses this string, so the two sides cannot drift apart.
    const std::string outside =
        "<!-- &#173; \xC2\xAD -->"
        "<FictionBook><description><title-info><annotation><p>сло\xC2\xADво&#173;</p>"
        "</annotation></title-info></description><body>";
    // The paragraph spells the soft hyphen in five ways: as the character, in decimal, in
    // hexadecimal, in small hexadecimal with leading zeros and in decimal with a leading zero. All
    // five go. So do the one directly in section and the one in code, places that hyphenation
    // leaves alone: removal covers more of the body than its paragraphs. The attribute, the CDATA
    // section and the binary keep theirs.
    const std::string book = outside +
                             "<p a=\"&#173;\xC2\xAD\">сло\xC2\xADво сло&#173;во сло&#xAD;во "
                             "сло&#x00ad;во сло&#0173;во<![CDATA[\xC2\xAD&#173;]]></p>"
                             "<section>\xC2\xAD<code>\xC2\xAD</code></section></body>"
                             "<binary>\xC2\xAD</binary></FictionBook>";
    EXPECT_EQ(RemoveSoftHyphensFromFictionBook(book),
              outside +
                  "<p a=\"&#173;\xC2\xAD\">слово слово слово слово слово"
                  "<![CDATA[\xC2\xAD&#173;]]></p><section><code></code></section></body>"
                  "<binary>\xC2\xAD</binary></FictionBook>");
    // &#8212; is a reference too, but to another character, so it must be neither dropped nor
    // replaced by the character it names.
    const std::string plain = Book("<p>слово &#8212; компьютер</p>");
    EXPECT_EQ(RemoveSoftHyphensFromFictionBook(plain), plain);
}

// book is a std::string because the UTF-16 row holds NUL bytes, at which a C string would end.
// message is a part of the error's text, not the whole of it.
struct RefusedCase {
    const char* name;
    std::string book;
    const char* message;
};

class RefusedFictionBook : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFictionBook, IsRefusedWithItsReason) {
    const RefusedCase& row = GetParam();
    // ADD_FAILURE records the failure and goes on, so a book that this call accepts is still given
    // to the second one below.
    try {
        HyphenateFictionBook(Words(), row.book);
        ADD_FAILURE() << "hyphenated";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr(row.message));
    }
    // Removal is held to the same message: it must read the book by the same rules, and refuse it
    // for the same reason, as hyphenation does.
    try {
        RemoveSoftHyphensFromFictionBook(row.book);
        ADD_FAILURE() << "taken out of";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr(row.message));
    }
}

// In this encoding слово is F1 EB EE E2 EE. F1 opens a four-byte sequence in UTF-8 and EB cannot
// continue it, so the text cannot pass for UTF-8.
const std::string kWindows1251Body = EncodeCp1251("<body><p>слово</p></body>").bytes;

// Positions count bytes from 0. In the first row the declaration takes 38 bytes, the root tag 13
// and the body and p tags 9, so the first Cyrillic letter is byte 60. In NotWellFormed three tags
// take 22 and слово 10; the wrong end tag begins at 32 and its name at 34. The entity shy belongs
// to HTML and is not among the five that XML predefines. Windows-1251 assigns nothing to byte 98.
INSTANTIATE_TEST_SUITE_P(
    Rows, RefusedFictionBook,
    ::testing::Values(
        RefusedCase{"DeclaresUtf8HoldsWindows1251",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><FictionBook>" + kWindows1251Body +
                        "</FictionBook>",
                    "declares the encoding UTF-8 but is not UTF-8 (byte 60)"},
        RefusedCase{"DeclaresNothingHoldsWindows1251",
                    "<FictionBook>" + kWindows1251Body + "</FictionBook>",
                    "declares no encoding, which means UTF-8, but is not UTF-8"},
        RefusedCase{"DeclaresWindows1251HoldsUtf8",
                    "<?xml version=\"1.0\" encoding=\"windows-1251\"?><FictionBook><body><p>"
                    "слово</p></body></FictionBook>",
                    "declares the encoding windows-1251 but is in UTF-8"},
        RefusedCase{"DeclaresWindows1251BeginsWithUtf8sMark",
                    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1251\"?><FictionBook/>",
                    "begins with UTF-8's byte-order mark"},
        RefusedCase{"AnUnknownEncoding",
                    "<?xml version=\"1.0\" encoding=\"koi8-r\"?><FictionBook><body><p>\xD3\xCC"
                    "</p></body></FictionBook>",
                    "in the encoding \"koi8-r\"; books in UTF-8 and Windows-1251"},
        RefusedCase{"Utf16", std::string("\xFF\xFE<\0F\0", 6), "UTF-16"},
        RefusedCase{"NotWellFormed", "<FictionBook><body><p>слово</section></body></FictionBook>",
                    "not well-formed XML (mismatched tag at line 1, byte 34)"},
        RefusedCase{"TheUndefinedShyEntity",
                    "<FictionBook><body><p>сло&shy;во</p></body></FictionBook>",
                    "not well-formed XML (undefined entity"},
        RefusedCase{"Windows1251sUnassignedByte",
                    "<?xml version=\"1.0\" encoding=\"windows-1251\"?><FictionBook><body><p>\xF1"
                    "\x98</p></body></FictionBook>",
                    "not well-formed XML"},
        RefusedCase{"Empty", "", "not well-formed XML (no element found"},
        RefusedCase{"AnotherRoot", "<html><body><p>слово</p></body></html>",
                    "not a FictionBook: its root element is <html>"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- archives --------------------------------------------------------------------------------

const std::string kReadme = "Книга из библиотеки: слово в слово.";

TEST(FictionBookArchive, HasItsBookHyphenatedAndEveryOtherByteKept) {
    TempFolder folder;
    const fs::path input = folder.Path() / "book.fb2.zip";
    const fs::path hyphenated = folder.Path() / "hyphenated.fb2.zip";
    const fs::path back = folder.Path() / "back.fb2.zip";
    const std::string book = Book("<p>Компьютер и слово</p>");
    // The readme holds слово twice, so changing the wrong entry would show. The book's extension
    // is in capitals and its name in Cyrillic: it must still be found as a book, and keep its name
    // as written. The two times differ, so one entry's time given to the other would show as well.
    support::WriteZip(input, {{"readme.txt", kReadme, false, false, 1600000000},
                              {"Книга.FB2", book, false, false, 1700000000}});
    EXPECT_EQ(FictionBookEntriesIn(support::ReadFile(input)), 1u);

    FictionBookReading reading;
    HyphenateFictionBookArchive(Words(), input, hyphenated, {}, &reading);
    // Ком·пью·тер gives two and сло·во one.
    EXPECT_EQ(reading.softHyphens, 3u);
    EXPECT_EQ(support::ReadZipEntry(hyphenated, "Книга.FB2"), HyphenateFictionBook(Words(), book));
    // The readme must be equal as a raw entry. The book's data has changed, so of its raw entry
    // only the name and the time are compared; its content is compared unpacked, above.
    const std::vector<support::RawEntry> before = support::ReadRawEntries(input),
                                         after = support::ReadRawEntries(hyphenated);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1].name, "Книга.FB2");
    EXPECT_EQ(after[1].mtime, 1700000000);

    RemoveSoftHyphensFromFictionBookArchive(hyphenated, back);
    EXPECT_EQ(support::ReadZipEntry(back, "Книга.FB2"), book);
    EXPECT_EQ(support::ReadRawEntries(back)[0], before[0]);

    // An archive with nothing to change comes out as it went in, byte for byte.
    const fs::path same = folder.Path() / "same.fb2.zip";
    // The source here is input, not hyphenated: its book has no soft hyphen to take out. Comparing
    // whole files asks for more than equal contents, since an archive packed anew could hold the
    // same entries in other bytes.
    RemoveSoftHyphensFromFictionBookArchive(input, same);
    EXPECT_EQ(support::ReadFile(same), support::ReadFile(input));
}

TEST(FictionBookArchive, RefusesWhatIsNoArchiveOfOneBook) {
    TempFolder folder;
    const std::string book = Book("<p>слово</p>");
    // A ZIP bomb: a megabyte of spaces that packs into a few kilobytes, under a limit of half of
    // it (the default is 1 GB).
    const std::string bomb = Book("<p>слово" + std::string(1 << 20, ' ') + "</p>");
    const struct {
        const char* name;
        std::vector<support::ZipEntry> entries;
        const char* message;
    } rows[] = {
        {"two books", {{"one.fb2", book}, {"two.fb2", book}}, "holds 2 FictionBooks"},
        {"no book", {{"book.txt", book}}, "with no FictionBook (.fb2) in it"},
        {"a bomb", {{"book.fb2", bomb}}, "unpacks to more than 0 MB"},
        {"a book that is not well-formed",
         {{"book.fb2", "<FictionBook><body><p>слово</body></FictionBook>"}},
         "the part book.fb2 cannot be hyphenated: the book is not well-formed XML"},
        {"an encrypted book", {{"book.fb2", book, false, true}}, "is encrypted"},
    };
    OfficeLimits limits;
    // 1 << 19 is 524288 bytes, less than one whole megabyte, hence the 0 MB in the expected
    // message. The books of the other rows are far smaller, so the limit plays no part in their
    // refusal.
    limits.uncompressedBytes = 1 << 19;
    for (const auto& row : rows) {
        const fs::path input = folder.Path() / "in.fb2.zip";
        const fs::path output = folder.Path() / "out.fb2.zip";
        support::WriteZip(input, row.entries);
        try {
            HyphenateFictionBookArchive(Words(), input, output, {}, nullptr, limits);
            ADD_FAILURE() << row.name << ": hyphenated";
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(row.message)) << row.name;
        }
        // A refused call must leave no output behind. The paths are the same for each row, so a
        // file left by one row would still be there in the next.
        EXPECT_FALSE(fs::exists(output)) << row.name;
    }
    // Bytes that are no archive, and bytes that begin like one but are damaged, must count as 0
    // books instead of raising an error.
    EXPECT_EQ(FictionBookEntriesIn("<FictionBook/>"), 0u);
    EXPECT_EQ(FictionBookEntriesIn("PK\x03\x04 damaged"), 0u);
}

// ---- real books --------------------------------------------------------------------------------

const Dictionary& BuiltIn() {
    // Built at the first call and kept until the program ends, so the tests of real books share
    // one dictionary and the reference stays valid.
    static const Dictionary dictionary{std::string(BuiltInWordList())};
    return dictionary;
}

// SOFTHYPH_FIXTURES is the fixtures' folder, defined by the build. The bytes come back undecoded,
// so a Windows-1251 book stays in Windows-1251.
std::string Fixture(const char* name) {
    return support::ReadFile(fs::path(SOFTHYPH_FIXTURES) / "fb2" / name);
}

// The text of each paragraph of the bodies, as the pass would take it in: a code element and a
// CDATA section end a line, as they end the words; text in another language is left out.
void CollectParagraphs(const pugi::xml_node& node, bool inParagraph,
                       std::vector<std::string>& paragraphs) {
    // paragraphs.back() is the paragraph being filled, so inParagraph may be true only once one
    // has been added; the first call passes false. Pieces of text are joined with nothing between
    // them, so a word split by an inline element comes out whole.
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_pcdata) {
            if (inParagraph)
                paragraphs.back() += child.value();
            continue;
        }
        // Paragraphs parses with parse_default, which leaves comments and processing instructions
        // out of the tree, so the case that matters here is a CDATA section. The newline keeps the
        // text before it from joining the text after it.
        if (child.type() != pugi::node_element) {
            if (inParagraph)
                paragraphs.back() += '\n';
            continue;
        }
        const std::string name = child.name();
        const pugi::xml_attribute lang = child.attribute("xml:lang");
        // An element in another language is passed over with all it holds, and nothing is put in
        // its place.
        if (lang && !std::string_view(lang.value()).starts_with("ru"))
            continue;
        if (name == "code" || name == "image") {
            if (inParagraph)
                paragraphs.back() += '\n';
            continue;
        }
        const bool paragraph = name == "p" || name == "v" || name == "subtitle" ||
                               name == "text-author" || name == "td" || name == "th" ||
                               name == "date";
        // Only the outermost paragraph element starts an entry: a p inside a td adds its text to
        // the td's. The recursion passes the flag on, so everything below goes to the same entry.
        if (paragraph && !inParagraph)
            paragraphs.emplace_back();
        CollectParagraphs(child, inParagraph || paragraph, paragraphs);
        if (paragraph && !inParagraph)
            paragraphs.back() += '\n';
    }
}

// The paragraphs of a book's bodies (in UTF-8) as CollectParagraphs takes them.
std::vector<std::string> Paragraphs(std::string_view utf8Book) {
    pugi::xml_document document;
    // parse_ws_pcdata keeps text that is only white space; without it the space between two inline
    // elements would vanish and join their words. The encoding is given outright because a
    // Windows-1251 book converted to UTF-8 still carries its old declaration.
    const pugi::xml_parse_result parsed =
        document.load_buffer(utf8Book.data(), utf8Book.size(),
                             pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(parsed) << parsed.description();
    std::vector<std::string> paragraphs;
    // A book may have several bodies, such as one for notes, and all of them are read in order.
    for (const pugi::xml_node& body : document.document_element().children("body"))
        CollectParagraphs(body, false, paragraphs);
    return paragraphs;
}

// The words of a text, in small letters.
std::vector<std::string> WordsOf(const std::string& utf8) {
    // With one byte for each character, ToLower can go byte by byte. Characters that Windows-1251
    // lacks are kept apart in text.foreign and put back in decoding. A soft hyphen is no white
    // space, so it stays inside its word, and comparing words compares their breaks.
    Cp1251Text text = EncodeCp1251(utf8);
    for (char& c : text.bytes)
        c = static_cast<char>(cp1251::ToLower(static_cast<unsigned char>(c)));
    std::istringstream in(DecodeCp1251(text.bytes, text.foreign));
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::string ByThePass(const std::string& text) {
    StyledDocument document = ReadDocument(text);
    // The plain source is made first because the next line moves document away; in the other order
    // it would be made from a moved-from document.
    MemoryPlainSource R2(document);
    MemoryFormattedSource R1(std::move(document));
    MemoryOutputEditor Rx2;
    Button5Click(BuiltIn(), R1, R2, Rx2);
    return WriteDocument(Rx2.Document(), OutputFormat::Text);
}

// The words of the bodies of `output` (a book hyphenated in place, in UTF-8) are those that the
// pass makes of the paragraphs of `book`, breaks and all; the pass writes a word in the case of
// the list's form, where in place the book keeps its own.
void ExpectThePassesBreaks(const std::string& book, const std::string& output) {
    const std::vector<std::string> before = Paragraphs(book), after = Paragraphs(output);
    // A lost or added paragraph would shift the words after it, so the counts must agree first.
    // ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(after.size(), before.size());
    std::string text, hyphenated;
    for (std::size_t i = 0; i < before.size(); ++i) {
        // The newline keeps a paragraph's last word from running into the first word of the next.
        text.append(before[i]).push_back('\n');
        hyphenated.append(after[i]).push_back('\n');
    }
    const std::vector<std::string> inPlace = WordsOf(hyphenated), byPass = WordsOf(ByThePass(text));
    ASSERT_EQ(inPlace.size(), byPass.size());
    // Stops after 20 differing words, since one cause can spoil thousands of them in a long book.
    int differences = 0;
    for (std::size_t i = 0; i < inPlace.size() && differences < 20; ++i) {
        if (inPlace[i] != byPass[i]) {
            ADD_FAILURE() << "in place: " << inPlace[i] << "\nby the pass: " << byPass[i];
            ++differences;
        }
    }
}

struct RealBook {
    const char* name;
    const char* file;
    BookEncoding encoding;
};

class RealBooks : public ::testing::TestWithParam<RealBook> {};

TEST_P(RealBooks, GetThePassesBreaksAndNothingElse) {
    const RealBook& row = GetParam();
    const std::string book = Fixture(row.file);
    ASSERT_TRUE(LooksLikeFictionBook(book));
    // One byte in Windows-1251, two in UTF-8. The fixture must have none of its own, because
    // Without would strip those from the output too and the result could not equal the book.
    const std::string_view shy = row.encoding == BookEncoding::Utf8 ? kUtf8Shy : "\xAD";
    ASSERT_EQ(book.find(shy), std::string::npos);

    FictionBookReading reading;
    const std::string output = HyphenateFictionBook(BuiltIn(), book, {}, &reading);
    EXPECT_EQ(reading.encoding, row.encoding);
    EXPECT_GT(reading.softHyphens, 100u);
    // Every byte but the soft hyphens is the book's.
    EXPECT_EQ(Without(output, shy), book);
    // The description keeps its words whole, the binary its base64.
    const std::size_t bodyAt = output.find("<body");
    EXPECT_EQ(output.substr(0, bodyAt), book.substr(0, bodyAt));
    // Each string is searched on its own here, since the soft hyphens in the body have moved the
    // end of the output.
    EXPECT_EQ(output.substr(output.rfind("</body>")), book.substr(book.rfind("</body>")));

    // The body's words have the breaks the pass gives the same words.
    const auto asUtf8 = [&](const std::string& bytes) {
        return row.encoding == BookEncoding::Utf8 ? bytes : DecodeCp1251(bytes);
    };
    // Without paragraphs the comparison below would set two empty lists side by side and pass.
    EXPECT_GE(Paragraphs(asUtf8(book)).size(), 7u);
    ExpectThePassesBreaks(asUtf8(book), asUtf8(output));

    EXPECT_EQ(HyphenateFictionBook(BuiltIn(), output), output);
    EXPECT_EQ(RemoveSoftHyphensFromFictionBook(output), book);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RealBooks,
                         ::testing::Values(RealBook{"Utf8", "debian-faq.fb2", BookEncoding::Utf8},
                                           RealBook{"Windows1251WithAPicture",
                                                    "debian-faq-choosing-1251.fb2",
                                                    BookEncoding::Windows1251}),
                         [](const auto& info) { return std::string(info.param.name); });

// A book of a whole manual (maint-guide-ru's text, a paragraph a line), every fifth word in
// <emphasis> and every seventh long Russian word split by <strong> in its middle, in UTF-8 and in
// Windows-1251.
TEST(RealBooks, AWholeManualGetsThePassesBreaks) {
    const fs::path manual = "/usr/share/doc/maint-guide-ru/maint-guide.ru.txt.gz";
    if (!fs::exists(manual))
        GTEST_SKIP() << "maint-guide-ru is not installed";
    std::string prose;
    {
        FILE* const unpacked = ::popen(("gzip -dc " + manual.string()).c_str(), "r");
        ASSERT_NE(unpacked, nullptr);
        char buffer[1 << 16];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, unpacked)) > 0;)
            prose.append(buffer, n);
        // pclose gives gzip's exit status. If it is not 0, the text may be cut short, and the test
        // ends here instead of going on with a part.
        ASSERT_EQ(::pclose(unpacked), 0);
    }
    // What Windows-1251 lacks (typographic quotes, ©) becomes "?", so that both books hold one
    // text.
    Cp1251Text text = EncodeCp1251(prose);
    // EncodeCp1251 leaves the byte 98 where a character does not fit. The decoding below is done
    // without text.foreign, so the lost characters do not come back.
    for (char& c : text.bytes)
        c = c == '\x98' ? '?' : c;
    std::string body;
    // Counts on from line to line, so the pattern of tags does not start anew with each paragraph.
    std::size_t words = 0;
    std::istringstream lines(DecodeCp1251(text.bytes));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string paragraph;
        for (std::string word; in >> word; ++words) {
            std::string escaped;
            // Going byte by byte is right for UTF-8: the bytes of its longer characters are never
            // ASCII, so none can be mistaken for one of these three.
            for (const char c : word)
                escaped += c == '&'   ? "&amp;"
                           : c == '<' ? "&lt;"
                           : c == '>' ? "&gt;"
                                      : std::string(1, c);
            // Cyrillic letters alone, two bytes each in UTF-8.
            bool russian = escaped.size() >= 12;
            // Twelve bytes are six letters. Every second byte must be D0 or D1, which begin the
            // two-byte Cyrillic letters; a comma or an escaped character puts another byte there
            // and rules the word out.
            for (std::size_t k = 0; russian && k < escaped.size(); k += 2)
                russian = escaped[k] == '\xD0' || escaped[k] == '\xD1';
            // Emphasis comes first: word 24, counted from 0, leaves 4 by 5 and 3 by 7 and is only
            // emphasised. Word 3 is split if it is Russian, at bytes 4 and 8, so программа becomes
            // пр, ог in strong, and рамма. The cuts fall between letters only because russian has
            // shown that each letter takes two bytes.
            if (words % 5 == 4)
                escaped = "<emphasis>" + escaped + "</emphasis>";
            else if (words % 7 == 3 && russian)
                escaped = escaped.substr(0, 4) + "<strong>" + escaped.substr(4, 4) + "</strong>" +
                          escaped.substr(8);
            paragraph += (paragraph.empty() ? "" : " ") + escaped;
        }
        // A blank line of the manual gives no paragraph.
        if (!paragraph.empty())
            body += "<p>" + paragraph + "</p>\n";
    }
    const std::string book = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FictionBook><body>\n" +
                             body + "</body></FictionBook>\n";
    const std::string output = HyphenateFictionBook(BuiltIn(), book);
    EXPECT_GT(words, 10000u);
    EXPECT_EQ(Without(output, kUtf8Shy), book);
    // At two bytes each, this asks for more than 15000 soft hyphens.
    EXPECT_GT(output.size() - book.size(), 2 * 15000u);
    ExpectThePassesBreaks(book, output);
    EXPECT_EQ(RemoveSoftHyphensFromFictionBook(output), book);

    const auto inWindows1251 = [](std::string utf8) {
        utf8.replace(utf8.find("UTF-8"), 5, "windows-1251");
        return EncodeCp1251(utf8).bytes;
    };
    // The UTF-8 output has been compared with the pass above, so once encoded it can serve as the
    // expectation for the Windows-1251 book.
    EXPECT_EQ(HyphenateFictionBook(BuiltIn(), inWindows1251(book)), inWindows1251(output));
}

TEST(RealBooks, AnArchiveOfOneGetsTheSameBytesAndGivesThemBack) {
    TempFolder folder;
    const fs::path input = folder.Path() / "debian-faq.fb2.zip";
    const fs::path output = folder.Path() / "hyphenated.fb2.zip";
    const fs::path back = folder.Path() / "back.fb2.zip";
    const std::string book = Fixture("debian-faq-choosing-1251.fb2");
    // The picture's length of 10 is given because its bytes end in two NULs, which would be lost
    // from a C string.
    support::WriteZip(input, {{"debian-faq-choosing-1251.fb2", book, false, false, 1400000000},
                              {"cover.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10), true}});
    HyphenateFictionBookArchive(BuiltIn(), input, output);
    EXPECT_EQ(support::ReadZipEntry(output, "debian-faq-choosing-1251.fb2"),
              HyphenateFictionBook(BuiltIn(), book));
    RemoveSoftHyphensFromFictionBookArchive(output, back);
    EXPECT_EQ(support::ReadZipEntry(back, "debian-faq-choosing-1251.fb2"), book);
    const std::vector<support::RawEntry> before = support::ReadRawEntries(input);
    // The book's entry has new data in the archives, so its name and time are compared; the
    // picture must be equal as a raw entry after one call and after both.
    for (const fs::path& archive : {output, back}) {
        const std::vector<support::RawEntry> after = support::ReadRawEntries(archive);
        ASSERT_EQ(after.size(), 2u) << archive;
        EXPECT_EQ(after[0].name, before[0].name) << archive;
        EXPECT_EQ(after[0].mtime, before[0].mtime) << archive;
        EXPECT_EQ(after[1], before[1]) << archive;
    }
}

}  // namespace
}  // namespace softhyph
