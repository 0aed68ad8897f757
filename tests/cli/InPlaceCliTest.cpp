// softhyph-cli hyphenating documents in place: HTML pages, and .docx, .odt and .doc through
// --output, run as a user runs it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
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
using support::ReadFile;
using support::TempFolder;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs the built program with the given arguments and waits for it, with 240 seconds as the time
// allowed. The tests read documents and messages alike from the result's output, so a test that
// compares output exactly also requires that the run printed nothing besides the document.
ProcessResult Cli(const std::vector<std::string>& arguments) {
    return RunProcess(SOFTHYPH_CLI, arguments, std::chrono::seconds(240));
}

// The same word stands in an attribute and in the text, and "программа" is cut by the end of a
// <b>. A correct run leaves the attribute alone and still sees про + грамма as one word, although
// a tag lies inside it.
constexpr std::string_view kPage =
    "<!DOCTYPE html><p title=\"Компьютерная\">Компьютерная <b>про</b>грамма</p>";

TEST(InPlaceCli, WritesAnHtmlPageBackWithSoftHyphens) {
    TempFolder folder;
    const fs::path page = folder.WriteFile("page.html", kPage);
    const fs::path out = folder.Path() / "out.html";
    ASSERT_EQ(Cli({page, "--output", out}).exitStatus, 0);
    // The break про|грам falls exactly where </b> stands. The soft hyphen is expected before the
    // tag, inside the element, and the title attribute comes back without one.
    EXPECT_EQ(ReadFile(out),
              "<!DOCTYPE html><p title=\"Компьютерная\">Ком&shy;пью&shy;тер&shy;ная "
              "<b>про&shy;</b>грам&shy;ма</p>");
    // The second run writes over the out.html of the first, so an existing output file is replaced
    // and not refused. With --shy char the breaks are the character U+00AD itself in place of the
    // entity &shy;, at the same positions.
    ASSERT_EQ(Cli({"--shy", "char", "--to", "html", page, "--output", out}).exitStatus, 0);
    EXPECT_EQ(ReadFile(out),
              "<!DOCTYPE html><p title=\"Компьютерная\">Ком\u00ADпью\u00ADтер\u00ADная "
              "<b>про\u00AD</b>грам\u00ADма</p>");
}

TEST(InPlaceCli, TellsAPageByItsContent) {
    TempFolder folder;
    const fs::path page = folder.WriteFile("page.txt", kPage);
    // No --output is given, so the page is read back from the program's output.
    const ProcessResult result = Cli({page});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    // The name ends in .txt, yet the break is found inside the <b> element and in the entity form,
    // so the markup was treated as markup.
    EXPECT_THAT(result.output, HasSubstr("<b>про&shy;</b>"));
}

TEST(InPlaceCli, ToTextStillReadsThePageAsText) {
    TempFolder folder;
    const fs::path page = folder.WriteFile("page.html", kPage);
    const ProcessResult result = Cli({"--to", "text", page});
    ASSERT_EQ(result.exitStatus, 0);
    // What is checked is the absence of the HTML entity. The test does not say how breaks look in
    // the text output.
    EXPECT_THAT(result.output, Not(HasSubstr("&shy;")));
}

// The words the list does not hold, in a page and in a Word document: left as they are unless
// --unknown-words patterns asks for their breaks.
TEST(InPlaceCli, BreaksUnknownWordsOnlyWhenAskedTo) {
    TempFolder folder;
    const fs::path page = folder.WriteFile("page.html", "<p>Шекспир и ЗАКОН</p>");
    const fs::path out = folder.Path() / "out.html";
    // Three runs over one page: the first sets no option, the second names "leave", and both must
    // give the input back, which pins "leave" as the default. The third asks for patterns and gets
    // Шекс|пир and ЗА|КОН, so words in capitals are broken too, while the one-letter "и" stays
    // whole.
    ASSERT_EQ(Cli({page, "--output", out}).exitStatus, 0);
    EXPECT_EQ(ReadFile(out), "<p>Шекспир и ЗАКОН</p>");
    ASSERT_EQ(Cli({"--unknown-words", "leave", page, "--output", out}).exitStatus, 0);
    EXPECT_EQ(ReadFile(out), "<p>Шекспир и ЗАКОН</p>");
    ASSERT_EQ(Cli({"--unknown-words", "patterns", page, "--output", out}).exitStatus, 0);
    EXPECT_EQ(ReadFile(out), "<p>Шекс&shy;пир и ЗА&shy;КОН</p>");
}

