// .docx and .odt archives hyphenated in place: the text parts get their soft hyphens, every
// other entry is copied as its compressed bytes, and a document that cannot be taken is refused
// without writing anything.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Error.h"
#include "dictionary/Dictionary.h"
#include "inplace/OfficeInPlace.h"
#include "inplace/SoftHyphenRemoval.h"
#include "tests/inplace/InPlaceFixtures.h"
#include "tests/inplace/ZipFixtures.h"
#include "tests/support/OfficeDocuments.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VisibleText.h"

namespace softhyph {
namespace {

using support::RawEntry;
using support::ReadRawEntries;
using support::ReadZipEntry;
using support::TempFolder;
using support::WordListText;
using support::WriteZip;
using support::ZipEntry;
using ::testing::HasSubstr;

const Dictionary& Words() {
    static const Dictionary dictionary(WordListText({
        "К",
        "ком·пью·тер",
        "С",
        "сло·во",
        "",
    }));
    return dictionary;
}

constexpr const char* kW =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

std::string WordPart(const char* root, const char* body) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:") +
           root + " " + kW + ">" + body + "</w:" + root + ">";
}

const std::string kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Default Extension=\"png\" ContentType=\"image/png\"/>"
    "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/header1.xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>"
    "<Override PartName=\"/word/footnotes.xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml\"/>"
    "<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/></Types>";

std::vector<ZipEntry> WordDocument() {
    return {
        {"[Content_Types].xml", kContentTypes},
        {"_rels/.rels", "<Relationships/>"},
        {"word/document.xml",
         WordPart("document", "<w:body><w:p><w:r><w:t>компьютер слово</w:t></w:r></w:p></w:body>")},
        {"word/header1.xml", WordPart("hdr", "<w:p><w:r><w:t>слово</w:t></w:r></w:p>")},
        {"word/footnotes.xml",
         WordPart("footnotes", "<w:footnote><w:p><w:r><w:t>слово</w:t></w:r></w:p></w:footnote>")},
        // Not text parts: they keep their Russian words as they are.
        {"word/styles.xml", WordPart("styles", "<w:style><w:name w:val=\"слово\"/></w:style>")},
        {"docProps/core.xml",
         "<cp:coreProperties><dc:title>компьютер</dc:title></cp:coreProperties>"},
        {"word/media/image1.png", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 12), true},
    };
}

std::string Shy() {
    return "<w:softHyphen/>";
}

TEST(OfficeInPlace, AWordDocumentChangesOnlyInTheWordsOfItsTextParts) {
    TempFolder folder;
    const auto input = folder.Path() / "report.docx";
    const auto output = folder.Path() / "report-hyphenated.docx";
    WriteZip(input, WordDocument());

    EXPECT_EQ(HyphenateOfficeDocument(Words(), input, output), OfficeKind::WordDocument);

    EXPECT_EQ(ReadZipEntry(output, "word/document.xml"),
              WordPart("document",
                       ("<w:body><w:p><w:r><w:t>ком</w:t>" + Shy() + "<w:t>пью</w:t>" + Shy() +
                        "<w:t>тер сло</w:t>" + Shy() + "<w:t>во</w:t></w:r></w:p></w:body>")
                           .c_str()));
    EXPECT_EQ(ReadZipEntry(output, "word/header1.xml"),
              WordPart("hdr",
                       ("<w:p><w:r><w:t>сло</w:t>" + Shy() + "<w:t>во</w:t></w:r></w:p>").c_str()));
    EXPECT_THAT(ReadZipEntry(output, "word/footnotes.xml"), HasSubstr("сло</w:t><w:softHyphen/>"));

    const std::vector<RawEntry> before = ReadRawEntries(input), after = ReadRawEntries(output);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].name, before[i].name);
        EXPECT_EQ(after[i].mtime, before[i].mtime) << before[i].name;
        const bool textPart = before[i].name == "word/document.xml" ||
                              before[i].name == "word/header1.xml" ||
                              before[i].name == "word/footnotes.xml";
        if (!textPart) {
            EXPECT_EQ(after[i], before[i]) << before[i].name << " was not copied as it was";
        }
    }
}

