// What a file's name and its first bytes say it is.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/DocumentFormats.h"

namespace softhyph {
namespace {

using namespace std::string_literals;

// The extension is matched whatever its case, and only as the whole last part of the file name. A
// dot in a folder's name doesn't count, and neither does a longer extension such as "docm".
TEST(DocumentFormats, TellsDocumentsByTheirNames) {
    for (const char* name : {"page.html", "Page.HTM", "a.b/x.xhtml", "x.HtMl"})
        EXPECT_TRUE(IsHtmlName(name)) << name;
    for (const char* name : {"page.htmlx", "html", "a.html/x", "page.txt", ""})
        EXPECT_FALSE(IsHtmlName(name)) << name;
    EXPECT_EQ(OfficeFormatOf("Report.DOCX"), OfficeFormat::Docx);
    EXPECT_EQ(OfficeFormatOf("a.odt"), OfficeFormat::Odt);
    EXPECT_EQ(OfficeFormatOf("archive.tar.doc"), OfficeFormat::Doc);
    EXPECT_EQ(OfficeFormatOf("/home/anna/.doc"), OfficeFormat::Doc);
    EXPECT_EQ(OfficeFormatOf("my.docs/readme"), std::nullopt);
    EXPECT_EQ(OfficeFormatOf("a.rtf"), std::nullopt);
    EXPECT_EQ(OfficeFormatOf("a.docm"), std::nullopt);
    EXPECT_EQ(OfficeFormatOf("-"), std::nullopt);
    // Goes the other way round: a name built with ExtensionFor must be read back as the same
    // format, so the two functions can't drift apart.
    for (const OfficeFormat format : {OfficeFormat::Docx, OfficeFormat::Odt, OfficeFormat::Doc})
        EXPECT_EQ(OfficeFormatOf("x." + std::string(ExtensionFor(format))), format);
}

TEST(DocumentFormats, TellsAPageByItsContent) {
    // What may stand before the first tag is passed over: a byte order mark, blanks, a comment, an
    // XML declaration. The tag is matched in either case, and a head without an html tag is
    // enough.
    for (const char* page : {"<!DOCTYPE html>", "  <!-- x --> <HTML lang=ru>", "\xEF\xBB\xBF<html>",
                             "<?xml version=\"1.0\"?>\n<html xmlns=\"x\">", "<head><title>"})
        EXPECT_TRUE(LooksLikeHtml(page)) << page;
    // A lone paragraph is a fragment and not a page, "htmlx" only begins like the right name, and
    // a comment that never closes hides whatever follows it.
    for (const char* text : {"", "Привет", "<p>Привет</p>", "{\\rtf1", "<htmlx>", "<!-- open"})
        EXPECT_FALSE(LooksLikeHtml(text)) << text;
}

TEST(DocumentFormats, TellsAFictionBookByItsRootElement) {
    // The root may carry a namespace prefix and be followed by a tab, a slash or a bracket. The
    // doctype case has a ">" inside its square brackets, so the first ">" is not the doctype's
    // end.
    for (const char* book : {"<FictionBook>",
                             "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                             "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\">",
                             "<!-- a <FictionBook> --><?pi x?>\n<fb:FictionBook\txmlns:fb=\"x\">",
                             "<!DOCTYPE FictionBook [<!ENTITY a \"b\">]><FictionBook/>"})
        EXPECT_TRUE(LooksLikeFictionBook(book)) << book;
    // Unlike HTML names, this one is matched with its case. It must be the first element, outside
    // comments, and something must follow the name to end it.
    for (const char* other :
         {"", "<FictionBooks>", "<fictionbook>", "<html><FictionBook>", "<?xml version=\"1.0\"?>",
          "<!-- <FictionBook>", "<FictionBook", "FictionBook"})
        EXPECT_FALSE(LooksLikeFictionBook(other)) << other;
}

TEST(DocumentFormats, TellsWhatMayBeAnOfficeDocumentByItsFirstBytes) {
    // A signature counts only when it is whole and at the very first byte: "PK" alone, a blank
    // before it, or three bytes of the eight-byte one are refused below.
    for (const std::string& head :
         {"PK\x03\x04"s, "PK\x05\x06"s, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"s})
        EXPECT_TRUE(MayBeOfficeDocument(head + "rest")) << head;
    for (const std::string& text : {""s, "PK"s, "PKZIP notes\n"s, " PK\x03\x04"s, "\xD0\xCF\x11"s})
        EXPECT_FALSE(MayBeOfficeDocument(text)) << text;
}

// An EPUB book opens with its mimetype, stored: the first local header names it, and its data,
// after the name and any extra field, is the type itself.
TEST(DocumentFormats, TellsAnEpubBookByItsFirstEntry) {
    // Builds a ZIP local file header: 8 bytes up to the method, 2 for the method, 16 zeros for
    // time, checksum and sizes, then two 2-byte lengths, 30 bytes in all before the name. The high
    // bytes of method and lengths are fixed at zero, so each value must stay below 256. The s
    // suffix keeps the zero bytes in the first literal.
    const auto header = [](std::uint16_t method, std::string_view name, std::string_view extra) {
        std::string h = "PK\x03\x04\x0A\0\0\0"s;
        h += static_cast<char>(method), h += '\0';
        h += std::string(16, '\0');
        h += static_cast<char>(name.size()), h += '\0';
        h += static_cast<char>(extra.size()), h += '\0';
        return h + std::string(name) + std::string(extra);
    };
    const std::string type = "application/epub+zip";
    EXPECT_TRUE(LooksLikeEpub(header(0, "mimetype", "") + type + "PK\x03\x04"));
    EXPECT_TRUE(LooksLikeEpub(header(0, "mimetype", "UT\x05\0\x01\0\0\0\0") + type));
    // Each entry breaks one condition. In the one with the 200-byte extra field the data would
    // begin at 30 + 8 + 200 = 238, which is just where the string ends, so there is no type to
    // compare.
    for (const std::string& other :
         {header(8, "mimetype", "") + type,                // compressed
          header(0, "mimetype", "") + "application/epub",  // cut short
          header(0, "mimetype", "") + "application/vnd.oasis.opendocument.text",
          header(0, "mimetypes", "") + type,               // another name
          header(0, "META-INF/container.xml", "") + type,  // the mimetype not first
          header(0, "mimetype", std::string(200, 'x')),    // the data beyond the start
          "PK\x03\x04"s, ""s, type})
        EXPECT_FALSE(LooksLikeEpub(other)) << other;
    for (const char* name : {"book.epub", "Book.EPUB", "a/b.Epub"})
        EXPECT_TRUE(IsEpubName(name)) << name;
    for (const char* name : {"book.epub.zip", "epub", "book.epub/x"})
        EXPECT_FALSE(IsEpubName(name)) << name;
}

// A UTF-16 text of `text`'s ASCII and Cyrillic letters (as UTF-8 pairs), little-endian.
std::string Utf16Le(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because with a signed char the comparison with 0xC0 below would never hold.
        auto c = static_cast<unsigned char>(text[i]);
        unsigned unit = c;
        // Joins a two-byte UTF-8 pair: К is D0 9A, giving (0x10 << 6) | 0x1A = 0x041A, written as
        // 1A 04. Longer UTF-8 sequences are not handled, so the text must keep to letters of one
        // or two bytes.
        if (c >= 0xC0)
            unit = ((c & 0x1F) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F);
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

// The start is a std::string because many samples hold zero bytes. Their literals need the s
// suffix, or they would be cut at the first zero.
struct BinaryCase {
    const char* name;
    std::string start;
    bool binary;
    // Empty when no encoding is forced and LooksBinary has to judge by the bytes alone.
    std::optional<Encoding> forced = std::nullopt;
};

class Binary : public ::testing::TestWithParam<BinaryCase> {};

TEST_P(Binary, IsToldByASignatureOrANulOutsideUtf16) {
    EXPECT_EQ(LooksBinary(GetParam().start, GetParam().forced), GetParam().binary);
}

// Samples such as Pdf, Elf and Bzip2 have no zero byte, so the signature alone must give them
// away. NulAfterAWholeSample puts its zero at offset 65536, past the part that is examined. With
// Utf16Forced a zero is ordinary data, while a forced KOI8-R still makes it a sign of a binary
// file. The literals for Elf and Xz are split because a hex escape takes in every hex digit after
// it: "\x7FELF" would read the E as part of the number.
INSTANTIATE_TEST_SUITE_P(
    DocumentFormats, Binary,
    ::testing::Values(
        BinaryCase{"Png", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, true},
        BinaryCase{"Pdf", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", true},
        BinaryCase{"Jpeg", "\xFF\xD8\xFF\xE0\0\x10JFIF"s, true},
        BinaryCase{"Gif", "GIF89a\x01\0\x01\0"s, true},
        BinaryCase{"Elf",
                   "\x7F"
                   "ELF\x02\x01\x01"s,
                   true},
        BinaryCase{"Gzip", "\x1F\x8B\x08\0"s, true},
        BinaryCase{"Bzip2", "BZh91AY&SY\x12\x34", true},
        BinaryCase{"Xz",
                   "\xFD"
                   "7zXZ\0\0\x04"s,
                   true},
        BinaryCase{"Zip", "PK\x03\x04\x14\0\0\0"s, true},
        BinaryCase{"EmptyZip", "PK\x05\x06"s + std::string(18, '\0'), true},
        // An EPUB is a ZIP archive that opens with its mimetype.
        BinaryCase{"Epub", "PK\x03\x04\x0A\0\0\0\0\0mimetypeapplication/epub+zip"s, true},
        BinaryCase{"NulInUtf8", "Кот\0и пёс"s, true},
        BinaryCase{"NulInWindows1251", "\xCA\xEE\xF2\0"s, true},
        BinaryCase{"NulAfterAWholeSample", std::string(64 * 1024, 'a') + '\0', false},
        BinaryCase{"Utf16LeWithItsMark", "\xFF\xFE"s + Utf16Le("Кот и пёс\n"), false},
        BinaryCase{"Utf16BeWithItsMark", "\xFE\xFF\x04\x1A\x04\x3E\x04\x42"s, false},
        BinaryCase{"Utf16LeGuessed", Utf16Le("Иван Петрович долго стоял у окна.\n"), false},
        BinaryCase{"Utf16Forced", "\x1A\x04\0\0"s, false, Encoding::Utf16Le},
        BinaryCase{"OtherEncodingForced", "a\0b"s, true, Encoding::Koi8R},
        BinaryCase{"ControlBytesInText", "Кот\f\x1B[0m\x07\x01\x7F и пёс", false},
        BinaryCase{"RtfCarryingBinaryData", "{\\rtf1 {\\pict\\bin4 \0\0\x89P}}"s, false},
        BinaryCase{"BZhOpeningAText", "BZh is what bzip2 files open with", false},
        BinaryCase{"PdfInAText", "A text about %PDF-1.7", false}, BinaryCase{"Empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace softhyph