// Wraps body in the fixed frame of word/document.xml. The tests build both the input part and the
// expected part with it and compare them whole, so the program must give back the XML declaration,
// the namespace and the frame byte for byte. The body is inserted as raw markup.
std::string WordPart(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
           "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
           body + "</w:body></w:document>";
}

// Writes a document of one paragraph with a single run and a single w:t. The text goes into the
// XML without escaping, so it must not contain characters such as & or <. The content types and
// relationships lead a reader to word/document.xml, so the names in the three parts have to agree.
void WriteWordDocument(const fs::path& path, const std::string& text = "Программа") {
    // The least that LibreOffice opens as a Word document.
    support::WriteZip(
        path,
        {{"[Content_Types].xml",
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" "
          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
          "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
         {"_rels/.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
          "2006/relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
         {"word/document.xml", WordPart("<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>")}});
}

TEST(InPlaceCli, WritesAWordDocumentWithSoftHyphens) {
    TempFolder folder;
    const fs::path input = folder.Path() / "report.docx";
    WriteWordDocument(input);
    // The extension is in capitals on purpose of the check: the output must be taken for a Word
    // document whatever the case of its letters.
    const fs::path output = folder.Path() / "report-hyphenated.DOCX";
    const ProcessResult result = Cli({input, "--output", output});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    // In WordprocessingML the break is an element, not a character, so the w:t has to be closed
    // and opened again around it. "Программа" becomes the three texts Про, грам and ма with two
    // w:softHyphen between them, all still in the one run.
    EXPECT_EQ(support::ReadZipEntry(output, "word/document.xml"),
              WordPart("<w:p><w:r><w:t>Про</w:t><w:softHyphen/><w:t>грам</w:t><w:softHyphen/>"
                       "<w:t>ма</w:t></w:r></w:p>"));
}

// A text never loads libzip, nor the libcrypto it brings along; the first archive loads both,
// through softhyph-zip.so (intake/ZipOnDemand.h). The dynamic loader tells what it loads.
TEST(InPlaceCli, LoadsLibzipOnlyForAnArchive) {
    TempFolder folder;
    const fs::path text = folder.WriteFile("line.txt", "Абажур и книгами.\n");
    const fs::path document = folder.Path() / "report.docx";
    WriteWordDocument(document);
    const fs::path log = folder.Path() / "loads";
    // Runs the program with the loader's tracing on and returns all that was traced. It calls
    // RunProcess itself because Cli has no way to pass environment variables.
    const auto loads = [&](const std::vector<std::string>& arguments) {
        const ProcessResult result =
            RunProcess(SOFTHYPH_CLI, arguments, std::chrono::seconds(240),
                       {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + log.string()});
        EXPECT_EQ(result.exitStatus, 0) << result.output;
        std::string loaded;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path())) {
            // The loader adds a dot and the process id to the name in LD_DEBUG_OUTPUT, so the file
            // is "loads.<pid>" and its full name is not known beforehand. A run that starts other
            // processes can leave several, and they are joined.
            if (entry.path().filename().string().starts_with("loads.")) {
                loaded += ReadFile(entry.path());
                // Each trace is removed once read. Otherwise the second call would also return the
                // libraries of the first.
                fs::remove(entry.path());
            }
        }
        return loaded;
    };
    const std::string forText = loads({text});
    EXPECT_THAT(forText, HasSubstr("libc.so.6"));  // what it loads at all is told
    EXPECT_THAT(forText, Not(HasSubstr("libzip")));
    EXPECT_THAT(forText, Not(HasSubstr("libcrypto")));
    // The counterpart of the checks above: with an archive the names do turn up in the trace,
    // which shows that their absence for a text means something.
    const std::string forArchive = loads({document, "--output", folder.Path() / "out.docx"});
    EXPECT_THAT(forArchive, HasSubstr("softhyph-zip.so"));
    EXPECT_THAT(forArchive, HasSubstr("libzip.so"));
}

