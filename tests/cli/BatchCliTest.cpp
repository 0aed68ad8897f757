// softhyph-cli over several files (--in-place, --output-dir), run as a user runs it: every
// format in one folder, each file's output checked against the same file hyphenated alone, and
// the files that cannot be read named without stopping the others.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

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

// The two literals are joined by the compiler, so SOFTHYPH_FIXTURES must be defined as a string
// literal.
const fs::path kFixtures = SOFTHYPH_FIXTURES "/cli";

// The stream is a temporary that is closed at the end of the statement, so the bytes can be read
// by the program started next. A failed write is not reported here.
void Write(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The output in the result is where the tests look both for error messages and for a document
// printed when no output file is named.
ProcessResult Cli(const std::vector<std::string>& arguments) {
    return RunProcess(SOFTHYPH_CLI, arguments, std::chrono::seconds(120));
}

// A small package: the content types name the main part, and the document is one paragraph with
// one run. The word is whole inside a single text element, so the elements around each soft hyphen
// in the result come from the program.
void WriteWordDocument(const fs::path& path) {
    support::WriteZip(
        path,
        {{"[Content_Types].xml",
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
          "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
         {"word/document.xml",
          "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
          "main\"><w:body><w:p><w:r><w:t>Программа</w:t></w:r></w:p></w:body></w:document>"}});
}

// The mimetype entry comes first, as the OpenDocument package format asks.
void WriteOpenDocument(const fs::path& path) {
    support::WriteZip(
        path, {{"mimetype", "application/vnd.oasis.opendocument.text", true},
               {"content.xml",
                "<office:document-content "
                "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
                "<office:text><text:p>Программа</text:p></office:text></office:body>"
                "</office:document-content>"},
               {"META-INF/manifest.xml", "<manifest:manifest/>"}});
}

// One file of the folder: how it is made, what shows it hyphenated, and the options that give
// the same output when it is hyphenated alone into a file of its name.
struct Document {
    // The name serves for the input and for both outputs, and its extension tells the formats
    // apart. It must differ from row to row, since all the documents share one folder.
    const char* name;
    std::function<void(const fs::path&)> make;
    std::function<std::string(const fs::path&)> read;  // the part that shows the soft hyphens
    // This is only a piece of what read returns, looked for as a substring.
    const char* hyphenated;
    std::vector<std::string> alone;
};

std::vector<Document> Documents() {
    // The inner function keeps a copy of the pointer, which stays good because the rows pass
    // string literals. copy_file throws if the target already exists, so each folder can be filled
    // only once.
    const auto copy = [](const char* fixture) {
        return [fixture](const fs::path& path) { fs::copy_file(kFixtures / fixture, path); };
    };
    const auto whole = [](const fs::path& path) { return ReadFile(path); };
    // Each format shows a soft hyphen in its own way: the character itself in text and
    // OpenDocument, \- in RTF, &shy; in HTML and an element of its own in Word. In the HTML row
    // one word runs across the end of the bold part, and the break between "про" and "грам" is
    // expected inside the tag.
    return {
        {"letter.txt", copy("letter.txt"), whole, "Ком\u00ADпью\u00ADтер\u00ADная", {}},
        {"letter.rtf", copy("letter.rtf"), whole, "\\'e0\\'e1\\'e0\\-\\'e6", {"--to", "rtf"}},
        {"page.html",
         [](const fs::path& path) { Write(path, "<p>Компьютерная <b>про</b>грамма</p>"); },
         whole,
         "<p>Ком&shy;пью&shy;тер&shy;ная <b>про&shy;</b>грам&shy;ма</p>",
         {}},
        {"report.docx",
         WriteWordDocument,
         [](const fs::path& path) { return support::ReadZipEntry(path, "word/document.xml"); },
         "<w:t>Про</w:t><w:softHyphen/><w:t>грам</w:t>",
         {}},
        {"report.odt",
         WriteOpenDocument,
         [](const fs::path& path) { return support::ReadZipEntry(path, "content.xml"); },
         "Про\u00ADграм\u00ADма",
         {}},
    };
}

// A file that cannot be hyphenated, and what its failure says after the file's name.
struct Unreadable {
    const char* name;
    std::function<void(const fs::path&)> make;
    // The system's own wording of the error, looked for anywhere in the output.
    const char* reason;
    bool needsAUser = false;  // root reads any file: the row is left out for root
};

// GoogleTest finds this function through the namespace of its argument and uses it to show the
// parameter in messages, so it must stay in the same namespace as Unreadable. Otherwise the raw
// bytes of the structure would be printed.
void PrintTo(const Unreadable& file, std::ostream* out) {
    *out << file.name;
}

std::vector<Unreadable> UnreadableFiles() {
    return {
        {"folder.txt", [](const fs::path& path) { fs::create_directory(path); }, "Is a directory"},
        {"dangling.txt", [](const fs::path& path) { fs::create_symlink("gone.txt", path); },
         "No such file or directory"},
        {"locked.txt",
         [](const fs::path& path) {
             // The text is written first: once the permissions are gone, an ordinary user could
             // not open the file to write it.
             Write(path, "Программа\n");
             fs::permissions(path, fs::perms::none);
         },
         "Permission denied", true},
    };
}

// The folder of every format and one unreadable file, with the arguments that name them.
struct Batch {
    // The members are initialised in the order they are declared, and the next one calls
    // MakeFolder on this one, so this must stay first.
    TempFolder folder;
    fs::path in = folder.MakeFolder("in");
    std::vector<std::string> files;
    Batch(const Unreadable& bad) {
        for (const Document& document : Documents()) {
            document.make(in / document.name);
            files.push_back((in / document.name).string());
        }
        bad.make(in / bad.name);
        // The bad file becomes the third of six. Two files come before it and three after, so a
        // run that stopped at the first failure would leave documents undone and be found out.
        files.insert(files.begin() + 2, (in / bad.name).string());
    }
};

// Each document hyphenated alone, into a file of its own name under `folder`.
void HyphenateEachAlone(const fs::path& from, const fs::path& folder) {
    // The results made here are the measure for the batch runs, so this must read the files before
    // an in-place run changes them.
    for (const Document& document : Documents()) {
        std::vector<std::string> arguments = document.alone;
        // The options of the row come first, then the file and its output, as in "--to rtf
        // letter.rtf --output" followed by the target.
        arguments.insert(arguments.end(), {(from / document.name).string(), "--output",
                                           (folder / document.name).string()});
        const ProcessResult result = Cli(arguments);
        // A failed ASSERT leaves only this function, which must return void for it. The calling
        // test goes on, and the missing output then shows in its comparisons.
        ASSERT_EQ(result.exitStatus, 0) << document.name << ": " << result.output;
    }
}

class BatchCli : public ::testing::TestWithParam<Unreadable> {
  protected:
    // A skip in SetUp keeps the body of the test from running at all.
    void SetUp() override {
        if (GetParam().needsAUser && geteuid() == 0)
            GTEST_SKIP() << "root reads a file of mode 000";
    }

    // The failure said for the unreadable file, and for no other; the exit status 1.
    void ExpectTheUnreadableFileNamed(const ProcessResult& result, const Batch& batch) {
        EXPECT_EQ(result.exitStatus, 1) << result.output;
        const std::string bad = (batch.in / GetParam().name).string();
        EXPECT_THAT(result.output, HasSubstr("softhyph-cli: \"" + bad + "\": "));
        EXPECT_THAT(result.output, HasSubstr(GetParam().reason));
        // The messages give the path of a file, so the name of a good document anywhere in the
        // output means that something was said about it. This holds as long as no unreadable file
        // has a name containing that of a document.
        for (const Document& document : Documents())
            EXPECT_THAT(result.output, Not(HasSubstr(document.name))) << result.output;
    }
};

TEST_P(BatchCli, ReplacesEachFileInPlaceAndNamesTheOneThatFails) {
    Batch batch(GetParam());
    const fs::path alone = batch.folder.MakeFolder("alone");
    HyphenateEachAlone(batch.in, alone);
    // The text is a link to a file of mode 0640 elsewhere: that file is replaced, the link kept.
    const fs::path elsewhere = batch.folder.MakeFolder("elsewhere") / "letter.txt";
    // The file is moved only after the single runs, and the link takes its old name, so the
    // arguments in batch.files still lead to the text.
    fs::rename(batch.in / "letter.txt", elsewhere);
    // 0640 is neither the 0644 that a umask of 022 gives a new file nor the 0600 usual for a
    // private one, so a replacement that did not carry the mode over would be noticed.
    fs::permissions(elsewhere,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(elsewhere, batch.in / "letter.txt");

    // Six files are shared among three jobs, so the result must not depend on which file is
    // finished first.
    std::vector<std::string> arguments = {"--in-place", "--jobs", "3"};
    arguments.insert(arguments.end(), batch.files.begin(), batch.files.end());
    const ProcessResult result = Cli(arguments);
    ExpectTheUnreadableFileNamed(result, batch);
    for (const Document& document : Documents()) {
        // For the text this reads through the link, so it checks the file elsewhere.
        EXPECT_EQ(ReadFile(batch.in / document.name), ReadFile(alone / document.name))
            << document.name;
        EXPECT_THAT(document.read(batch.in / document.name), HasSubstr(document.hyphenated))
            << document.name;
    }
    EXPECT_TRUE(fs::is_symlink(batch.in / "letter.txt"));
    EXPECT_EQ(fs::status(elsewhere).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Nothing left beside the files: no temporary output, no private copy.
    std::vector<std::string> expected;
    for (const Document& document : Documents())
        expected.push_back(document.name);
    // The unreadable file is expected too: a failure must leave it where it was.
    expected.push_back(GetParam().name);
    // The comparison below is of whole lists, so the names are put in sorted order first.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(support::FolderEntries(batch.in), expected);
}

TEST_P(BatchCli, WritesEachFileIntoTheOutputFolderAndNamesTheOneThatFails) {
    Batch batch(GetParam());
    const fs::path alone = batch.folder.MakeFolder("alone");
    HyphenateEachAlone(batch.in, alone);
    // The contents are kept in the order of Documents(), which is the same at each call, so that
    // before[i] belongs to documents[i] in the loop below.
    std::vector<std::string> before;
    for (const Document& document : Documents())
        before.push_back(ReadFile(batch.in / document.name));
    const fs::path out = batch.folder.MakeFolder("out");

    std::vector<std::string> arguments = {"--output-dir", out.string()};
    arguments.insert(arguments.end(), batch.files.begin(), batch.files.end());
    const ProcessResult result = Cli(arguments);
    ExpectTheUnreadableFileNamed(result, batch);
    std::vector<std::string> written;
    const std::vector<Document> documents = Documents();
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const Document& document = documents[i];
        EXPECT_EQ(ReadFile(out / document.name), ReadFile(alone / document.name)) << document.name;
        EXPECT_THAT(document.read(out / document.name), HasSubstr(document.hyphenated))
            << document.name;
        // With an output folder the inputs must stay as they were, byte for byte.
        EXPECT_EQ(ReadFile(batch.in / document.name), before[i]) << document.name;
        written.push_back(document.name);
    }
    std::sort(written.begin(), written.end());
    // Five names are expected for six arguments: the file that failed must leave no entry in the
    // output folder, not even an empty one.
    EXPECT_EQ(support::FolderEntries(out), written);
}

INSTANTIATE_TEST_SUITE_P(OneUnreadable, BatchCli, ::testing::ValuesIn(UnreadableFiles()),
                         [](const auto& info) {
                             // A test name may not hold a dot, so the extension is cut off and
                             // "locked.txt" becomes "locked". The names must still differ after
                             // the cut.
                             std::string name = info.param.name;
                             return name.substr(0, name.find('.'));
                         });

// Refused before any file is worked on, with the status 1 and nothing written.
TEST(BatchCliRefusals, AreMadeBeforeAnyFileIsTouched) {
    // The last two rows are about two inputs meeting in one output. In the first, different files
    // share a name; in the second, one file is given by two spellings, so comparing the paths as
    // they are written would not find the clash. The message still quotes both as the user wrote
    // them.
    const struct {
        const char* name;
        std::vector<std::string> arguments;  // "DIR/" is the test's folder
        const char* message;
    } rows[] = {
        {"MissingOutputFolder",
         {"--output-dir", "DIR/missing", "DIR/a.txt"},
         "the output folder \"DIR/missing\" cannot be used: No such file or directory (make it "
         "first)"},
        {"OutputFolderIsAFile",
         {"--output-dir", "DIR/b.txt", "DIR/a.txt"},
         "the output folder \"DIR/b.txt\" is not a folder"},
        {"TwoFilesOfOneName",
         {"--output-dir", "DIR/out", "DIR/a.txt", "DIR/sub/a.txt"},
         "\"DIR/a.txt\" and \"DIR/sub/a.txt\" would both be written to \"DIR/out/a.txt\""},
        {"OneFileTwice",
         {"--in-place", "DIR/a.txt", "DIR/sub/../a.txt"},
         "\"DIR/a.txt\" and \"DIR/sub/../a.txt\" would both be written to \"DIR/sub/../a.txt\""},
    };
    for (const auto& row : rows) {
        // Every row has a folder of its own, so what one refusal leaves behind cannot affect the
        // next.
        TempFolder folder;
        const std::string dir = folder.Path().string() + "/";
        folder.WriteFile("a.txt", "Программа\n");
        folder.WriteFile("b.txt", "Программа\n");
        // This also makes the folder "sub", without which the path "sub/../a.txt" would not lead
        // to a file.
        folder.WriteFile("sub/a.txt", "Программа\n");
        folder.MakeFolder("out");
        std::vector<std::string> arguments;
        // The prefix is four characters long and dir ends in a slash, so "DIR/a.txt" becomes the
        // test's folder followed by "a.txt". Options and other arguments pass unchanged.
        for (std::string argument : row.arguments)
            arguments.push_back(argument.starts_with("DIR/") ? dir + argument.substr(4) : argument);
        std::string message = row.message;
        // Each pass replaces one placeholder, three of them in the messages about a clash. The
        // loop ends because the path put in does not itself contain "DIR/"; a temporary folder
        // with such a path would keep it going.
        for (std::size_t at; (at = message.find("DIR/")) != std::string::npos;)
            message.replace(at, 4, dir);
        const ProcessResult result = Cli(arguments);
        EXPECT_EQ(result.exitStatus, 1) << row.name;
        // The whole output is compared, so a refusal must say this one line and nothing more.
        EXPECT_EQ(result.output, "softhyph-cli: " + message + "\n") << row.name;
        EXPECT_EQ(ReadFile(folder.Path() / "a.txt"), "Программа\n") << row.name;
        EXPECT_EQ(support::FolderEntries(folder.Path() / "out"), std::vector<std::string>{})
            << row.name;
    }
}

// A .doc replaced in place goes through LibreOffice both ways and stays a .doc, as when it is
// hyphenated alone into a .doc.
TEST(BatchCliLibreOffice, ReplacesAWordDocumentInItsOwnFormat) {
    if (!support::OfficeProgram())
        GTEST_SKIP() << "LibreOffice is not installed";
    TempFolder folder;
    // The document is made from an RTF fixture when the test runs, so LibreOffice is needed before
    // the program under test is even started.
    const fs::path doc = support::ConvertWithLibreOffice(SOFTHYPH_FIXTURES "/office/styles.rtf",
                                                         "doc", folder.Path().string());
    const fs::path text = folder.WriteFile("notes.txt", "Программа\n");
    // The text file goes in the same run to show that a document needing LibreOffice and one that
    // does not can be mixed.
    const ProcessResult result = Cli({"--in-place", doc.string(), text.string()});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(ReadFile(doc).substr(0, 4), "\xD0\xCF\x11\xE0");  // a compound file still
    // The text of a .doc cannot simply be searched for in its bytes, so the program is asked for
    // it as HTML. With no output file named, the page arrives in the output of the process.
    const ProcessResult back = Cli({doc.string(), "--to", "html"});
    ASSERT_EQ(back.exitStatus, 0) << back.output;
    EXPECT_THAT(back.output, HasSubstr("<b>по&shy;лу&shy;жир&shy;ные"));
    EXPECT_EQ(ReadFile(text), "Про\u00ADграм\u00ADма\n");
}

}  // namespace
}  // namespace softhyph