// A part streamed through libzip comes out as the same part hyphenated whole.
TEST(OfficeInPlace, AStreamedPartIsThePartHyphenatedWhole) {
    TempFolder folder;
    const auto input = folder.Path() / "report.docx";
    const auto whole = folder.Path() / "whole.docx";
    const auto streamed = folder.Path() / "streamed.docx";
    WriteZip(input, WordDocument());
    OfficeLimits streaming;
    streaming.wholePart = 0;

    HyphenateOfficeDocument(Words(), input, whole);
    HyphenateOfficeDocument(Words(), input, streamed, streaming);

    const std::vector<RawEntry> before = ReadRawEntries(input);
    for (const RawEntry& entry : before)
        EXPECT_EQ(ReadZipEntry(streamed, entry.name), ReadZipEntry(whole, entry.name))
            << entry.name;
    EXPECT_THAT(ReadZipEntry(streamed, "word/document.xml"), HasSubstr(Shy()));
}

// A .docx whose parts are UTF-16, of either byte order, each with its mark (as Word may write
// them): hyphenated in UTF-16, whole and streamed, and given back as it was once its soft
// hyphens are taken out again.
TEST(OfficeInPlace, AUtf16PartIsHyphenatedInUtf16) {
    const auto declaringUtf16 = [](std::string xml) {
        xml.replace(xml.find("encoding=\"UTF-8\""), 16, "encoding=\"UTF-16\"");
        return xml;
    };
    const std::string body = "<w:body><w:p><w:r><w:t>компьютер слово</w:t></w:r></w:p></w:body>";
    const std::string hyphenated = "<w:body><w:p><w:r><w:t>ком</w:t>" + Shy() + "<w:t>пью</w:t>" +
                                   Shy() + "<w:t>тер сло</w:t>" + Shy() +
                                   "<w:t>во</w:t></w:r></w:p></w:body>";
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        TempFolder folder;
        const auto input = folder.Path() / "report.docx";
        std::vector<ZipEntry> entries = WordDocument();
        entries[2].bytes =
            support::Utf16(declaringUtf16(WordPart("document", body.c_str())), bigEndian);
        entries[3].bytes = support::Utf16(
            declaringUtf16(WordPart("hdr", "<w:p><w:r><w:t>слово</w:t></w:r></w:p>")), bigEndian);
        WriteZip(input, entries);
        OfficeLimits streaming;
        streaming.wholePart = 0;
        for (const OfficeLimits& limits : {OfficeLimits{}, streaming}) {
            SCOPED_TRACE(limits.wholePart);
            const auto output = folder.Path() / "hyphenated.docx";
            const auto back = folder.Path() / "back.docx";
            HyphenateOfficeDocument(Words(), input, output, limits);
            EXPECT_EQ(ReadZipEntry(output, "word/document.xml"),
                      support::Utf16(declaringUtf16(WordPart("document", hyphenated.c_str())),
                                     bigEndian));
            EXPECT_EQ(
                ReadZipEntry(output, "word/header1.xml"),
                support::Utf16(declaringUtf16(WordPart("hdr", ("<w:p><w:r><w:t>сло</w:t>" + Shy() +
                                                               "<w:t>во</w:t></w:r></w:p>")
                                                                  .c_str())),
                               bigEndian));
            RemoveSoftHyphensFromOfficeDocument(output, back, limits);
            for (const ZipEntry& entry : entries)
                EXPECT_EQ(ReadZipEntry(back, entry.name), entry.bytes) << entry.name;
        }
    }
}