// The input's format is its content's: a Word document named report.txt is one.
TEST(InPlaceCli, TellsAWordDocumentByItsContent) {
    TempFolder folder;
    const fs::path input = folder.Path() / "report.txt";
    WriteWordDocument(input);
    const fs::path output = folder.Path() / "report.docx";
    const ProcessResult result = Cli({input, "--output", output});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(support::ReadZipEntry(output, "word/document.xml"),
              WordPart("<w:p><w:r><w:t>Про</w:t><w:softHyphen/><w:t>грам</w:t><w:softHyphen/>"
                       "<w:t>ма</w:t></w:r></w:p>"));
}

TEST(InPlaceCli, BreaksUnknownWordsOfAWordDocumentWhenAskedTo) {
    TempFolder folder;
    const fs::path input = folder.Path() / "names.docx";
    WriteWordDocument(input, "Шекспир");
    const fs::path output = folder.Path() / "names-hyphenated.docx";
    // The option has to reach the Word route as well as the HTML one. "Шекспир" gets the same
    // break here as in the page, Шекс|пир.
    const ProcessResult result = Cli({"--unknown-words", "patterns", input, "--output", output});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(support::ReadZipEntry(output, "word/document.xml"),
              WordPart("<w:p><w:r><w:t>Шекс</w:t><w:softHyphen/><w:t>пир</w:t></w:r></w:p>"));
}

// The settings of the breaks hold in place as in the pass: with --min-before 4 and
// --capitalized leave, Программа and абажур keep no break, книгами only книга·ми.
TEST(InPlaceCli, FollowsTheSettingsOfTheBreaks) {
    TempFolder folder;
    const std::vector<std::string> settings = {"--min-before", "4", "--capitalized", "leave"};
    const fs::path page = folder.WriteFile("page.html", "<p>Программа абажур книгами</p>");
    const fs::path out = folder.Path() / "out.html";
    // Both runs start from a copy of the same settings, so the page and the Word document are held
    // to the same rules.
    std::vector<std::string> arguments = settings;
    arguments.insert(arguments.end(), {page.string(), "--output", out.string()});
    ASSERT_EQ(Cli(arguments).exitStatus, 0);
    // "Программа" begins with a capital and is left whole. In "книгами" the break before "ми" has
    // the five letters of "книга" in front of it, which meets the minimum of 4.
    EXPECT_EQ(ReadFile(out), "<p>Программа абажур книга&shy;ми</p>");

    const fs::path input = folder.Path() / "words.docx";
    WriteWordDocument(input, "Программа книгами");
    const fs::path output = folder.Path() / "words-hyphenated.docx";
    // Assigned anew, not appended to: the list still holds the page and its output from the first
    // run.
    arguments = settings;
    arguments.insert(arguments.end(), {input.string(), "--output", output.string()});
    const ProcessResult result = Cli(arguments);
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    // The text is split only where a break falls, so "Программа" and the space stay in one w:t
    // with "книга".
    EXPECT_EQ(support::ReadZipEntry(output, "word/document.xml"),
              WordPart("<w:p><w:r><w:t>Программа книга</w:t><w:softHyphen/><w:t>ми</w:t></w:r>"
                       "</w:p>"));
}

// One command line that must be turned down, with the exit status and a part of the message it
// must give.
struct Refusal {
    // Becomes the last part of the test's name, so it must be unique among the rows and made of
    // letters, digits or underscores, as GoogleTest requires.
    const char* name;
    std::vector<std::string> arguments;  // "IN" is the .docx, "DIR" the folder
    // In these rows 2 goes with options that are unknown or do not apply, and 1 with a document or
    // an output path that is refused.
    int status;
    const char* message;
};

class InPlaceCliRefusals : public ::testing::TestWithParam<Refusal> {};

