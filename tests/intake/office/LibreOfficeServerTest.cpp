/*
 * Drives the automation server that puts LibreOffice behind Word's object model: create the
 * application, open a document, select and copy it, close it, quit. In most tests soffice is a
 * shell script that records its arguments and then writes a chosen result or fails in a chosen
 * way; the last test runs the real program where it is installed. TMPDIR points into the test's
 * own folder, so the private folder of a server can be inspected and its removal checked. The
 * result of a copy comes back through the fixture's clipboard, and most errors are compared word
 * for word. The private folder's path is worked out from the recorded arguments, so a script must
 * have run before it is asked for.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "dictionary/Dictionary.h"
#include "editors/MemoryEditors.h"
#include "formats/DocumentFormats.h"
#include "intake/Intake.h"
#include "intake/RtfStream.h"
#include "intake/office/LibreOfficeServer.h"
#include "intake/office/Process.h"
#include "pass/HyphenationPass.h"
#include "tests/support/Documents.h"
#include "tests/support/OfficeDocuments.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VisibleText.h"

namespace softhyph {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_literals;
using support::FolderEntries;
using support::ReadFile;
using support::RunsOf;
using support::ScopedCurrentDirectory;
using support::ScopedEnvironment;
using support::ShownRuns;
using support::TempFolder;
using support::Utf8Lines;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Both flags at once, the "method|get" call with which the intake reads Documents, ActiveDocument
// and Range. The server has to take the pair as a read.
constexpr InvokeKind kRead = InvokeKind::Method | InvokeKind::PropertyGet;

// "кот" bold, "пёс" italic, then "вторая": Windows-1251 escapes, as Word writes Cyrillic.
constexpr std::string_view kRtf =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fcharset204 Times New Roman;}}\n"
    "{\\b \\'ea\\'ee\\'f2} {\\i \\'ef\\'b8\\'f1}\\par \\'e2\\'f2\\'ee\\'f0\\'e0\\'ff\\par}";
// The plain half of the copy: formatting gone, and each \par turned into one line feed, the last
// one included.
constexpr std::string_view kRtfText = "кот пёс\nвторая\n";
// The space stands between the bold and the italic group, so it makes a plain run of its own.
const ShownRuns kFirstLineRuns = {{"кот", "b"}, {" ", ""}, {"пёс", "i"}};

// Returns a text of its own when nothing is thrown, so a call that should have failed shows up as
// a mismatch in the comparison. Exceptions other than Error pass through and fail the test.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    return "(no error)";
}

// The mask keeps the permission bits with set-id and sticky, and drops the file type. A path that
// cannot be examined gives 0, which does not equal the 0700 expected of a private folder.
unsigned ModeOf(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// "file:///a%20b" -> "/a b"
std::string PathOfUrl(std::string_view url) {
    std::string path;
    url.remove_prefix(std::string_view("file://").size());
    for (std::size_t i = 0; i < url.size(); ++i) {
        // Each escape gives one byte, not one character: ф is "%D1%84" and comes back as its two
        // UTF-8 bytes. A percent sign with fewer than two characters after it is copied as it
        // stands.
        if (url[i] == '%' && i + 2 < url.size()) {
            path += static_cast<char>(std::stoi(std::string(url.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            path += url[i];
        }
    }
    return path;
}

// NUL ends a part here; it does not separate parts. "a\0\0" gives "a" and an empty string, and
// whatever follows the last NUL is dropped.
std::vector<std::string> SplitAtNul(const std::string& data) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = data.find('\0', start)) != std::string::npos; start = end + 1)
        parts.push_back(data.substr(start, end - start));
    return parts;
}

// The server on stand-in soffice programs (shell scripts), with its private folders made in a
// folder of the test's ("tmp dir ф", to take a space and a Cyrillic letter through the profile's
// URL), where they can be watched.
class LibreOfficeServerTest : public ::testing::Test {
  protected:
    // TMPDIR has to be set before a test creates its server, and the folder it names has to exist
    // by then.
    void SetUp() override {
        tmp_ = folder_.MakeFolder("tmp dir ф");
        tmpdir_.emplace("TMPDIR", tmp_.c_str());
        docs_ = folder_.MakeFolder("docs");
    }

    // A stand-in soffice running `body` after `out`, its --outdir, has been found; every
    // run leaves its arguments in Arguments().
    std::string Soffice(const std::string& body) {
        // Each argument is recorded with a NUL behind it, so spaces and line breaks in names
        // survive. The record is overwritten by each run and shows the last one. The loop
        // remembers the previous argument: once that is --outdir, the current one is the output
        // folder. There is one bin/soffice per test, so a second call replaces the script of the
        // first.
        return folder_
            .WriteFile("bin/soffice",
                       "#!/bin/sh\n"
                       "printf '%s\\0' \"$@\" > '" +
                           (folder_.Path() / "arguments").string() +
                           "'\n"
                           "for a; do [ \"$prev\" = --outdir ] && out=$a; prev=$a; done\n" +
                           body + "\n",
                       0755)
            .string();
    }

    // A stand-in that converts every document to `rtf`.
    std::string Converter(std::string_view rtf = kRtf) {
        // The result file is shared as well: a later call with another text changes what an
        // earlier converter would copy. The output is called document.rtf because the private
        // input is called "document" whatever the user's file is called.
        const fs::path result = folder_.WriteFile("result.rtf", rtf);
        return Soffice("cp '" + result.string() + "' \"$out/document.rtf\"");
    }

    // Tells whether soffice was started since the record was last removed. A test that has opened
    // a document must delete the record before asking about later calls.
    bool Ran() const { return fs::exists(folder_.Path() / "arguments"); }
    std::vector<std::string> Arguments() const {
        return SplitAtNul(ReadFile(folder_.Path() / "arguments"));
    }
    // The private folder of the last run: the one its input is in.
    fs::path PrivateFolder() const {
        // The last argument is <private folder>/in/document.<extension>, so two steps up give the
        // folder. Without a recorded run there is no last argument to take.
        return fs::path(Arguments().back()).parent_path().parent_path();
    }

    // The server object dies when this returns, so the tests also show that the application it
    // created works on without it. The clipboard belongs to the fixture and outlives both.
    Automation Create(const std::string& program, std::chrono::milliseconds limit = 60s) {
        LibreOfficeServer server(clipboard_, {program, limit});
        return server.CreateObject("Word.Application");
    }

    // Documents.Open(name, omitted, true), as the intake calls it.
    static Automation Open(AutomationObject& word, std::string& name) {
        // The name goes in by reference, as in Word's own Open, so the server could change it; the
        // caller's string must live through the call. The Documents object is let go on return and
        // the opened document stays usable.
        const Automation documents = Call(word, "Documents", kRead);
        Variant arguments[] = {std::ref(name), Omitted{}, true};
        return Call(*documents, "Open", InvokeKind::Method, arguments);
    }

    // ActiveDocument.Select, Range.Copy.
    static void CopyAll(AutomationObject& word) {
        // The document is looked up again through the application, so this also needs the last
        // Open to have left an active document.
        const Automation document = Call(word, "ActiveDocument", kRead);
        Call(*document, "Select", InvokeKind::Method);
        const Automation range = Call(*document, "Range", kRead);
        Call(*range, "Copy", InvokeKind::Method);
    }

    TempFolder folder_;
    fs::path tmp_;
    fs::path docs_;
    // Declared after folder_ and so destroyed before it: TMPDIR is restored while the folder it
    // points to still exists. It is optional because its value is known only in SetUp.
    std::optional<ScopedEnvironment> tmpdir_;
    MemoryClipboard clipboard_;
};

TEST_F(LibreOfficeServerTest, ConvertsAPrivateCopyAndCopiesTheResult) {
    // A zero byte, a CR LF pair and bytes that are not UTF-8: a copy made as text, or cut at the
    // NUL, would differ. The s suffix keeps the bytes after the NUL in the string.
    const std::string original = "Word's bytes\r\n\x00\xFF\xD0\xCF"s;
    const fs::path source = folder_.WriteFile("docs/letter.DOC", original);
    const Automation word = Create(Converter());
    Variant hidden[] = {false};
    Call(*word, "Visible", InvokeKind::PropertyPut, hidden);
    std::string name = source.string();
    Open(*word, name);
    EXPECT_EQ(name, source.string());

    const fs::path privateFolder = PrivateFolder();
    // The folder is made directly in TMPDIR, and its mode lets its owner alone into it, because it
    // holds a copy of the user's document.
    EXPECT_EQ(privateFolder.parent_path(), tmp_);
    EXPECT_THAT(privateFolder.filename().string(), StartsWith("softhyph-office-"));
    EXPECT_EQ(ModeOf(privateFolder), 0700u);
    const std::vector<std::string> arguments = Arguments();
    // Twelve arguments: the profile setting, checked on its own, and the eleven listed below.
    ASSERT_THAT(arguments, ::testing::SizeIs(12));
    EXPECT_THAT(arguments[0], StartsWith("-env:UserInstallation=file:///"));
    EXPECT_THAT(arguments[0], ::testing::Not(HasSubstr(" ")));
    // The folder's name holds a space and a Cyrillic letter, so the path has to be escaped to make
    // a URL. Decoding it must give back the exact path of the profile.
    const std::string url = arguments[0].substr(arguments[0].find('=') + 1);
    EXPECT_EQ(PathOfUrl(url), (privateFolder / "profile").string());
    EXPECT_THAT(std::vector(arguments.begin() + 1, arguments.end()),
                ElementsAre("--headless", "--invisible", "--nologo", "--norestore", "--nodefault",
                            "--nolockcheck", "--convert-to", "rtf", "--outdir",
                            (privateFolder / "out").string(),
                            (privateFolder / "in" / "document.doc").string()));
    // The extension is lowered, .DOC to .doc, and the bytes stay as they were.
    EXPECT_EQ(ReadFile(privateFolder / "in" / "document.doc"), original);
    const std::string settings =
        ReadFile(privateFolder / "profile" / "user" / "registrymodifications.xcu");
    // The script does not touch the profile, so these settings are as the server wrote them for
    // LibreOffice to start with: macros switched off, and the security level at 3.
    EXPECT_THAT(settings, HasSubstr("<prop oor:name=\"DisableMacrosExecution\" oor:op=\"fuse\">"
                                    "<value>true</value>"));
    EXPECT_THAT(settings, HasSubstr("<prop oor:name=\"MacroSecurityLevel\" oor:op=\"fuse\">"
                                    "<value>3</value>"));

    CopyAll(*word);
    ASSERT_TRUE(clipboard_.Content().has_value());
    EXPECT_EQ(clipboard_.Content()->rtf, kRtf);
    EXPECT_EQ(clipboard_.Content()->text, kRtfText);
    const StyledDocument pasted = clipboard_.PasteFormatted();
    EXPECT_THAT(Utf8Lines(pasted), ElementsAre("кот пёс", "вторая"));
    EXPECT_EQ(RunsOf(pasted.at(0)), kFirstLineRuns);

    Call(*word, "Quit", InvokeKind::Method);
    // Quit removes the private folder while the word reference is still held. The user's file
    // keeps its bytes, and nothing, such as a lock file, is left beside it.
    EXPECT_FALSE(fs::exists(privateFolder));
    EXPECT_EQ(ReadFile(source), original);
    EXPECT_THAT(FolderEntries(docs_), ElementsAre("letter.DOC"));
}

TEST_F(LibreOfficeServerTest, CloseDiscardsTheDocumentAndQuitEndsTheApplication) {
    const fs::path source = folder_.WriteFile("docs/a.rtf", kRtf);
    const Automation word = Create(Converter());
    std::string name = source.string();
    const Automation opened = Open(*word, name);
    const fs::path privateFolder = PrivateFolder();
    // Taken while the document is open, to be used after Close and after Quit: an object kept too
    // long must answer with an error.
    const Automation range = Call(*opened, "Range", kRead);
    Variant doNotSave[] = {0};
    Call(*opened, "Close", InvokeKind::Method, doNotSave);

    // Close removes the copy of the document and the converted result but keeps the profile, which
    // belongs to the application.
    EXPECT_THAT(FolderEntries(privateFolder), ElementsAre("profile"));
    EXPECT_EQ(MessageOf([&] { Call(*word, "ActiveDocument", kRead); }),
              "There is no open document.");
    // A range whose document is closed names that document in its error, and the clipboard stays
    // empty.
    EXPECT_EQ(MessageOf([&] { Call(*range, "Copy", InvokeKind::Method); }),
              "The document \"" + name + "\" is closed.");
    EXPECT_TRUE(clipboard_.IsEmpty());

    Call(*word, "Quit", InvokeKind::Method);
    EXPECT_FALSE(fs::exists(privateFolder));
    const std::string quit = "The office program has quit; its objects take no more calls.";
    // Once the application has quit, this message comes before the others: the range that said its
    // document was closed now says that the program has quit. A second Quit is refused in the same
    // way.
    EXPECT_EQ(MessageOf([&] { Open(*word, name); }), quit);
    EXPECT_EQ(MessageOf([&] { Call(*range, "Copy", InvokeKind::Method); }), quit);
    EXPECT_EQ(MessageOf([&] { Call(*opened, "Select", InvokeKind::Method); }), quit);
    EXPECT_EQ(MessageOf([&] { Call(*word, "Quit", InvokeKind::Method); }), quit);
}

// LibreOffice's own temporary folder (lu*.tmp, in its TMPDIR) is made inside the private
// folder, and goes with the document's copy.
TEST_F(LibreOfficeServerTest, LibreOfficesTemporaryFilesStayInThePrivateFolder) {
    const fs::path source = folder_.WriteFile("docs/a.rtf", kRtf);
    const fs::path result = folder_.WriteFile("result.rtf", kRtf);
    const fs::path seen = folder_.Path() / "tmpdir";
    // The script writes down the TMPDIR it was given, then leaves a folder with a file in it
    // behind, as a LibreOffice that did not clean up would.
    const Automation word = Create(Soffice("printf %s \"$TMPDIR\" > '" + seen.string() +
                                           "'\n"
                                           "mkdir \"$TMPDIR/lu123.tmp\" && echo x > "
                                           "\"$TMPDIR/lu123.tmp/x\"\n"
                                           "cp '" +
                                           result.string() + "' \"$out/document.rtf\""));
    std::string name = source.string();
    const Automation opened = Open(*word, name);
    const fs::path privateFolder = PrivateFolder();
    EXPECT_EQ(ReadFile(seen), (privateFolder / "tmp").string());
    EXPECT_EQ(ReadFile(privateFolder / "tmp" / "lu123.tmp" / "x"), "x\n");
    // The private folder is the one entry in the outer TMPDIR, so nothing was written beside it.
    EXPECT_THAT(FolderEntries(tmp_), ElementsAre(privateFolder.filename().string()));

    Variant doNotSave[] = {0};
    Call(*opened, "Close", InvokeKind::Method, doNotSave);
    // The leftover folder is not empty, so Close has to remove the tmp folder with all its
    // contents.
    EXPECT_THAT(FolderEntries(privateFolder), ElementsAre("profile"));
    Call(*word, "Quit", InvokeKind::Method);
    EXPECT_THAT(FolderEntries(tmp_), IsEmpty());
}

TEST_F(LibreOfficeServerTest, TheLastReferenceRemovesThePrivateFolder) {
    const fs::path source = folder_.WriteFile("docs/a.rtf", kRtf);
    Automation word = Create(Converter());
    std::string name = source.string();
    Automation document = Open(*word, name);
    ASSERT_THAT(FolderEntries(tmp_), ::testing::SizeIs(1));
    // Quit is not called in this test: cleaning up depends on the references alone. The open
    // document keeps the private folder after the application's own reference is gone.
    word.reset();
    EXPECT_THAT(FolderEntries(tmp_), ::testing::SizeIs(1)) << "the document still holds it";
    // The document can still be copied without the application's reference. The range is released
    // at the end of this statement, which leaves the document as the last holder.
    Call(*Call(*document, "Range", kRead), "Copy", InvokeKind::Method);
    EXPECT_FALSE(clipboard_.IsEmpty());
    document.reset();
    EXPECT_THAT(FolderEntries(tmp_), IsEmpty());
}

// The private copy keeps a plain extension of the name, so no name the user gives reaches
// LibreOffice's command line.
TEST_F(LibreOfficeServerTest, TakesAnyFileNameThroughAPrivateCopy) {
    struct Case {
        const char* name;
        const char* extension;
    };
    // An extension is kept, in lower case, when it has one to eight ASCII letters or digits:
    // eight.abcdefgh keeps it and nine.abcdefghi does not. The last dot counts, so archive.tar.GZ
    // gives .gz. A name that begins with its one dot, like .hidden, has no extension here.
    const Case cases[] = {
        {"with spaces.rtf", ".rtf"},
        {"\"quotes\" and 'apostrophes'.rtf", ".rtf"},
        {"-leading-dash.rtf", ".rtf"},
        {"--convert-to=pdf", ""},
        {"Письмо Анне.RTF", ".rtf"},
        {"no extension", ""},
        {"archive.tar.GZ", ".gz"},
        {"eight.abcdefgh", ".abcdefgh"},
        {"nine.abcdefghi", ""},
        {"odd.r-f", ""},
        {"точка.абв", ""},
        {".hidden", ""},
        {"dot.", ""},
    };
    const std::string soffice = Converter();
    // With docs_ as the current folder the names are passed bare, so one that begins with a dash
    // really begins with it. A full path would hide the dash behind the folders.
    const ScopedCurrentDirectory inDocs(docs_);
    for (const Case& c : cases) {
        folder_.WriteFile(docs_ / c.name, kRtf);
        const Automation word = Create(soffice);
        std::string name = c.name;
        Open(*word, name);
        EXPECT_EQ(name, c.name);
        // Whatever the name was, the last argument is the path of the private copy: a file called
        // --convert-to=pdf does not reach the command line as an option.
        EXPECT_EQ(Arguments().back(),
                  (PrivateFolder() / "in" / ("document" + std::string(c.extension))).string())
            << c.name;
        // Emptied first, or the content copied for the case before could pass for this one's, as
        // every case converts to the same RTF.
        clipboard_.Empty();
        CopyAll(*word);
        EXPECT_TRUE(clipboard_.Content() && clipboard_.Content()->rtf == kRtf) << c.name;
        Call(*word, "Quit", InvokeKind::Method);
    }
}

// LibreOffice that ends well, says nothing and writes nothing has dropped the request while it
// restarted itself on the new profile: asked once more, it converts. Only that case is retried,
// and only once.
TEST_F(LibreOfficeServerTest, AsksOnceMoreWhenLibreOfficeDroppedTheRequest) {
    const fs::path runs = folder_.Path() / "runs";
    const fs::path result = folder_.WriteFile("result.rtf", kRtf);
    // Each run adds a line to a file of its own, because the record of arguments shows only the
    // last run.
    const std::string count = "echo run >> '" + runs.string() + "'\n";
    const fs::path source = folder_.WriteFile("docs/report.doc", "doc");
    {
        // The run adds its line before it counts: the first run sees 1 and copies nothing, the
        // second sees 2 and writes the result. The closing exit 0 is needed because the failed
        // comparison of the first run would otherwise become its exit status and look like a
        // reported failure.
        const Automation word =
            Create(Soffice(count + "[ $(wc -l < '" + runs.string() + "') -ge 2 ] && cp '" +
                           result.string() + "' \"$out/document.rtf\"\nexit 0"));
        std::string name = source.string();
        const Automation document = Open(*word, name);
        CopyAll(*word);
        ASSERT_TRUE(clipboard_.Content().has_value());
        EXPECT_EQ(clipboard_.Content()->rtf, kRtf);
    }
    EXPECT_EQ(ReadFile(runs), "run\nrun\n");
    // The count starts again for each script; with the old lines kept, the totals below would be
    // wrong.
    fs::remove(runs);
    {
        const Automation word = Create(Soffice(count + "exit 0"));
        std::string name = source.string();
        // A second run that writes nothing either ends in an error, not in a third run.
        EXPECT_EQ(MessageOf([&] { Open(*word, name); }),
                  "LibreOffice wrote nothing for \"" + name + "\".");
    }
    EXPECT_EQ(ReadFile(runs), "run\nrun\n") << "asked twice, not more";
    fs::remove(runs);
    {
        // The script writes nothing here either, but its exit status is not 0, so Open must give
        // up after one run.
        const Automation word = Create(Soffice(count + "exit 3"));
        std::string name = source.string();
        (void)MessageOf([&] { Open(*word, name); });
    }
    EXPECT_EQ(ReadFile(runs), "run\n") << "a failure LibreOffice reports is not retried";
}

TEST_F(LibreOfficeServerTest, SaysWhyAConversionFailed) {
    struct Case {
        const char* name;
        std::string script;
        std::chrono::milliseconds limit;
        std::string message;  // NAME stands for the file name
    };
    // In the first case the warning has to be passed over: the reason is the text after "Error: ",
    // with a full stop added. The cases that write an empty file, or a file under another name,
    // count as nothing written, even where the other file holds RTF. The limit of 300ms is shown
    // as 0.3 seconds.
    const Case cases[] = {
        {"LibreOffice's own reason",
         "echo 'Warning: failed to launch javaldx' >&2\n"
         "echo 'Error: source file could not be loaded' >&2",
         60s, "LibreOffice cannot open \"NAME\": source file could not be loaded."},
        {"a failure without a reason", "exit 3", 60s,
         "LibreOffice failed to convert \"NAME\" (exit status 3)."},
        {"ended by a signal", "kill -KILL $$", 60s,
         "LibreOffice failed to convert \"NAME\" (it was ended by a signal)."},
        {"nothing written", "exit 0", 60s, "LibreOffice wrote nothing for \"NAME\"."},
        {"an empty file written", ": > \"$out/document.rtf\"", 60s,
         "LibreOffice wrote nothing for \"NAME\"."},
        {"something other than RTF under another name", "echo x > \"$out/document.txt\"", 60s,
         "LibreOffice wrote nothing for \"NAME\"."},
        {"an RTF under another name", "printf '%s' '{\\rtf1 x}' > \"$out/other.rtf\"", 60s,
         "LibreOffice wrote nothing for \"NAME\"."},
        {"a converter that hangs", "sleep 60", 300ms,
         "LibreOffice did not finish converting \"NAME\" within 0.3 seconds and was stopped."},
    };
    const fs::path source = folder_.WriteFile("docs/Отчёт.doc", "doc");
    for (const Case& c : cases) {
        Automation word = Create(Soffice(c.script), c.limit);
        std::string name = source.string();
        std::string message = c.message;
        // The message must contain NAME, since replace throws when find has no position to give.
        // The name put in is the full path, as Open received it.
        message.replace(message.find("NAME"), 4, name);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(MessageOf([&] { Open(*word, name); }), message) << c.name;
        // The hanging script sleeps for 60 seconds, so a call that is back within 30 has stopped
        // it and not waited for it.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 30s) << c.name;
        // A failed Open leaves no document active, and of the private folder's contents only the
        // profile stays, so the application could open another file.
        EXPECT_EQ(MessageOf([&] { Call(*word, "ActiveDocument", kRead); }),
                  "There is no open document.")
            << c.name;
        EXPECT_THAT(FolderEntries(PrivateFolder()), ElementsAre("profile")) << c.name;
        // Dropping the one reference, without Quit, also removes what is left after a failure.
        word.reset();
        EXPECT_THAT(FolderEntries(tmp_), IsEmpty()) << c.name;
    }
    EXPECT_THAT(FolderEntries(docs_), ElementsAre("Отчёт.doc"));
}

// A document converted to an office format is written only when LibreOffice wrote that format:
// garbage under the right name is refused in the words of the user's document.
TEST_F(LibreOfficeServerTest, ConvertsToAnOfficeFormatOnlyWhatIsThatFormat) {
    // The bytes are read from this file, and the name /home/anna/report.doc serves for the
    // messages. The errors can so speak of the user's document while a private copy is converted.
    const fs::path source = folder_.WriteFile("docs/in.bin", "a private copy");
    struct Case {
        OfficeFormat format;
        std::string extension;
    };
    for (const Case& c : {Case{OfficeFormat::Docx, ".docx"}, Case{OfficeFormat::Odt, ".odt"},
                          Case{OfficeFormat::Doc, ".doc"}}) {
        const fs::path target = docs_ / ("out" + c.extension);
        for (const std::string& written :
             {support::MinimalOfficeContent(c.extension), std::string("garbage")}) {
            // The extension of the output does not vouch for its content: both texts are written
            // as document.docx, or .odt or .doc, and the second has to be refused.
            const fs::path result = folder_.WriteFile("result", written);
            const std::string program =
                Soffice("cp '" + result.string() + "' \"$out/document" + c.extension + "\"");
            const std::string message = MessageOf([&] {
                ConvertDocument(source, c.format, target, "/home/anna/report.doc", {program, 60s});
            });
            if (written == "garbage") {
                EXPECT_EQ(message,
                          "What LibreOffice wrote for \"/home/anna/report.doc\" is not a " +
                              c.extension + " document.");
                // A refused conversion must not leave a target behind, not even an empty one.
                EXPECT_FALSE(fs::exists(target)) << c.extension;
            } else {
                EXPECT_EQ(message, "(no error)") << c.extension;
                EXPECT_EQ(ReadFile(target), written) << c.extension;
                // The good content comes first for each format. Left in place, its target would
                // make the check on the garbage that follows fail.
                fs::remove(target);
            }
        }
    }
    // There is no application to quit here: the conversion removes its private folder itself, on
    // success and on failure.
    EXPECT_THAT(FolderEntries(tmp_), IsEmpty());
}

TEST_F(LibreOfficeServerTest, RefusesSourcesItCannotRead) {
    folder_.MakeFolder("docs/folder.doc");
    folder_.WriteFile("docs/plain.txt", "");
    // A plain blocking open of a pipe for reading waits until someone opens it for writing. No one
    // does here, so a server that opened it that way would hang instead of answering.
    ASSERT_EQ(::mkfifo((docs_ / "pipe.doc").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string file;
        std::string reason;
    };
    const Case cases[] = {
        {"missing", (docs_ / "missing.doc").string(), "No such file or directory"},
        {"a folder", (docs_ / "folder.doc").string(), "Is a directory"},
        {"a device", "/dev/null", "It is not a regular file"},
        {"a named pipe without a writer", (docs_ / "pipe.doc").string(),
         "It is not a regular file"},
        {"under a file", (docs_ / "plain.txt" / "y.doc").string(), "Not a directory"},
    };
    // One application takes all the cases in turn, so a refused file must not spoil it for the
    // next.
    const Automation word = Create(Converter());
    for (const Case& c : cases) {
        std::string name = c.file;
        EXPECT_EQ(MessageOf([&] { Open(*word, name); }),
                  "Cannot open file \"" + c.file + "\". " + c.reason)
            << c.name;
    }
    // The sources are refused before LibreOffice is started, so the reasons are the system's or
    // the server's own.
    EXPECT_FALSE(Ran());
}

TEST_F(LibreOfficeServerTest, RefusesASourceWithoutReadPermission) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    // Mode 0200 lets the owner write and not read, so the file is found but cannot be opened for
    // reading.
    const fs::path source = folder_.WriteFile("docs/secret.doc", "doc", 0200);
    const Automation word = Create(Converter());
    std::string name = source.string();
    EXPECT_EQ(MessageOf([&] { Open(*word, name); }),
              "Cannot open file \"" + name + "\". Permission denied");
    EXPECT_FALSE(Ran());
}

TEST_F(LibreOfficeServerTest, CreatesOnlyWordApplicationAndOnlyWithSoffice) {
    const fs::path emptyFolder = folder_.MakeFolder("empty");
    const std::string advice =
        ". Install LibreOffice Writer (on Debian and Ubuntu: sudo apt install "
        "libreoffice-writer-nogui) and try again.";
    struct Case {
        const char* name;
        std::string program;
        std::string programId;
        std::string message;
    };
    // The first two cases have a soffice that works, so their errors come from the program's name
    // alone, which must match exactly, case included. In the other two the name is right and the
    // program is not there. The message quotes the program when it was given as a path and not
    // when it was looked up.
    const Case cases[] = {
        {"another program", Converter(), "Excel.Application",
         "There is no automation server for \"Excel.Application\"."},
        {"another spelling", Converter(), "word.application",
         "There is no automation server for \"word.application\"."},
        {"no soffice on PATH", "soffice", "Word.Application",
         "Word and OpenDocument files are converted by LibreOffice, and LibreOffice's soffice "
         "was not found" +
             advice},
        {"nothing at the path given", (emptyFolder / "soffice").string(), "Word.Application",
         "Word and OpenDocument files are converted by LibreOffice, and LibreOffice's soffice "
         "(\"" +
             (emptyFolder / "soffice").string() + "\") was not found" + advice},
    };
    // An empty folder as the whole PATH keeps a LibreOffice installed on the machine from being
    // found. The paths in the table are complete, so the scripts do not depend on it.
    const ScopedEnvironment path("PATH", emptyFolder.c_str());
    for (const Case& c : cases) {
        LibreOfficeServer server(clipboard_, {c.program, 60s});
        EXPECT_EQ(MessageOf([&] { server.CreateObject(c.programId); }), c.message) << c.name;
    }
    // The refusals come from CreateObject, and no private folder is left by then.
    EXPECT_THAT(FolderEntries(tmp_), IsEmpty());
}

TEST_F(LibreOfficeServerTest, KnowsOnlyItsMembersByTheirExactNames) {
    const fs::path source = folder_.WriteFile("docs/a.rtf", kRtf);
    const Automation word = Create(Converter());
    std::string name = source.string();
    const Automation document = Open(*word, name);
    const Automation documents = Call(*word, "Documents", kRead);
    const Automation range = Call(*document, "Range", kRead);
    struct Case {
        const char* object;
        // A borrowed pointer: the references held above keep the objects alive through the loop.
        AutomationObject* target;
        const char* member;
    };
    // The names differ from real members by case or by a space at the end, or belong to another
    // object: Open is a member of Documents, and Copy of Range.
    for (const Case& c :
         {Case{"application", word.get(), "visible"}, Case{"application", word.get(), "Open"},
          Case{"application", word.get(), "Documents "}, Case{"documents", documents.get(), "Add"},
          Case{"document", document.get(), "SaveAs"}, Case{"document", document.get(), "Copy"},
          Case{"range", range.get(), "Text"}}) {
        // An unknown name gives no id. Calling by that name turns the same answer into an error
        // that quotes the name as it was given.
        EXPECT_EQ(c.target->IdOfName(c.member), std::nullopt) << c.object << " " << c.member;
        EXPECT_EQ(MessageOf([&] { Call(*c.target, c.member, InvokeKind::Method); }),
                  "Method '" + std::string(c.member) + "' not supported by automation object");
    }
}

TEST_F(LibreOfficeServerTest, ChecksHowEachMemberIsCalled) {
    const fs::path source = folder_.WriteFile("docs/a.rtf", kRtf);
    std::string name = source.string();
    // The table is built before the objects exist, so a row names its target and the loop finds
    // the object.
    enum Target { kApplication, kDocuments, kDocument };
    struct Case {
        const char* name;
        Target target;
        const char* member;
        InvokeKind kind;
        std::vector<Variant> arguments;
        std::string message;
    };
    // Refers to a file that exists and converts, so where a row passes it, the refusal can come
    // only from what the row gets wrong.
    const auto ref = [&] { return Variant(std::ref(name)); };
    // Types are not converted into one another: 1 does not pass for true in Visible or in Open's
    // third argument, nor false for 0 in Close. An omitted argument counts as one not given, so
    // Open with its name omitted gets the same message as Open with no arguments.
    const Case cases[] = {
        {"Visible read",
         kApplication,
         "Visible",
         InvokeKind::PropertyGet,
         {},
         "The property 'Visible' can only be set."},
        {"Visible set to a number",
         kApplication,
         "Visible",
         InvokeKind::PropertyPut,
         {1},
         "Type mismatch in the argument 1 of 'Visible'."},
        {"Visible set to nothing",
         kApplication,
         "Visible",
         InvokeKind::PropertyPut,
         {},
         "'Visible' takes one argument, a boolean."},
        {"Documents set",
         kApplication,
         "Documents",
         InvokeKind::PropertyPut,
         {true},
         "The property 'Documents' is read-only."},
        {"Documents with an index",
         kApplication,
         "Documents",
         kRead,
         {1},
         "'Documents' takes no arguments."},
        {"no kind of call",
         kApplication,
         "ActiveDocument",
         static_cast<InvokeKind>(0),
         {},
         "'ActiveDocument' is a property to read."},
        {"Quit read",
         kApplication,
         "Quit",
         InvokeKind::PropertyGet,
         {},
         "'Quit' is a method: it cannot be read or set."},
        {"Open without a name",
         kDocuments,
         "Open",
         InvokeKind::Method,
         {},
         "'Open' needs the file name."},
        {"Open with the name omitted",
         kDocuments,
         "Open",
         InvokeKind::Method,
         {Omitted{}},
         "'Open' needs the file name."},
        {"Open with a number for the name",
         kDocuments,
         "Open",
         InvokeKind::Method,
         {7},
         "Type mismatch in the argument 1 of 'Open'."},
        {"Open for writing",
         kDocuments,
         "Open",
         InvokeKind::Method,
         {ref(), Omitted{}, false},
         "LibreOffice opens documents read-only only: the argument 3 of 'Open' must be true or "
         "left out."},
        {"Open with a number for read-only",
         kDocuments,
         "Open",
         InvokeKind::Method,
         {ref(), Omitted{}, 1},
         "Type mismatch in the argument 3 of 'Open'."},
        {"Open with a fourth argument",
         kDocuments,
         "Open",
         InvokeKind::Method,
         {ref(), Omitted{}, true, true},
         "'Open' takes at most 3 arguments."},
        {"Open set",
         kDocuments,
         "Open",
         InvokeKind::PropertyPut,
         {ref()},
         "'Open' is a method: it cannot be read or set."},
        {"Close saving changes",
         kDocument,
         "Close",
         InvokeKind::Method,
         {-1},
         "Documents opened through LibreOffice are never saved: the argument 1 of 'Close' must "
         "be 0 or left out."},
        {"Close with a boolean",
         kDocument,
         "Close",
         InvokeKind::Method,
         {false},
         "Type mismatch in the argument 1 of 'Close'."},
        {"Close with a format",
         kDocument,
         "Close",
         InvokeKind::Method,
         {0, 1},
         "'Close' takes at most 1 argument."},
        {"Select with a range",
         kDocument,
         "Select",
         InvokeKind::Method,
         {1},
         "'Select' takes no arguments."},
        {"Range set",
         kDocument,
         "Range",
         InvokeKind::PropertyPut,
         {0},
         "The property 'Range' is read-only."},
    };
    const Automation word = Create(Converter());
    const Automation documents = Call(*word, "Documents", kRead);
    std::string openedName = source.string();
    const Automation document = Open(*word, openedName);
    // Opening the document above left a record of its run. Without it, Ran() speaks for the calls
    // in the loop alone.
    fs::remove(folder_.Path() / "arguments");
    for (const Case& c : cases) {
        AutomationObject& target = c.target == kApplication ? *word
                                   : c.target == kDocuments ? *documents
                                                            : *document;
        // The table is const and the call gets arguments it could change, so each row is copied
        // first.
        std::vector<Variant> arguments = c.arguments;
        EXPECT_EQ(MessageOf([&] { Call(target, c.member, c.kind, arguments); }), c.message)
            << c.name;
    }
    EXPECT_FALSE(Ran()) << "a refused Open ran LibreOffice";
    // The document opened before the loop must still be active: neither a refused Close nor a
    // refused Quit may take effect in part.
    CopyAll(*word);
    EXPECT_FALSE(clipboard_.IsEmpty()) << "a refused call closed the document";
}

TEST_F(LibreOfficeServerTest, TakesTheArgumentsWordTakes) {
    const fs::path source = folder_.WriteFile("docs/a.rtf", kRtf);
    std::string name = source.string();
    const Automation word = Create(Converter());
    const Automation documents = Call(*word, "Documents", kRead);
    using Args = std::vector<Variant>;
    // The second argument may be a boolean, a number or omitted; the server does not hold its type
    // against it. Arguments omitted at the end do not count towards the limit of three, so the
    // last form passes with four, while a real fourth value is refused in the test above.
    for (Args open :
         {Args{std::ref(name)}, Args{std::ref(name), Omitted{}}, Args{std::ref(name), false, true},
          Args{std::ref(name), 7, Omitted{}, Omitted{}}}) {
        // The same holds for Close, which takes one argument: two omitted ones pass. Four ways to
        // open and three to close make twelve conversions in one application, each starting after
        // the last document was closed.
        for (Args close : {Args{}, Args{0}, Args{Omitted{}, Omitted{}}}) {
            const Automation document = Call(*documents, "Open", InvokeKind::Method, open);
            Call(*document, "Select", InvokeKind::Method);
            Call(*document, "Close", InvokeKind::Method, close);
        }
    }
    Variant visible[] = {true};
    Call(*word, "Visible", InvokeKind::PropertyPut, visible);
    // Quit accepts values for its arguments, and the private folder is gone afterwards all the
    // same.
    Variant quit[] = {false, 1};
    Call(*word, "Quit", InvokeKind::Method, quit);
    EXPECT_THAT(FolderEntries(tmp_), IsEmpty());
}

// A Word document that LibreOffice itself made from the RTF goes through the real LibreOffice.
// softhyph-cli takes the converted RTF from its file in pieces as it hyphenates it: the output is
// what the conversation over the clipboard, the whole-document pass and the writer give, R2 made
// as the clipboard's plain copy makes it (a U+FEFF at the start reads back as a byte-order mark),
// and a conversion that is no RTF is refused in the same words.
TEST_F(LibreOfficeServerTest, TheConvertedRtfReadFromItsFileHyphenatesAsTheClipboardCopy) {
    const Dictionary dictionary(
        support::WordListText({"А", "аба·жур", "К", "кни·га·ми", "кот", "П", "пёс", ""}));
    const fs::path source =
        folder_.WriteFile("docs/letter.doc", support::MinimalOfficeContent(".doc"));
    // Both lambdas take this by reference and build their converter when they are called, so each
    // call converts to the text set last.
    std::string converted;  // what the stand-in writes
    // The route over the editors: the file is opened through the server, copied to the clipboard,
    // pasted into R1 and R2, hyphenated into Rx2 and then written out in the format. The editors
    // are new for each call, so nothing carries over between formats.
    const auto whole = [&](OutputFormat format) {
        MemoryFormattedSource R1;
        MemoryPlainSource R2;
        MemoryOutputEditor Rx2;
        LibreOfficeServer server(clipboard_, {Converter(converted), 60s});
        const auto pass = [&] { Button5Click(dictionary, R1, R2, Rx2); };
        TakeInFile(source.string(), Origin::CommandLine, {server, clipboard_, {Rx2, R1, R2}, pass});
        return WriteDocument(Rx2.Document(), format);
    };
    const auto streamed = [&](OutputFormat format) {
        MemoryFormattedSource R1;
        MemoryPlainSource R2;
        MemoryOutputEditor Rx2;
        LibreOfficeServer server(clipboard_, {Converter(converted), 60s});
        std::string out;
        // Handed to TakeInFile in place of the conversation with the server. The converted file
        // arrives as a descriptor, and the output is put together from the pieces as they come.
        const auto convertAndPass = [&](const std::string& name) {
            ReadConvertedRtf(name,
                             [&](int fd) {
                                 RtfStream::Open(fd)->Hyphenate(
                                     dictionary, format,
                                     [&](std::string_view piece) { out += piece; }, 2, nullptr,
                                     PlainAsPasted);
                             },
                             {Converter(converted), 60s});
        };
        TakeInFile(source.string(), Origin::CommandLine,
                   {server,
                    clipboard_,
                    {Rx2, R1, R2},
                    [] { FAIL() << "the pass over editors"; },
                    std::nullopt,
                    nullptr,
                    convertAndPass});
        EXPECT_TRUE(Rx2.Document().empty());
        return out;
    };
    for (const std::string_view rtf :
         {kRtf,
          std::string_view("\xEF\xBB\xBF {\\rtf1\\ansi\\ansicpg1251 \\u65279?\\'ea\\'ee\\'f2 "
                           "{\\b \\'ef\\'b8\\'f1}\\par\\u65279?\\'e0\\'e1\\'e0\\'e6\\'f3\\'f0 "
                           "\\'ea\\'ed\\'e8\\'e3\\'e0\\'ec\\'e8}"),
          std::string_view("{\\rtf1 {\\b \\u65279?}\\par\\'e0}")}) {
        converted = rtf;
        for (const OutputFormat format :
             {OutputFormat::Text, OutputFormat::Rtf, OutputFormat::Html})
            EXPECT_EQ(streamed(format), whole(format)) << rtf;
    }
    converted = "not RTF at all";
    // The two routes are compared by their messages. The search for "is not RTF" matters too: if
    // neither route threw, both strings would be empty and equal.
    std::string wholeMessage, streamedMessage;
    try {
        whole(OutputFormat::Text);
    } catch (const Error& e) {
        wholeMessage = e.what();
    }
    try {
        streamed(OutputFormat::Text);
    } catch (const Error& e) {
        streamedMessage = e.what();
    }
    EXPECT_NE(wholeMessage.find("is not RTF"), std::string::npos) << wholeMessage;
    EXPECT_EQ(streamedMessage, wholeMessage);
    EXPECT_THAT(FolderEntries(tmp_), IsEmpty());
}

TEST_F(LibreOfficeServerTest, ConvertsAWordDocumentWithLibreOffice) {
    // The fixture leaves PATH as it is, so this looks for the soffice of the machine. Without one
    // the test is skipped, not failed.
    const std::optional<std::string> soffice = FindProgram("soffice");
    if (!soffice)
        GTEST_SKIP() << "soffice is not installed";
    const fs::path made = folder_.MakeFolder("made");
    // LibreOffice makes the Word file itself, from the same RTF, so the expected text and runs are
    // known. It uses a profile in the test's folder, apart from the private one under test. The
    // output takes the name of its input, letter.rtf to letter.doc.
    const ProcessResult making =
        RunProcess(*soffice,
                   {"-env:UserInstallation=file://" + (folder_.Path() / "profile").string(),
                    "--headless", "--norestore", "--convert-to", "doc", "--outdir", made.string(),
                    folder_.WriteFile("made/letter.rtf", kRtf).string()},
                   300s);
    ASSERT_TRUE(fs::exists(made / "letter.doc")) << making.output;
    const std::string document = ReadFile(made / "letter.doc");
    // The name has Cyrillic letters, a space and a dash, to show that the real program copes with
    // such a file through the private copy.
    const fs::path source = folder_.WriteFile("docs/Письмо -Анне.doc", document);

    const Automation word = Create(*soffice, 300s);
    std::string name = source.string();
    Open(*word, name);
    ASSERT_THAT(FolderEntries(tmp_), ::testing::SizeIs(1));
    // The real soffice leaves no record of its arguments, so the folder is found as the one entry
    // in TMPDIR.
    const fs::path privateFolder = tmp_ / FolderEntries(tmp_).front();
    // LibreOffice took the private profile. It writes its settings back when it ends, leaving
    // out those it does not know: the macro settings are among those it kept.
    const fs::path profile = privateFolder / "profile" / "user";
    EXPECT_THAT(FolderEntries(profile), ::testing::Contains("config"));
    const std::string settings = ReadFile(profile / "registrymodifications.xcu");
    // More than ten line breaks are taken as the sign that LibreOffice wrote the file anew.
    // Without this check the next two could pass on the text the server had put there, even if
    // LibreOffice had not read it.
    EXPECT_GT(std::count_if(settings.begin(), settings.end(), [](char c) { return c == '\n'; }), 10)
        << "not written back:\n"
        << settings;
    EXPECT_THAT(settings,
                HasSubstr("\"DisableMacrosExecution\" oor:op=\"fuse\"><value>true</value>"));
    EXPECT_THAT(settings, HasSubstr("\"MacroSecurityLevel\" oor:op=\"fuse\"><value>3</value>"));
    CopyAll(*word);
    Call(*word, "Quit", InvokeKind::Method);

    // Pasted after Quit: the clipboard has its own copy of the content and does not need the
    // application or its folder.
    const StyledDocument pasted = clipboard_.PasteFormatted();
    EXPECT_THAT(Utf8Lines(pasted), ElementsAre("кот пёс", "вторая"));
    EXPECT_EQ(RunsOf(pasted.at(0)), kFirstLineRuns);
    EXPECT_EQ(clipboard_.Content()->text, kRtfText);
    EXPECT_THAT(FolderEntries(tmp_), IsEmpty());
    // The real program, too, leaves the user's file as it was, byte for byte, with no lock file or
    // converted copy next to it.
    EXPECT_EQ(ReadFile(source), document);
    EXPECT_THAT(FolderEntries(docs_), ElementsAre("Письмо -Анне.doc"));
}

}  // namespace
}  // namespace softhyph