TEST(OfficeInPlace, AnOpenDocumentTextChangesOnlyInTheWordsOfItsTextParts) {
    const std::string ns =
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\"";
    const std::vector<ZipEntry> entries = {
        {"mimetype", "application/vnd.oasis.opendocument.text", true},
        {"content.xml", "<office:document-content " + ns +
                            "><office:body><office:text><text:p>компьютер</text:p></office:text>"
                            "</office:body></office:document-content>"},
        {"styles.xml", "<office:document-styles " + ns +
                           "><office:master-styles><style:master-page><style:header><text:p>слово"
                           "</text:p></style:header></style:master-page></office:master-styles>"
                           "</office:document-styles>"},
        {"meta.xml",
         "<office:document-meta " + ns + "><text:p>слово</text:p></office:document-meta>"},
        {"META-INF/manifest.xml", "<manifest:manifest/>"},
        {"Thumbnails/thumbnail.png", "\x89PNG", true},
    };
    TempFolder folder;
    const auto input = folder.Path() / "report.odt";
    const auto output = folder.Path() / "out.odt";
    WriteZip(input, entries);

    EXPECT_EQ(HyphenateOfficeDocument(Words(), input, output), OfficeKind::OpenDocumentText);

    EXPECT_THAT(ReadZipEntry(output, "content.xml"),
                HasSubstr("<text:p>ком\u00ADпью\u00ADтер</text:p>"));
    EXPECT_THAT(ReadZipEntry(output, "styles.xml"), HasSubstr("<text:p>сло\u00ADво</text:p>"));
    const std::vector<RawEntry> before = ReadRawEntries(input), after = ReadRawEntries(output);
    ASSERT_EQ(after.size(), before.size());
    // The mimetype stays first and stored, as readers of OpenDocument expect.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[0].method, ZIP_CM_STORE);
    for (const std::size_t i : {3, 4, 5})
        EXPECT_EQ(after[i], before[i]) << before[i].name;
}

TEST(OfficeInPlace, ADocumentWithNothingToHyphenateComesOutAsItWent) {
    TempFolder folder;
    std::vector<ZipEntry> entries = WordDocument();
    entries[2].bytes =
        WordPart("document", "<w:body><w:p><w:r><w:t>hello</w:t></w:r></w:p></w:body>");
    entries[3].bytes = entries[4].bytes = WordPart("hdr", "");
    WriteZip(folder.Path() / "in.docx", entries);
    HyphenateOfficeDocument(Words(), folder.Path() / "in.docx", folder.Path() / "out.docx");
    EXPECT_EQ(support::ReadFile(folder.Path() / "out.docx"),
              support::ReadFile(folder.Path() / "in.docx"));
}

