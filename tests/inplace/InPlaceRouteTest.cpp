// The way of an office document to an office output: what is converted, and what a
// converter that fails leaves behind (nothing).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/Error.h"
#include "inplace/InPlaceRoute.h"
#include "tests/inplace/InPlaceFixtures.h"
#include "tests/inplace/ZipFixtures.h"
#include "tests/support/TempFolder.h"

namespace softhyph {
namespace {

namespace fs = std::filesystem;
using support::TempFolder;
using ::testing::HasSubstr;

std::string WordPart(const std::string& text) {
    return "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
           "<w:body><w:p><w:r><w:t>" +
           text + "</w:t></w:r></w:p></w:body></w:document>";
}

void WriteWordDocument(const fs::path& path) {
    support::WriteZip(
        path, {{"[Content_Types].xml",
                "<Types><Override PartName=\"/word/document.xml\" ContentType=\"application/"
                "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
               {"word/document.xml", WordPart("слово")}});
}

// A stand-in for LibreOffice: records each call, and converts to .docx by writing a Word
// document, to .doc by copying the file with a mark in front.
struct Converter {
    struct Call {
        std::string source;
        OfficeFormat format;
        std::string target;
        std::string document;  // the user's file, which messages name
    };
    std::vector<Call> calls;
    bool fail = false;

    DocumentConverter Function() {
        return [this](const std::string& source, OfficeFormat format, const std::string& target,
                      const std::string& document) {
            calls.push_back({source, format, target, document});
            if (fail)
                throw Error("LibreOffice cannot open \"" + source + "\"");
            if (format == OfficeFormat::Doc)
                std::ofstream(target, std::ios::binary) << "DOC:" << support::ReadFile(source);
            else
                WriteWordDocument(target);
        };
    }
};

TEST(InPlaceRoute, ADocumentOfTheOutputsKindNeedsNoConversion) {
    TempFolder folder;
    WriteWordDocument(folder.Path() / "in.docx");
    Converter converter;
    HyphenateOfficeFile(support::InPlaceWords(), folder.Path() / "in.docx", OfficeFormat::Docx,
                        folder.Path() / "out.docx", OfficeFormat::Docx, converter.Function());
    EXPECT_TRUE(converter.calls.empty());
    EXPECT_EQ(support::ReadZipEntry(folder.Path() / "out.docx", "word/document.xml"),
              WordPart("сло</w:t><w:softHyphen/><w:t>во"));
}

TEST(InPlaceRoute, ADocComesInAsADocxAndGoesOutAsADoc) {
    TempFolder folder;
    const fs::path doc = folder.WriteFile("in.doc", "a Word 97 document");
    support::ScopedEnvironment tmpdir("TMPDIR", folder.MakeFolder("tmp").c_str());
    Converter converter;
    HyphenateOfficeFile(support::InPlaceWords(), doc, OfficeFormat::Doc, folder.Path() / "out.docx",
                        OfficeFormat::Docx, converter.Function());
    ASSERT_EQ(converter.calls.size(), 1u);
    EXPECT_EQ(converter.calls[0].source, doc.string());
    EXPECT_EQ(converter.calls[0].format, OfficeFormat::Docx);
    EXPECT_EQ(converter.calls[0].document, doc.string());
    EXPECT_THAT(support::ReadZipEntry(folder.Path() / "out.docx", "word/document.xml"),
                HasSubstr("<w:softHyphen/>"));

    converter.calls.clear();
    HyphenateOfficeFile(support::InPlaceWords(), folder.Path() / "out.docx", OfficeFormat::Docx,
                        folder.Path() / "back.doc", OfficeFormat::Doc, converter.Function());
    ASSERT_EQ(converter.calls.size(), 1u);
    EXPECT_EQ(converter.calls[0].format, OfficeFormat::Doc);
    // The hyphenated copy is a private file; messages name the document it was made from.
    EXPECT_EQ(converter.calls[0].document, (folder.Path() / "out.docx").string());
    EXPECT_TRUE(support::ReadFile(folder.Path() / "back.doc").starts_with("DOC:PK"));
    // The conversions' private folders are gone.
    EXPECT_TRUE(support::FolderEntries(folder.Path() / "tmp").empty());
}

TEST(InPlaceRoute, AFailedConversionWritesNothingAndLeavesNothing) {
    TempFolder folder;
    const fs::path doc = folder.WriteFile("in.doc", "a Word 97 document");
    support::ScopedEnvironment tmpdir("TMPDIR", folder.MakeFolder("tmp").c_str());
    Converter converter;
    converter.fail = true;
    for (const auto& [output, format] : {std::pair{"out.docx", OfficeFormat::Docx},
                                         {"out.odt", OfficeFormat::Odt},
                                         {"out.doc", OfficeFormat::Doc}}) {
        EXPECT_THROW(HyphenateOfficeFile(support::InPlaceWords(), doc, OfficeFormat::Doc,
                                         folder.Path() / output, format, converter.Function()),
                     Error);
        EXPECT_FALSE(fs::exists(folder.Path() / output)) << output;
    }
    EXPECT_TRUE(support::FolderEntries(folder.Path() / "tmp").empty());
}

TEST(InPlaceRoute, RefusesBeforeAnyConversion) {
    TempFolder folder;
    const fs::path doc = folder.WriteFile("in.doc", "a Word 97 document");
    Converter converter;
    EXPECT_THROW(HyphenateOfficeFile(support::InPlaceWords(), doc, OfficeFormat::Doc, doc,
                                     OfficeFormat::Doc, converter.Function()),
                 Error);
    EXPECT_THROW(HyphenateOfficeFile(support::InPlaceWords(), doc, OfficeFormat::Doc,
                                     folder.Path() / "." / "in.doc", OfficeFormat::Docx,
                                     converter.Function()),
                 Error);
    EXPECT_TRUE(converter.calls.empty());
}

}  // namespace
}  // namespace softhyph
