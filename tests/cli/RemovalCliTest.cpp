// softhyph-cli --remove, run as a program: a document hyphenated by the tool and then taken
// through --remove is the document it was, byte for byte, in every format the tool writes; a
// document with no soft hyphen comes out as itself; the batch forms replace files or fill a
// folder as when hyphenating.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/TextCodec.h"
#include "intake/office/Process.h"
#include "tests/inplace/ZipFixtures.h"
#include "tests/support/OfficeDocuments.h"
#include "tests/support/TempFolder.h"

namespace softhyph {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using support::ReadFile;
using support::TempFolder;
using ::testing::HasSubstr;

// The macro names the program under test, and the call gets a limit of 240 seconds. The tests
// below read both fields of the result: `exitStatus` for success or refusal, and `output` as the
// whole of what was printed, be it a document or an error message.
ProcessResult Cli(const std::vector<std::string>& arguments) {
    return RunProcess(SOFTHYPH_CLI, arguments, std::chrono::seconds(240));
}

// A document and how it is hyphenated; `write` makes it under the name given.
struct Document {
    // Labels failures and, stripped to its letters and digits, becomes the name of the test, so
    // two rows must still differ after the stripping.
    const char* name;
    // Rows may share a file name, since each parameterized test has a folder of its own; the batch
    // test then takes only the first of them. The tests put their prefixes in front of this name,
    // which leaves the extension as it is.
    const char* file;
    // The folder of the path must exist already: the writers here create the file and no
    // directories.
    std::function<void(const fs::path&)> write;
    // Given to the hyphenating run only. The removing run gets none of these, so it has to find
    // out the format and the form of the soft hyphens from the file itself.
    std::vector<std::string> hyphenating;  // beyond INPUT and --output
};

std::function<void(const fs::path&)> Bytes(std::string bytes) {
    // The lambda holds its own copy of the bytes, as it is called long after the argument is gone.
    // Binary mode keeps \n and \r\n as given on every platform, and the temporary stream is closed
    // at the end of the statement, so the file is complete before the tool opens it.
    return [bytes](const fs::path& path) { std::ofstream(path, std::ios::binary) << bytes; };
}

// The declaration must hold the first "UTF-8" of the text: WriteUtf16Docx finds it there to
// replace it. The line break after the declaration is \r\n, which has to survive the round trip as
// well.
const std::string kWordMain =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<w:document "
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p><w:r>"
    "<w:t xml:space=\"preserve\">Компьютерная программа </w:t></w:r><w:r><w:rPr><w:b/></w:rPr>"
    "<w:t>слово</w:t></w:r></w:p></w:body></w:document>";

// The title in docProps/core.xml holds a word that could be hyphenated, outside the main part. As
// whole archives are compared, this part too must come back unchanged.
void WriteDocx(const fs::path& path) {
    support::WriteZip(
        path, {{"[Content_Types].xml",
                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
               {"_rels/.rels", "<Relationships/>"},
               {"word/document.xml", kWordMain},
               {"docProps/core.xml",
                "<cp:coreProperties><dc:title>программа</dc:title></cp:coreProperties>"}});
}

// `utf8` in UTF-16 (all of it below U+10000), after its byte-order mark.
std::string Utf16(std::string_view utf8, bool bigEndian) {
    std::string out;
    // Appends one 16-bit unit as two bytes: U+041A becomes 04 1A when big-endian and 1A 04 when
    // little-endian. A code point above U+FFFF would lose its upper bits here, as no surrogate
    // pairs are made.
    const auto unit = [&](char32_t u) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    // The mark goes through the same lambda, so it comes out as FE FF or FF FE and tells a reader
    // the order of the bytes after it.
    unit(0xFEFF);
    // The loop has no step of its own: DecodeUtf8At moves `i` past the character it decodes.
    for (std::size_t i = 0; i < utf8.size();)
        unit(softhyph::DecodeUtf8At(utf8, i));
    return out;
}

// The same document, its main part in UTF-16 of either byte order.
std::function<void(const fs::path&)> WriteUtf16Docx(bool bigEndian) {
    return [bigEndian](const fs::path& path) {
        std::string main = kWordMain;
        // The declared encoding has to agree with the bytes that Utf16 makes below. The 5 is the
        // length of "UTF-8"; the new name is one character longer, which does no harm as this is
        // done before encoding.
        main.replace(main.find("UTF-8"), 5, "UTF-16");
        support::WriteZip(
            path,
            {{"[Content_Types].xml",
              "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
              "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
              "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
             {"word/document.xml", Utf16(main, bigEndian)}});
    };
}

// The word программа is split by a span after its first three letters, so the round trip covers a
// word that runs across markup. The mimetype entry is listed first, where the OpenDocument package
// format wants it.
void WriteOdt(const fs::path& path) {
    support::WriteZip(
        path, {{"mimetype", "application/vnd.oasis.opendocument.text", true},
               {"content.xml",
                "<office:document-content "
                "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
                "<office:text><text:p>Компьютерная <text:span>про</text:span>грамма</text:p>"
                "</office:text></office:body></office:document-content>"},
               {"META-INF/manifest.xml", "<manifest:manifest/>"}});
}

// The parts form a chain: container.xml names book.opf, and its manifest names page.xhtml, the
// page with the text. style.css is in the archive but not in the manifest, and it must come back
// too, since the whole file is compared.
void WriteEpub(const fs::path& path) {
    support::WriteZip(
        path,
        {{"mimetype", "application/epub+zip", true},
         {"META-INF/container.xml",
          "<container xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
          "<rootfile full-path=\"book.opf\" media-type=\"application/oebps-package+xml\"/>"
          "</rootfiles></container>"},
         {"book.opf",
          "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\"><metadata "
          "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:language>ru</dc:language>"
          "</metadata><manifest><item id=\"p\" href=\"page.xhtml\" "
          "media-type=\"application/xhtml+xml\"/></manifest></package>"},
         {"page.xhtml",
          "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>Компьютерная <b>про</b>грамма"
          "</p></body></html>"},
         {"style.css", "p { hyphens: manual }"}});
}

// As RtfWriter writes a document: what softhyph-cli --to rtf gives of a text.
const std::string kRtf =
    "{\\rtf1\\ansi\\ansicpg1251\r\n"
    "\\uc1\\pard\\'cf\\'f0\\'ee\\'e3\\'f0\\'e0\\'ec\\'ec\\'e0 \\'e8 "
    "\\'ea\\'ee\\'ec\\'ef\\'fc\\'fe\\'f2\\'e5\\'f0 \\par \r\n}";

// Besides a word split by markup, the body has a letter written as a reference: &#1089; is the
// Cyrillic с that begins слово. The byte comparison fails if it comes back as the plain letter, or
// if the contents of <binary> change.
const std::string kFictionBook =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FictionBook "
    "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><description><title-info>"
    "<book-title>Программа</book-title></title-info></description>\n<body><p>Компьютерная "
    "<emphasis>про</emphasis>грамма &#1089;лово</p></body>\n<binary id=\"i\">UHJvZ3JhbW0=</binary>"
    "</FictionBook>\n";

std::string FictionBookIn1251() {
    std::string book = kFictionBook;
    // Done while the book is still UTF-8, so that the declaration names the encoding the next line
    // produces.
    book.replace(book.find("UTF-8"), 5, "windows-1251");
    return EncodeCp1251(book).bytes;
}

// The second entry is a plain text with a word of its own beside the book; the archive is compared
// whole, so both entries count.
void WriteFictionBookArchive(const fs::path& path) {
    support::WriteZip(path, {{"book.fb2", kFictionBook}, {"notes.txt", "программа"}});
}

// Used twice: as the parameters of Removal and by the batch test, which depends on the order of
// the rows where file names repeat. For page.htm, for one, it takes the row with --shy char, which
// comes first. The EPUB rows have different names, so both get into the batch.
const std::vector<Document>& Documents() {
    static const std::vector<Document> documents = {
        {"text, LF", "notes.txt", Bytes("Компьютерная программа\nи слово\n"), {}},
        {"text, CRLF", "notes.txt", Bytes("Компьютерная программа\r\nи слово\r\n"), {}},
        {"text, a byte-order mark", "notes.txt", Bytes("\xEF\xBB\xBFПрограмма\n"), {}},
        {"RTF", "letter.rtf", Bytes(kRtf), {"--to", "rtf"}},
        {"HTML, UTF-8",
         "page.html",
         Bytes("<!DOCTYPE html><title>Программа</title><p title=\"программа\">Компьютерная "
               "<b>про</b>грамма</p><script>s='программа'</script>\n"),
         {}},
        {"HTML, UTF-8, the character",
         "page.html",
         Bytes("<p>Компьютерная программа</p>"),
         {"--shy", "char"}},
        {"HTML, Windows-1251",
         "page.htm",
         Bytes("<meta charset=\"windows-1251\"><p>\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0</p>"),
         {"--shy", "char"}},
        {"HTML, Windows-1251, the entity",
         "page.htm",
         Bytes("<meta charset=\"windows-1251\"><p>\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0</p>"),
         {}},
        {"FictionBook, UTF-8", "book.fb2", Bytes(kFictionBook), {}},
        {"FictionBook, Windows-1251", "book-1251.fb2", Bytes(FictionBookIn1251()), {}},
        {"FictionBook archive", "book.fb2.zip", WriteFictionBookArchive, {}},
        {".docx", "report.docx", WriteDocx, {}},
        {".docx, UTF-16LE", "report.docx", WriteUtf16Docx(false), {}},
        {".docx, UTF-16BE", "report.docx", WriteUtf16Docx(true), {}},
        {".odt", "report.odt", WriteOdt, {}},
        {"EPUB", "book.epub", WriteEpub, {}},
        {"EPUB, the character", "novel.epub", WriteEpub, {"--shy", "char"}},
    };
    return documents;
}

class Removal : public ::testing::TestWithParam<Document> {};

// Runs the tool twice, once to hyphenate the original into a second file and once to remove from
// that into a third, then compares the third with the first. The original is never written to
// after it is made.
TEST_P(Removal, GivesAHyphenatedDocumentBackAsItWas) {
    const Document& document = GetParam();
    TempFolder folder;
    const fs::path original = folder.Path() / document.file;
    document.write(original);
    const fs::path hyphenated = folder.Path() / ("hyphenated-"s + document.file);
    const fs::path back = folder.Path() / ("back-"s + document.file);

    std::vector<std::string> hyphenating = document.hyphenating;
    hyphenating.insert(hyphenating.end(), {original.string(), "--output", hyphenated.string()});
    const ProcessResult hyphenation = Cli(hyphenating);
    // Fatal, as the steps after it read the file this run should have written.
    ASSERT_EQ(hyphenation.exitStatus, 0) << hyphenation.output;
    // Without this the test could pass for nothing: if hyphenating changed no byte, a removal that
    // merely copied its input would give the original back.
    ASSERT_NE(ReadFile(hyphenated), ReadFile(original)) << "nothing was hyphenated";

    const ProcessResult removal = Cli({"--remove", hyphenated.string(), "-o", back.string()});
    ASSERT_EQ(removal.exitStatus, 0) << removal.output;
    // With the result going to a file, a successful run prints nothing at all.
    EXPECT_EQ(removal.output, "");
    EXPECT_EQ(ReadFile(back), ReadFile(original));
}

// Here the document goes to --remove without being hyphenated first. The result has another path
// than the input, so the comparison is with a file the tool wrote, not with the input left alone.
TEST_P(Removal, LeavesADocumentWithoutSoftHyphensAsItIs) {
    const Document& document = GetParam();
    TempFolder folder;
    const fs::path original = folder.Path() / document.file;
    document.write(original);
    const fs::path out = folder.Path() / ("out-"s + document.file);
    const ProcessResult removal = Cli({"--remove", original.string(), "--output", out.string()});
    ASSERT_EQ(removal.exitStatus, 0) << removal.output;
    EXPECT_EQ(ReadFile(out), ReadFile(original));
}

INSTANTIATE_TEST_SUITE_P(Formats, Removal, ::testing::ValuesIn(Documents()),
                         [](const ::testing::TestParamInfo<Document>& info) {
                             std::string name;
                             // GoogleTest takes only letters, digits and underscores in a test
                             // name: ".docx, UTF-16LE" becomes "docxUTF16LE". The cast is needed
                             // because isalnum is undefined for negative values, which a char may
                             // have.
                             for (const char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

// Hyphenates one document of each file name, then hands all the results to a single run for each
// batch form, so files of different formats go through the same process together.
TEST(RemovalCli, ReplacesFilesInPlaceOrWritesThemIntoAFolder) {
    TempFolder folder;
    std::vector<std::string> files;
    for (const Document& document : Documents()) {
        const fs::path original = folder.Path() / "originals" / document.file;
        // The originals written so far serve as the record of names already used. Two documents of
        // one name would overwrite each other in the folders below.
        if (fs::exists(original))
            continue;  // one document of each name
        fs::create_directories(original.parent_path());
        document.write(original);
        const fs::path hyphenated = folder.Path() / "hyphenated" / document.file;
        fs::create_directories(hyphenated.parent_path());
        std::vector<std::string> hyphenating = document.hyphenating;
        hyphenating.insert(hyphenating.end(), {original.string(), "--output", hyphenated.string()});
        ASSERT_EQ(Cli(hyphenating).exitStatus, 0) << document.name;
        files.push_back(document.file);
    }
    fs::create_directories(folder.Path() / "back");
    std::vector<std::string> intoFolder = {"--remove", "--output-dir",
                                           (folder.Path() / "back").string()};
    std::vector<std::string> inPlace = {"--remove", "--in-place"};
    for (const std::string& file : files) {
        intoFolder.push_back((folder.Path() / "hyphenated" / file).string());
        inPlace.push_back((folder.Path() / "hyphenated" / file).string());
    }
    // This run must come before the one in place. Both read the same hyphenated files, and the
    // second replaces them: the other way round, this one would get files already without soft
    // hyphens and its result would show little.
    const ProcessResult written = Cli(intoFolder);
    ASSERT_EQ(written.exitStatus, 0) << written.output;
    const ProcessResult replaced = Cli(inPlace);
    ASSERT_EQ(replaced.exitStatus, 0) << replaced.output;
    for (const std::string& file : files) {
        // One original serves for both checks: the copy in the output folder and the input
        // replaced where it lay.
        const std::string original = ReadFile(folder.Path() / "originals" / file);
        EXPECT_EQ(ReadFile(folder.Path() / "back" / file), original) << file;
        EXPECT_EQ(ReadFile(folder.Path() / "hyphenated" / file), original) << file;
    }
}

// The name says .doc but the content is RTF, and the content decides: only the control symbol \-
// goes, and a\-b becomes ab. No output file is named, so the document is printed, which is refused
// for a real office document in the last test.
TEST(RemovalCli, TakesThemOutOfRtfUnderAnOfficeName) {
    TempFolder folder;
    const fs::path input = folder.WriteFile("letter.doc", "{\\rtf1\\ansi a\\-b}");
    const ProcessResult result = Cli({"--remove", input.string()});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(result.output, "{\\rtf1\\ansi ab}");
}

TEST(RemovalCli, TakesThemOutOfATextInItsOwnEncoding) {
    TempFolder folder;
    // The byte AD is the soft hyphen in Windows-1251. Ten bytes go in and nine come out, the
    // letters still in that encoding and not turned into UTF-8.
    const fs::path input = folder.WriteFile("in.txt", "\xEF\xF0\xEE\xAD\xE3\xF0\xE0\xEC\xEC\xE0");
    const ProcessResult result = Cli({"--remove", "--encoding", "windows-1251", input.string()});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(result.output, "\xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0");
}

TEST(RemovalCli, RefusesWhatItCannotTakeOutOf) {
    TempFolder folder;
    WriteDocx(folder.Path() / "report.docx");
    // The input files of the last two rows are written while this array is being built, so they
    // exist before the loop starts. The picture's content is a std::string literal, because its
    // two zero bytes would end a plain C string early.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string message;
    } rows[] = {
        {"an office document to standard output",
         {"--remove", (folder.Path() / "report.docx").string()},
         "into a file: name it with --output"},
        {"an office document into another format",
         {"--remove", (folder.Path() / "report.docx").string(), "-o",
          (folder.Path() / "out.odt").string()},
         "keeps the document's format"},
        {"a Word 97 document",
         {"--remove", folder.WriteFile("old.doc", support::MinimalOfficeContent(".doc")).string(),
          "-o", (folder.Path() / "out.doc").string()},
         "is not a .docx or .odt document"},
        {"a picture",
         {"--remove", folder.WriteFile("photo.png", "\x89PNG\r\n\x1a\n\0\0"s).string()},
         "is not a text document"},
    };
    // The checks in the loop are not fatal, so one row that fails does not hide the others. A
    // refusal means exit status 1 and a message that holds the row's text.
    for (const auto& row : rows) {
        const ProcessResult result = Cli(row.arguments);
        EXPECT_EQ(result.exitStatus, 1) << row.name << ": " << result.output;
        EXPECT_THAT(result.output, HasSubstr(row.message)) << row.name;
    }
    // The refusal to change the format must leave no output file behind, not even an empty one.
    EXPECT_FALSE(fs::exists(folder.Path() / "out.odt"));
}

}  // namespace
}  // namespace softhyph
