// What a file's name and its first bytes say it is.

#include <gtest/gtest.h>

#include <string>

#include "formats/DocumentFormats.h"

namespace softhyph {
namespace {

using namespace std::string_literals;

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
    for (const OfficeFormat format : {OfficeFormat::Docx, OfficeFormat::Odt, OfficeFormat::Doc})
        EXPECT_EQ(OfficeFormatOf("x." + std::string(ExtensionFor(format))), format);
}

TEST(DocumentFormats, TellsAPageByItsContent) {
    for (const char* page : {"<!DOCTYPE html>", "  <!-- x --> <HTML lang=ru>", "\xEF\xBB\xBF<html>",
                             "<?xml version=\"1.0\"?>\n<html xmlns=\"x\">", "<head><title>"})
        EXPECT_TRUE(LooksLikeHtml(page)) << page;
    for (const char* text : {"", "Привет", "<p>Привет</p>", "{\\rtf1", "<htmlx>", "<!-- open"})
        EXPECT_FALSE(LooksLikeHtml(text)) << text;
}

TEST(DocumentFormats, TellsWhatMayBeAnOfficeDocumentByItsFirstBytes) {
    for (const std::string& head :
         {"PK\x03\x04"s, "PK\x05\x06"s, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"s})
        EXPECT_TRUE(MayBeOfficeDocument(head + "rest")) << head;
    for (const std::string& text : {""s, "PK"s, "PKZIP notes\n"s, " PK\x03\x04"s, "\xD0\xCF\x11"s})
        EXPECT_FALSE(MayBeOfficeDocument(text)) << text;
}

}  // namespace
}  // namespace softhyph