// Runs one row in a fresh folder and checks that the refusal left no trace. Both inputs are
// written for every row, even when a row uses just one, so that the expected folder listing is the
// same for all.
TEST_P(InPlaceCliRefusals, SayWhyAndWriteNothing) {
    TempFolder folder;
    const fs::path input = folder.Path() / "in.docx";
    WriteWordDocument(input);
    folder.WriteFile("page.html", kPage);
    std::vector<std::string> arguments;
    for (std::string argument : GetParam().arguments) {
        // The rows are fixed before the folder exists, so its path is filled in here. "IN" must be
        // the whole argument; "DIR/" is a prefix whose four characters are cut off, so
        // "DIR/out.docx" becomes out.docx in the folder. "DIR/./in.docx" keeps its "./", because
        // joining paths does not normalize them. Everything else passes unchanged.
        if (argument == "IN")
            argument = input;
        else if (argument.starts_with("DIR/"))
            argument = (folder.Path() / argument.substr(4)).string();
        arguments.push_back(argument);
    }
    const std::string before = ReadFile(input);
    const ProcessResult result = Cli(arguments);
    EXPECT_EQ(result.exitStatus, GetParam().status);
    EXPECT_THAT(result.output, HasSubstr(GetParam().message));
    // The full listing is compared, so neither an output nor a leftover temporary file would go
    // unnoticed.
    EXPECT_EQ(support::FolderEntries(folder.Path()),
              (std::vector<std::string>{"in.docx", "page.html"}));
    EXPECT_EQ(ReadFile(input), before);
}

