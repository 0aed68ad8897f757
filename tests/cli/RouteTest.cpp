// softhyph-cli's route, names against contents: the content decides wherever it tells what the
// document is, the name where it does not.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/Route.h"
#include "tests/support/OfficeDocuments.h"

namespace softhyph::cli {
namespace {

using namespace std::string_literals;
using support::MinimalOfficeContent;
using support::ZipArchive;

constexpr CliRoute kOfficeInPlace = CliRoute::OfficeInPlace;
constexpr CliRoute kHtml = CliRoute::HtmlInPlace;
constexpr CliRoute kRtf = CliRoute::RtfStream;
constexpr CliRoute kText = CliRoute::TextStream;
// Unlike kOfficeInPlace, this is the route the rows expect for office content or an office input
// name when the output has no office name.
constexpr CliRoute kOffice = CliRoute::OfficeThroughLibreOffice;
constexpr CliRoute kNotText = CliRoute::NotText;
constexpr CliRoute kBook = CliRoute::FictionBook;
constexpr CliRoute kEpub = CliRoute::EpubInPlace;

// The page is told by its doctype: the rows name it anything from page.html to Page.DOCX, and each
// expects the HTML route.
const std::string kPage = "<!DOCTYPE html><p>книгами</p>";

struct RouteCase {
    // Becomes part of the test's name, so it must be unique in the table and hold nothing but
    // letters and digits.
    const char* name;
    // "-" is standard input, which has no extension to go by, so those rows show what the content
    // tells alone.
    std::string input;  // INPUT as given
    std::string content;
    // Also expected for --to html, and for the outputs "-", out.html and out.rtf.
    CliRoute route;                // no --to, nor --output
    // Also expected for --to rtf.
    CliRoute routeToText;          // --to text
    // Also expected for OUT.ODT and out.doc. It is kOfficeInPlace in every row, even for empty
    // input or a picture: an office output name settles the route before the input counts.
    CliRoute routeToOfficeOutput;  // --output out.docx
};

std::vector<RouteCase> Cases() {
    const std::string docx = MinimalOfficeContent(".docx");
    const std::string odt = MinimalOfficeContent(".odt");
    const std::string doc = MinimalOfficeContent(".doc");
    // A UTF-8 byte order mark, a line feed and two spaces stand before the brace, so RTF has to be
    // recognised past them.
    const std::string rtf = "\xEF\xBB\xBF\n  {\\rtf1 книгами}";
    const std::string text = "книгами\n";
    // DOCX and ODT files are ZIP archives too. This one holds only a text file, so the ZIP
    // signature alone must not make it an office document.
    const std::string zip = ZipArchive({{"notes.txt", "книгами"}});
    // The s suffix keeps the zero bytes: a plain literal would end at the first of them, after 8
    // of the 16 bytes.
    const std::string png = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s;
    // The byte 0xEA is к in Windows-1251 but not valid UTF-8 where it stands here. One sits in a
    // comment ahead of the root element, so the book must be recognised past both the comment and
    // the byte.
    const std::string book =
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<!-- \xEA -->\r\n<FictionBook "
        "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><body><p>\xEA</p></body>"
        "</FictionBook>";
    // The capitals in .FB2 check that the entry's extension is matched without regard to case.
    const std::string bookArchive = ZipArchive({{"Book.FB2", book}});
    // The number of books does not change the route.
    const std::string twoBooks = ZipArchive({{"one.fb2", book}, {"two.fb2", book}});
    const std::string epub =
        ZipArchive({{"mimetype", "application/epub+zip"}, {"OEBPS/text.xhtml", "<p>книгами</p>"}});
    // RTF and plain text yield to some names. The same RTF goes to RtfStream as letter.txt, to
    // LibreOffice as letter.doc and to HtmlInPlace as page.xhtml, though --to text brings the last
    // back to RtfStream. A page, an EPUB or a FictionBook keeps its route under the other names
    // tried. A zero byte makes notes.txt NotText, but not after the UTF-16 byte order mark, where
    // zero bytes are ordinary.
    return {
        {"TextNamedText", "letter.txt", text, kText, kText, kOfficeInPlace},
        {"TextFromStandardInput", "-", text, kText, kText, kOfficeInPlace},
        {"Empty", "empty.txt", "", kText, kText, kOfficeInPlace},
        {"RtfNamedRtf", "letter.rtf", rtf, kRtf, kRtf, kOfficeInPlace},
        {"RtfNamedText", "letter.txt", rtf, kRtf, kRtf, kOfficeInPlace},
        {"RtfFromStandardInput", "-", rtf, kRtf, kRtf, kOfficeInPlace},
        {"PageNamedHtml", "page.html", kPage, kHtml, kText, kOfficeInPlace},
        {"PageNamedText", "page.txt", kPage, kHtml, kText, kOfficeInPlace},
        {"PageFromStandardInput", "-", kPage, kHtml, kText, kOfficeInPlace},
        {"PageNamedDoc", "page.doc", kPage, kHtml, kText, kOfficeInPlace},
        {"PageNamedDocx", "Page.DOCX", kPage, kHtml, kText, kOfficeInPlace},
        {"TextNamedHtml", "page.htm", text, kHtml, kText, kOfficeInPlace},
        {"RtfNamedHtml", "page.xhtml", rtf, kHtml, kRtf, kOfficeInPlace},
        {"ZipNamedHtml", "page.html", zip, kNotText, kNotText, kOfficeInPlace},
        {"DocxNamedDocx", "report.docx", docx, kOffice, kOffice, kOfficeInPlace},
        {"DocxNamedText", "report.txt", docx, kOffice, kOffice, kOfficeInPlace},
        {"DocxNamedHtml", "report.html", docx, kOffice, kOffice, kOfficeInPlace},
        {"DocxNamedRtf", "report.rtf", docx, kOffice, kOffice, kOfficeInPlace},
        {"DocxFromStandardInput", "-", docx, kOffice, kOffice, kOfficeInPlace},
        {"OdtNamedDoc", "report.doc", odt, kOffice, kOffice, kOfficeInPlace},
        {"DocWithoutExtension", "REPORT", doc, kOffice, kOffice, kOfficeInPlace},
        {"RtfNamedDoc", "letter.doc", rtf, kOffice, kOffice, kOfficeInPlace},
        {"TextNamedOdt", "notes.ODT", text, kOffice, kOffice, kOfficeInPlace},
        {"EmptyNamedDocx", "empty.docx", "", kOffice, kOffice, kOfficeInPlace},
        {"ZipNamedDocx", "notes.docx", zip, kOffice, kOffice, kOfficeInPlace},
        {"ZipNamedZip", "notes.zip", zip, kNotText, kNotText, kOfficeInPlace},
        {"ZipFromStandardInput", "-", zip, kNotText, kNotText, kOfficeInPlace},
        // A book goes to its own route under any name, and a ZIP archive named as one too, to be
        // checked there (--to is refused there).
        {"EpubNamedEpub", "book.epub", epub, kEpub, kEpub, kOfficeInPlace},
        {"EpubNamedZip", "book.zip", epub, kEpub, kEpub, kOfficeInPlace},
        {"EpubNamedHtml", "book.html", epub, kEpub, kEpub, kOfficeInPlace},
        {"EpubFromStandardInput", "-", epub, kEpub, kEpub, kOfficeInPlace},
        {"ZipNamedEpub", "notes.EPUB", zip, kEpub, kEpub, kOfficeInPlace},
        {"TextNamedEpub", "notes.epub", text, kText, kText, kOfficeInPlace},
        // No name makes a picture a page or a text; only an office name sends it to
        // LibreOffice, which refuses it.
        {"PngNamedPng", "photo.png", png, kNotText, kNotText, kOfficeInPlace},
        {"PngNamedText", "photo.txt", png, kNotText, kNotText, kOfficeInPlace},
        {"PngNamedHtml", "photo.html", png, kNotText, kNotText, kOfficeInPlace},
        {"PngNamedDocx", "photo.docx", png, kOffice, kOffice, kOfficeInPlace},
        {"PngFromStandardInput", "-", png, kNotText, kNotText, kOfficeInPlace},
        {"NulInText", "notes.txt", "книгами\0"s, kNotText, kNotText, kOfficeInPlace},
        {"Utf16Text", "notes.txt", "\xFF\xFE\x3A\x04\0\0"s, kText, kText, kOfficeInPlace},
        // A FictionBook is told by its content, its archive by the .fb2 in it.
        {"BookNamedFb2", "book.fb2", book, kBook, kText, kOfficeInPlace},
        {"BookNamedText", "book.txt", book, kBook, kText, kOfficeInPlace},
        {"BookNamedHtml", "book.html", book, kBook, kText, kOfficeInPlace},
        {"BookFromStandardInput", "-", book, kBook, kText, kOfficeInPlace},
        {"TextNamedFb2", "notes.fb2", text, kText, kText, kOfficeInPlace},
        {"BookArchive", "book.fb2.zip", bookArchive, kBook, kNotText, kOfficeInPlace},
        {"BookArchiveNamedZip", "book.zip", bookArchive, kBook, kNotText, kOfficeInPlace},
        {"ArchiveOfTwoBooks", "books.zip", twoBooks, kBook, kNotText, kOfficeInPlace},
    };
}

class Route : public ::testing::TestWithParam<RouteCase> {};

// Each row is routed ten times from one head: once without --to, three times with it and six times
// with an output name.
TEST_P(Route, TheContentDecidesWhereItTellsTheDocument) {
    const RouteCase& c = GetParam();
    // The head is made from the content alone; the name reaches RouteOf only through the options.
    const InputHead head = HeadOf(c.content);
    Options options;
    options.input = c.input;
    EXPECT_EQ(RouteOf(options, head), c.route) << "no --to";
    options.format = OutputFormat::Html;
    // Stays true through the loop below, so text and RTF count as given with --to as well.
    options.formatGiven = true;
    EXPECT_EQ(RouteOf(options, head), c.route) << "--to html";
    for (const OutputFormat format : {OutputFormat::Text, OutputFormat::Rtf}) {
        options.format = format;
        EXPECT_EQ(RouteOf(options, head), c.routeToText) << "--to " << static_cast<int>(format);
    }
    // Fresh options drop the format left by the loop, so that from here the output name alone
    // makes the difference. The input has to be set again.
    options = Options{};
    options.input = c.input;
    for (const char* output : {"out.docx", "OUT.ODT", "out.doc"}) {
        options.output = output;
        EXPECT_EQ(RouteOf(options, head), c.routeToOfficeOutput) << output;
    }
    // A name ending in .rtf is not the same as --to rtf: kPage keeps HtmlInPlace for out.rtf, but
    // goes to TextStream for --to rtf.
    for (const char* output : {"-", "out.html", "out.rtf"}) {
        options.output = output;
        EXPECT_EQ(RouteOf(options, head), c.route) << output;
    }
}

// Without the lambda the tests would be numbered; with it a failure names its row, such as
// PageNamedDoc.
INSTANTIATE_TEST_SUITE_P(CliRoute, Route, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// An office output takes the input's format from its content where that tells it, else from its
// name.
TEST(CliRoute, AnOfficeOutputTakesTheInputsFormatFromItsContentFirst) {
    struct Case {
        std::string input;
        std::string content;
        // Empty when neither the content nor the name tells an office format.
        std::optional<OfficeFormat> format;
    };
    // report.docx holding an ODT gives Odt, since the content wins; report.DOC holding plain text
    // gives Doc, by its name in any case of letters.
    for (const Case& c : {
             Case{"report.txt", MinimalOfficeContent(".docx"), OfficeFormat::Docx},
             Case{"report.docx", MinimalOfficeContent(".odt"), OfficeFormat::Odt},
             Case{"REPORT", MinimalOfficeContent(".doc"), OfficeFormat::Doc},
             Case{"report.DOC", "not really a document", OfficeFormat::Doc},
             Case{"page.html", kPage, std::nullopt},
             Case{"-", "", std::nullopt},
         }) {
        Options options;
        options.input = c.input;
        // The output is the same for every case, so the answers Odt and Doc can only come from the
        // input.
        options.output = "out.docx";
        EXPECT_EQ(OfficeInputFormat(options, HeadOf(c.content)), c.format) << c.input;
    }
}

}  // namespace
}  // namespace softhyph::cli