struct RefusalCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> write;
    const char* message;
    OfficeLimits limits = {};
};

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, SayWhyAndWriteNothing) {
    TempFolder folder;
    const auto input = folder.Path() / "in.docx";
    GetParam().write(input);
    const auto output = folder.Path() / "out.docx";
    // Parts hyphenated whole, and parts streamed.
    OfficeLimits streamed = GetParam().limits;
    streamed.wholePart = 0;
    for (const OfficeLimits& limits : {GetParam().limits, streamed}) {
        SCOPED_TRACE(limits.wholePart);
        try {
            HyphenateOfficeDocument(Words(), input, output, limits);
            FAIL() << "the document was taken";
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(GetParam().message));
        }
        EXPECT_EQ(support::FolderEntries(folder.Path()), std::vector<std::string>{"in.docx"});
    }
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A Word document of stored entries, written byte by byte: its main part under `names` (one
// entry each), and the headers of the first claiming `claimedSize` bytes when it is not 0.
std::string WordDocumentOfEntries(const std::vector<std::string>& names,
                                  std::uint32_t claimedSize = 0) {
    std::vector<std::pair<std::string, std::string>> members = {
        {"[Content_Types].xml", kContentTypes}};
    for (const std::string& name : names)
        members.emplace_back(
            name, WordPart("document", "<w:body><w:p><w:r><w:t>слово</w:t></w:r></w:p></w:body>"));
    return support::ZipArchive(members, claimedSize != 0 ? names.front() : "", claimedSize);
}

INSTANTIATE_TEST_SUITE_P(
    OfficeInPlace, Refusals,
    ::testing::Values(
        RefusalCase{"NotAZip", [](const auto& p) { WriteText(p, "Привет"); }, "not a valid ZIP"},
        RefusalCase{"PasswordProtected",
                    [](const auto& p) {
                        WriteText(p, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) +
                                         std::string(600, '\0'));
                    },
                    "protected with a password"},
        RefusalCase{"EncryptedEntry",
                    [](const auto& p) {
                        std::vector<ZipEntry> entries = WordDocument();
                        entries[2].encrypted = true;
                        WriteZip(p, entries);
                    },
                    "is encrypted"},
        RefusalCase{
            "EncryptedOpenDocument",
            [](const auto& p) {
                WriteZip(
                    p,
                    {{"mimetype", "application/vnd.oasis.opendocument.text", true},
                     {"content.xml", "<x/>"},
                     {"META-INF/manifest.xml",
                      "<manifest:file-entry><manifest:encryption-data/></manifest:file-entry>"}});
            },
            "is encrypted"},
        RefusalCase{"OpenDocumentSpreadsheet",
                    [](const auto& p) {
                        WriteZip(p, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet",
                                      true},
                                     {"content.xml", "<x/>"}});
                    },
                    "not a text document"},
        RefusalCase{"NeitherKind",
                    [](const auto& p) {
                        WriteZip(p, {{"a.txt", "text"}});
                    },
                    "neither a Word document nor an OpenDocument text"},
        RefusalCase{"NoMainDocument",
                    [](const auto& p) {
                        std::vector<ZipEntry> entries = WordDocument();
                        entries[0].bytes = "<Types/>";
                        WriteZip(p, entries);
                    },
                    "no main document part"},
        RefusalCase{"DamagedTextPart",
                    [](const auto& p) {
                        std::vector<ZipEntry> entries = WordDocument();
                        entries[2].bytes = "<w:document><w:body>";
                        WriteZip(p, entries);
                    },
                    "word/document.xml cannot be hyphenated: it is not well-formed XML"},
        RefusalCase{"TooManyEntries", [](const auto& p) { WriteZip(p, WordDocument()); },
                    "more than 5 entries", OfficeLimits{std::uint64_t{1} << 30, 5}},
        RefusalCase{"UnpacksTooLarge",
                    [](const auto& p) {
                        std::vector<ZipEntry> entries = WordDocument();
                        entries.push_back({"word/media/zeros.bin", std::string(3 << 20, '\0')});
                        WriteZip(p, entries);
                    },
                    "unpacks to more than 2 MB", OfficeLimits{2 << 20, 100000}},
        // Two entries of one part: one would be hyphenated, and a reader might show the other.
        RefusalCase{
            "TwoEntriesOfOneName",
            [](const auto& p) {
                WriteText(p, WordDocumentOfEntries({"word/document.xml", "word/document.xml"}));
            },
            "in.docx is a damaged ZIP archive: it holds word/document.xml twice"},
        RefusalCase{
            "NamesThatDifferInCase",
            [](const auto& p) {
                WriteText(p, WordDocumentOfEntries({"word/document.xml", "Word/Document.XML"}));
            },
            "in.docx is a damaged ZIP archive: the entries word/document.xml and "
            "Word/Document.XML name one part"},
        RefusalCase{
            "NamesThatDifferByALeadingDotSlash",
            [](const auto& p) {
                WriteText(p, WordDocumentOfEntries({"./word/document.xml", "word/document.xml"}));
            },
            "in.docx is a damaged ZIP archive: the entries ./word/document.xml and "
            "word/document.xml name one part"},
        // A stored part whose headers claim a gigabyte in an archive of a kilobyte.
        RefusalCase{"AStoredPartClaimingAGigabyte",
                    [](const auto& p) {
                        WriteText(p, WordDocumentOfEntries({"word/document.xml"}, 1'000'000'000));
                    },
                    "in.docx: cannot read word/document.xml"}),
    [](const auto& info) { return std::string(info.param.name); });

// The most this process has held in memory so far, in bytes.
std::int64_t PeakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