// The first two rows name the input as output, once with the same path and once spelled with "./".
// Comparing the two strings would miss the second. The function at the end names each test after
// its row.
INSTANTIATE_TEST_SUITE_P(
    InPlaceCli, InPlaceCliRefusals,
    ::testing::Values(
        Refusal{"OutputIsTheInput", {"IN", "--output", "IN"}, 1, "would overwrite the document"},
        Refusal{"OutputIsTheInputByAnotherName",
                {"IN", "--output", "DIR/./in.docx"},
                1,
                "would overwrite the document"},
        Refusal{"ToWithAnOfficeOutput",
                {"IN", "--to", "rtf", "--output", "DIR/out.docx"},
                2,
                "--to does not apply to an office output"},
        Refusal{"HtmlToAnOfficeOutput",
                {"DIR/page.html", "--output", "DIR/out.odt"},
                1,
                "is not a .doc, .docx or .odt document"},
        Refusal{"UnknownSoftHyphenForm",
                {"--shy", "dash", "DIR/page.html"},
                2,
                "unknown soft hyphen form \"dash\""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- FictionBook ---------------------------------------------------------------------------

std::string FictionBook(std::string_view lang, std::string_view body) {
    // Builds a book with the given language and one paragraph. The body is inserted as raw markup,
    // so it can hold elements. The declaration says UTF-8 whatever is done to the bytes
    // afterwards, and tests in another encoding depend on that. The title "Программа" is the same
    // in input and expected output, so a break put into the description would fail the comparison.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FictionBook "
           "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><description><title-info>"
           "<book-title>Программа</book-title><lang>" +
           std::string(lang) + "</lang></title-info></description>\n<body><p>" + std::string(body) +
           "</p></body></FictionBook>\n";
}

// As in the HTML page, one word runs across the end of an inline element. The expected book has
// its break before </emphasis>, and the breaks are U+00AD characters, not entities.
const std::string kBook = FictionBook("ru", "Компьютерная <emphasis>про</emphasis>грамма");
const std::string kHyphenatedBook =
    FictionBook("ru", "Ком\u00ADпью\u00ADтер\u00ADная <emphasis>про\u00AD</emphasis>грам\u00ADма");

TEST(InPlaceCli, WritesAFictionBookBackWithSoftHyphens) {
    TempFolder folder;
    const fs::path book = folder.WriteFile("book.fb2", kBook);
    const fs::path out = folder.Path() / "out.fb2";
    const ProcessResult written = Cli({book, "--output", out});
    ASSERT_EQ(written.exitStatus, 0) << written.output;
    // A successful run that writes to a file says nothing.
    EXPECT_EQ(written.output, "");
    EXPECT_EQ(ReadFile(out), kHyphenatedBook);
    // Under any name, to standard output, and in Windows-1251 as well.
    const fs::path named = folder.WriteFile("book.txt", kBook);
    EXPECT_EQ(Cli({named}).output, kHyphenatedBook);
    // Changes the declared encoding and then the bytes, so that the two agree. The first "UTF-8"
    // in the text is the one in the XML declaration, and 5 is its length. The hyphenated book can
    // be encoded too, since Windows-1251 has a place for U+00AD.
    const auto inWindows1251 = [](std::string book) {
        book.replace(book.find("UTF-8"), 5, "windows-1251");
        return EncodeCp1251(book).bytes;
    };
    const fs::path windows = folder.WriteFile("book-1251.fb2", inWindows1251(kBook));
    EXPECT_EQ(Cli({windows}).output, inWindows1251(kHyphenatedBook));
    // Already hyphenated, it stays as it is.
    EXPECT_EQ(Cli({out}).output, kHyphenatedBook);
}

TEST(InPlaceCli, HyphenatesTheBookOfAFictionBookArchive) {
    TempFolder folder;
    const fs::path archive = folder.Path() / "book.fb2.zip";
    // The book has a name outside ASCII and a set modification time, and beside it lies an entry
    // that is not a book. All three must survive the rewriting of the archive. The picture's first
    // bytes are not valid UTF-8, so it cannot pass for text.
    support::WriteZip(archive, {{"Книга.fb2", kBook, false, false, 1500000000},
                                {"cover.jpg", "\xFF\xD8\xFF\xE0 picture", true}});
    const std::string before = ReadFile(archive);
    const fs::path out = folder.Path() / "out.fb2.zip";
    const ProcessResult written = Cli({archive, "--output", out});
    ASSERT_EQ(written.exitStatus, 0) << written.output;
    EXPECT_EQ(support::ReadZipEntry(out, "Книга.fb2"), kHyphenatedBook);
    const std::vector<support::RawEntry> original = support::ReadRawEntries(archive),
                                         hyphenated = support::ReadRawEntries(out);
    // Stops the test here if the count is wrong, because the entries are indexed next.
    ASSERT_EQ(hyphenated.size(), 2u);
    EXPECT_EQ(hyphenated[0].name, "Книга.fb2");
    EXPECT_EQ(hyphenated[0].mtime, 1500000000);
    // The whole record of the picture is compared, not just its content: an entry that is not a
    // book is carried over as it was.
    EXPECT_EQ(hyphenated[1], original[1]);
    // In place, and into a folder, the archive and a book beside it.
    const fs::path book = folder.WriteFile("book.fb2", kBook);
    fs::create_directory(folder.Path() / "into");
    // This run has to come before the one with --in-place, which overwrites its inputs. The
    // outputs keep the names of the inputs.
    const ProcessResult intoFolder =
        Cli({"--output-dir", folder.Path() / "into", archive.string(), book.string()});
    ASSERT_EQ(intoFolder.exitStatus, 0) << intoFolder.output;
    // The archives are compared byte for byte, so the result may not depend on the way the output
    // was asked for.
    EXPECT_EQ(ReadFile(folder.Path() / "into" / "book.fb2.zip"), ReadFile(out));
    EXPECT_EQ(ReadFile(folder.Path() / "into" / "book.fb2"), kHyphenatedBook);
    // The last moment at which the archive can be compared with its first state; the next run
    // replaces it.
    EXPECT_EQ(ReadFile(archive), before);
    const ProcessResult inPlace = Cli({"--in-place", archive.string(), book.string()});
    ASSERT_EQ(inPlace.exitStatus, 0) << inPlace.output;
    EXPECT_EQ(ReadFile(archive), ReadFile(out));
    EXPECT_EQ(ReadFile(book), kHyphenatedBook);
}

TEST(InPlaceCli, LeavesABookInAnotherLanguageAsItIsAndSaysSo) {
    TempFolder folder;
    // The words are Russian and would be broken in a Russian book. The declared language decides,
    // not the text.
    const std::string english = FictionBook("en", "Компьютерная программа");
    const fs::path book = folder.WriteFile("book.fb2", english);
    const fs::path out = folder.Path() / "out.fb2";
    const ProcessResult result = Cli({book, "--output", out});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    // The output is still written, as an exact copy, and the exit status is 0: this is a notice
    // and not a refusal.
    EXPECT_EQ(ReadFile(out), english);
    EXPECT_THAT(result.output,
                HasSubstr("\": the book's language is \"en\", not Russian; it is left as it was"));
}

TEST(InPlaceCli, RefusesABookItCannotTake) {
    TempFolder folder;
    const fs::path archive = folder.Path() / "book.fb2.zip";
    support::WriteZip(archive, {{"book.fb2", kBook}});
    const fs::path two = folder.Path() / "two.fb2.zip";
    support::WriteZip(two, {{"one.fb2", kBook}, {"two.fb2", kBook}});
    // The declaration says UTF-8 but the bytes are Windows-1251. They cannot be read as UTF-8 by
    // chance: "Пр" is CF F0, where CF calls for a continuation byte and F0 is not one.
    const fs::path declared =
        folder.WriteFile("declared.fb2", EncodeCp1251(FictionBook("ru", "Программа")).bytes);
    const fs::path out = folder.Path() / "out.fb2";
    // The name serves to tell the rows apart in a failure message. The first row has no --output,
    // which is the very thing refused there.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const char* message;
    } rows[] = {
        {"an archive to standard output",
         {archive},
         "a FictionBook archive is written into a file"},
        {"two books", {two, "--output", out}, "holds 2 FictionBooks (one.fb2, two.fb2…)"},
        {"another encoding than declared",
         {declared, "--output", out},
         "the book declares the encoding UTF-8 but is not UTF-8"},
    };
    for (const auto& row : rows) {
        const ProcessResult result = Cli(row.arguments);
        EXPECT_EQ(result.exitStatus, 1) << row.name;
        EXPECT_THAT(result.output, HasSubstr(row.message)) << row.name;
        // All rows share this path, so a file written by one row would make the following rows
        // fail as well.
        EXPECT_FALSE(fs::exists(out)) << row.name;
    }
}

// Writes a book with one page, reached in steps: container.xml names OPS/book.opf, and its
// manifest names the page. The href "page%201.xhtml" is relative to the folder of book.opf and
// percent-encoded, so a reader must decode %20 and put OPS/ in front to find the entry "OPS/page
// 1.xhtml". The mimetype entry comes first, as the EPUB container format demands.
void WriteEpub(const fs::path& path) {
    support::WriteZip(
        path,
        {{"mimetype", "application/epub+zip", true},
         {"META-INF/container.xml",
          "<container xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
          "<rootfile full-path=\"OPS/book.opf\" media-type=\"application/oebps-package+xml\"/>"
          "</rootfiles></container>"},
         {"OPS/book.opf",
          "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\"><metadata "
          "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:language>ru</dc:language>"
          "</metadata><manifest><item id=\"p\" href=\"page%201.xhtml\" "
          "media-type=\"application/xhtml+xml\"/></manifest></package>"},
         {"OPS/page 1.xhtml",
          "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>Программа</p></body></html>"}});
}

// The breaks are numeric references here, 173 being U+00AD in decimal. XML itself does not define
// the name &shy;, so it could not be used without a declaration.
const std::string kHyphenatedPage =
    "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>Про&#173;грам&#173;ма</p></body></html>";

// An EPUB book is told by its content under any name, and comes out into a file: --output,
// --output-dir, or --in-place through a private folder (its route will not write over its
// input).
TEST(InPlaceCli, WritesAnEpubBookWithSoftHyphens) {
    TempFolder folder;
    // Named .zip and not .epub, so the name does not give the format away.
    const fs::path book = folder.Path() / "book.zip";
    WriteEpub(book);
    const fs::path output = folder.Path() / "out.epub";
    ProcessResult result = Cli({book, "--output", output});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(support::ReadZipEntry(output, "OPS/page 1.xhtml"), kHyphenatedPage);

    const fs::path books = folder.MakeFolder("books");
    WriteEpub(books / "a.epub");
    WriteEpub(books / "b.epub");
    const fs::path hyphenated = folder.MakeFolder("hyphenated");
    // Runs before --in-place, while the two books are still without breaks, and provides the files
    // to compare with below.
    result = Cli({"--output-dir", hyphenated, books / "a.epub", books / "b.epub"});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    result = Cli({"--in-place", books / "a.epub", books / "b.epub"});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    for (const char* name : {"a.epub", "b.epub"}) {
        EXPECT_EQ(support::ReadZipEntry(books / name, "OPS/page 1.xhtml"), kHyphenatedPage);
        // Both ways of writing must give the same bytes for a book, not merely the same page.
        EXPECT_EQ(ReadFile(books / name), ReadFile(hyphenated / name)) << name;
    }
    // The private folder used for --in-place must not leave anything beside the books.
    EXPECT_EQ(support::FolderEntries(books), (std::vector<std::string>{"a.epub", "b.epub"}));
}

TEST(InPlaceCli, RefusesWhatAnEpubBookCannotTake) {
    TempFolder folder;
    const fs::path book = folder.Path() / "book.epub";
    WriteEpub(book);
    // The row with --to expects status 2, as an option that does not apply; the others expect 1.
    // The third row gives the book as its own output, which is refused with -o even though
    // --in-place can replace it.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string message;
    } rows[] = {
        {"standard output", {book}, 1, "an EPUB book is hyphenated into a file"},
        {"--to",
         {book, "--to", "text", "-o", folder.Path() / "out.txt"},
         2,
         "--to does not apply to an EPUB book"},
        {"the book itself", {book, "-o", book}, 1, "would overwrite the document"},
        {"an office output",
         {book, "-o", folder.Path() / "out.docx"},
         1,
         "is not a .doc, .docx or .odt document"},
    };
    const std::string before = ReadFile(book);
    for (const auto& row : rows) {
        const ProcessResult result = Cli(row.arguments);
        EXPECT_EQ(result.exitStatus, row.status) << row.name << ": " << result.output;
        EXPECT_THAT(result.output, HasSubstr(row.message)) << row.name;
    }
    EXPECT_EQ(ReadFile(book), before);
    // Checked once after all rows: none of them may have created out.txt, out.docx or anything
    // else.
    EXPECT_EQ(support::FolderEntries(folder.Path()), std::vector<std::string>{"book.epub"});
}

// Through LibreOffice: a .doc comes in as a .docx, and a .docx goes out as a .doc.
TEST(InPlaceCli, ConvertsThroughLibreOfficeWhereTheFormatsDiffer) {
    // The conversions need LibreOffice, so the test is skipped, not failed, on a machine without
    // it.
    if (!support::OfficeProgram())
        GTEST_SKIP() << "LibreOffice is not installed";
    TempFolder folder;
    const fs::path docx = folder.Path() / "report.docx";
    WriteWordDocument(docx);
    const fs::path doc = folder.Path() / "report.doc";
    // The steps form a chain: report.doc, made here, is the input of both later runs, so a failure
    // here has to end the test.
    ProcessResult result = Cli({docx, "--output", doc});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    const fs::path back = folder.Path() / "back.docx";
    result = Cli({doc, "--output", back});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    // LibreOffice writes its own markup around the text, so the part cannot be compared whole as
    // in the other Word tests.
    EXPECT_THAT(support::ReadZipEntry(back, "word/document.xml"), HasSubstr("<w:softHyphen/>"));
    const fs::path odt = folder.Path() / "report.odt";
    result = Cli({doc, "--output", odt});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    // In an .odt the break is the character U+00AD in the text. The .doc already had its breaks,
    // and the string allows exactly one at each place, so hyphenating again must not double them.
    EXPECT_THAT(support::ReadZipEntry(odt, "content.xml"), HasSubstr("Про\u00ADграм\u00ADма"));
    // The input and the three outputs, and no intermediate file of the conversions.
    EXPECT_EQ(support::FolderEntries(folder.Path()),
              (std::vector<std::string>{"back.docx", "report.doc", "report.docx", "report.odt"}));
}

}  // namespace
}  // namespace softhyph