// A size the headers claim is a limit, not an allocation: a part of a few hundred bytes that
// claims a gigabyte, stored or compressed, is refused or taken as what it holds, and the memory
// held meanwhile stays far below the claim.
TEST(OfficeInPlace, AClaimedSizeTakesNoMemoryOfItsOwn) {
    TempFolder folder;
    const auto compressed = folder.Path() / "compressed.docx";
    WriteZip(compressed, WordDocument());
    const std::string claimingCompressed = support::ClaimingUnpackedSize(
        support::ReadFile(compressed), "word/document.xml", 1'000'000'000);  // 10^9
    const std::string claimingStored = WordDocumentOfEntries({"word/document.xml"}, 1'000'000'000);
    const std::int64_t before = PeakResidentBytes();
    for (const std::string& bytes : {claimingCompressed, claimingStored}) {
        const auto input = folder.Path() / "in.docx";
        WriteText(input, bytes);
        try {
            HyphenateOfficeDocument(Words(), input, folder.Path() / "out.docx");
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr("word/document.xml")) << e.what();
        }
    }
    EXPECT_LT(PeakResidentBytes() - before, std::int64_t{200} << 20);
}

// A text part whose headers say it unpacks to a few bytes, while it unpacks to a megabyte: the
// shape of a zip bomb that slips past the limits on declared sizes.
TEST(OfficeInPlace, RefusesATextPartThatUnpacksToMoreThanItSays) {
    TempFolder folder;
    const auto input = folder.Path() / "in.docx";
    std::vector<ZipEntry> entries = WordDocument();
    entries[2].bytes = WordPart("document", ("<w:body><w:p><w:r><w:t>" + std::string(1 << 20, ' ') +
                                             "</w:t></w:r></w:p></w:body>")
                                                .c_str());
    WriteZip(input, entries);
    std::string zip = support::ReadFile(input);
    const auto patch = [&](std::string_view signature, std::size_t sizeAt, std::size_t nameLengthAt,
                           std::size_t nameAt) {
        for (std::size_t at = zip.find(signature); at != std::string::npos;
             at = zip.find(signature, at + 1)) {
            const auto length = static_cast<unsigned char>(zip[at + nameLengthAt]) |
                                static_cast<unsigned char>(zip[at + nameLengthAt + 1]) << 8;
            if (zip.compare(at + nameAt, length, "word/document.xml") == 0)
                zip.replace(at + sizeAt, 4, std::string("\x10\0\0\0", 4));
        }
    };
    patch("PK\x03\x04", 22, 26, 30);  // local headers
    patch("PK\x01\x02", 24, 28, 46);  // the central directory
    std::ofstream(input, std::ios::binary | std::ios::trunc) << zip;
    const auto output = folder.Path() / "out.docx";
    try {
        HyphenateOfficeDocument(Words(), input, output);
        ADD_FAILURE() << "the document was taken";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("word/document.xml")) << e.what();
    }
    EXPECT_EQ(support::FolderEntries(folder.Path()), std::vector<std::string>{"in.docx"});
}

TEST(OfficeInPlace, RefusesToWriteOverTheDocument) {
    TempFolder folder;
    const auto input = folder.Path() / "in.docx";
    WriteZip(input, WordDocument());
    const std::string before = support::ReadFile(input);
    for (const auto& output : {input, folder.Path() / "." / "in.docx"}) {
        EXPECT_THROW(HyphenateOfficeDocument(Words(), input, output), Error);
        EXPECT_EQ(support::ReadFile(input), before);
    }
    const auto link = folder.Path() / "link.docx";
    std::filesystem::create_symlink(input, link);
    EXPECT_THROW(HyphenateOfficeDocument(Words(), input, link), Error);
    EXPECT_EQ(support::ReadFile(input), before);
}

TEST(OfficeInPlace, AMissingDocumentIsNamed) {
    TempFolder folder;
    try {
        HyphenateOfficeDocument(Words(), (folder.Path() / "missing.docx").string(),
                                (folder.Path() / "out.docx").string());
        FAIL();
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("missing.docx"));
    }
    EXPECT_TRUE(support::FolderEntries(folder.Path()).empty());
}

}  // namespace
}  // namespace softhyph
