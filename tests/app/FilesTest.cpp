// The window's files on the offscreen platform: "Сохранить как…" in each format that applies,
// with the names it proposes; "Открыть…" and "Недавние файлы"; the program's argument; a file
// manager's copy pasted; a file that is no document refused.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/FilenameEdit.h"
#include "app/MainWindow.h"
#include "app/SaveAs.h"
#include "dictionary/Dictionary.h"
#include "editors/qt/QtOutputEditor.h"
#include "formats/DocumentFormats.h"
#include "formats/RtfReader.h"
#include "inplace/HtmlInPlace.h"
#include "intake/Clipboard.h"
#include "tests/inplace/ZipFixtures.h"
#include "tests/support/Documents.h"
#include "tests/support/RecordingWordServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VisibleText.h"

namespace {

namespace fs = std::filesystem;
using softhyph::support::ReadFile;
using softhyph::support::RecordingWordServer;
using softhyph::support::WordListText;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// The dictionary of the tests, in the form WordListText() takes. The middle dots are the places
// where a word may be broken: "кни·га·ми" has two. "мир" has none, which makes it the word for
// tests where no hyphen should appear.
const std::initializer_list<std::string_view> kWords = {"А", "аба·жур", "К", "кни·га·ми",
                                                        "М", "мир",     ""};

// Both XML parts below declare the prefix w with it, as their tags would not be well-formed names
// in a namespace otherwise.
constexpr const char* kW =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

// A Word document: its main part holds "абажур книгами", beside a picture and styles that
// hold a Russian word too but are no text part.
std::vector<softhyph::support::ZipEntry> WordDocument() {
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    // The picture's bytes hold zeros, so its string is given a length; without one it would end at
    // the first zero. The word "абажур" in the styles is an attribute's value, there to show that
    // a save does not hyphenate wherever it finds a known word.
    return {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
        {"_rels/.rels", "<Relationships/>"},
        {"word/document.xml", head + "<w:document " + kW +
                                  "><w:body><w:p><w:r><w:t>абажур книгами</w:t></w:r></w:p>"
                                  "</w:body></w:document>"},
        {"word/styles.xml",
         head + "<w:styles " + kW + "><w:style><w:name w:val=\"абажур\"/></w:style></w:styles>"},
        {"word/media/image1.png", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 12), true},
    };
}

// A real window with its outer services replaced: no dialog, error box or office program is waited
// for, and each call to one is recorded for the test to read.
class WindowFiles : public ::testing::Test {
  protected:
    // The window has been built by its member initializer, with Services(), before this body runs.
    WindowFiles() { window->show(); }

    // Builds a full new set on each call, as a window takes its services over. Tests call it again
    // to start a second window; both sets point at the same settings file, which is how something
    // kept by one window is found by the next.
    WindowServices Services() {
        WindowServices services;
        services.dictionary = std::make_unique<softhyph::Dictionary>(WordListText(kWords));
        services.officeServer = [this](softhyph::Clipboard& windowClipboard) {
            auto recording = std::make_unique<RecordingWordServer>(windowClipboard);
            // The window gets the ownership; this pointer is only for reaching the server, and
            // holds no longer than the window does.
            office = recording.get();
            // What the pretended office program puts on the clipboard: one word, as RTF and as
            // plain text. A Word document opened in a test therefore shows this, whatever its file
            // holds.
            office->copied = {"{\\rtf1\\ansi\\ansicpg1251 \\'e0\\'e1\\'e0\\'e6\\'f3\\'f0\\par}",
                              "абажур\n"};
            return recording;
        };
        // Collected rather than shown, as a message box would stop the test until someone closed
        // it.
        services.reportError = [this](const QString& message) {
            errors.push_back(message.toStdString());
        };
        // A file in the test's own folder, so the user's settings are neither read nor changed and
        // each test starts with no recent files and no last folder.
        services.settings =
            std::make_unique<QSettings>(Q(temp.Path() / "softhyph.conf"), QSettings::IniFormat);
        services.typingPause = std::chrono::milliseconds(1);
        // Records the request first, so a cancelled dialog is seen too. With no answer set, the
        // dialog counts as cancelled.
        services.saveDialog = [this](const SaveRequest& request) -> std::optional<SaveChoice> {
            requests.push_back(request);
            if (!answer)
                return std::nullopt;
            return SaveChoice{Q(answer->name), answer->filter};
        };
        // Notes the two extensions, such as ".doc -> docx", and writes the same Word document to
        // the target whatever format was asked for. Tests of the way back to .doc can therefore
        // check the order of conversions, not the bytes of the result.
        services.convertDocument = [this](const std::string& source, softhyph::OfficeFormat format,
                                          const std::string& target, const std::string&) {
            conversions.push_back(fs::path(source).extension().string() + " -> " +
                                  std::string(softhyph::ExtensionFor(format)));
            softhyph::support::WriteZip(target, WordDocument());
        };
        return services;
    }

    static QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

    // Returns the full path, ready to be put in the file name box.
    std::string Write(const std::string& name, std::string_view bytes) {
        return temp.WriteFile(name, bytes).string();
    }

    // The lines of the output view, with its break places read as a middle dot: "аба·жур ".
    std::vector<std::string> OutputText() {
        return softhyph::support::TextOf(window->Rx2Editor().Snapshot());
    }

    // Saves the document shown as `name` with the filter `filter` selected.
    void SaveAs(const fs::path& name, int filter = 0) {
        // filter is an index into the filters of the request, and their order depends on the
        // document shown: 1 is the old Word format for a .doc, but HTML for a paste.
        answer = Answer{name.string(), filter};
        EXPECT_TRUE(window->SaveAs->isEnabled()) << "a document is shown";
        // A disabled action ignores trigger(), which is why it is checked just before. The dialog
        // and the save both run inside this call.
        window->SaveAs->trigger();
        // Back to cancelling, so a later save that a test triggers by itself does not reuse this
        // name.
        answer.reset();
    }

    void Drop(const QList<QUrl>& urls) {
        // On the stack: events only point to it, so it has to live until both are handled, and
        // sendEvent() handles each before it returns.
        QMimeData data;
        data.setUrls(urls);
        const QPoint at(100, 100);
        // A drop comes after a drag has entered, as Qt would send them, so the window gets both
        // its chances to accept or refuse.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &drop);
        QApplication::processEvents();
    }

    // Kept in plain types; the save dialog's lambda turns it into the SaveChoice.
    struct Answer {
        std::string name;
        int filter;
    };
    softhyph::support::TempFolder temp;
    // Set when the window asks for its office server, and replaced when a second window does.
    RecordingWordServer* office = nullptr;
    std::vector<std::string> errors;
    std::vector<SaveRequest> requests;
    std::vector<std::string> conversions;
    std::optional<Answer> answer;
    // Last on purpose: Services() uses temp and hands out lambdas that write to the members above,
    // so all of them have to exist first. It also makes the window the first to be destroyed,
    // while what its services refer to is still there.
    std::unique_ptr<TForm1> window = std::make_unique<TForm1>(Services());
};

// A list of std::string is what the matchers compare with literals and print readably.
std::vector<std::string> Strings(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

// ---- save as -------------------------------------------------------------------------------

TEST_F(WindowFiles, TheMenuHasOpenRecentFilesAndSaveAsWithTheirKeys) {
    EXPECT_EQ(window->Open->text().toStdString(), "Open…");
    EXPECT_EQ(window->Open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(window->Recent->title().toStdString(), "Recent files");
    EXPECT_EQ(window->SaveAs->text().toStdString(), "Save as…");
    EXPECT_EQ(window->SaveAs->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    // Nothing shown, nothing to save: the item is greyed out.
    EXPECT_FALSE(window->SaveAs->isEnabled());
    // Qt drops trigger() on a disabled action, so no dialog may have been asked for.
    window->SaveAs->trigger();
    EXPECT_THAT(requests, IsEmpty());
}

// Putting a name in the file name box loads the file, with no further step. The save then rewrites
// one part of the package, the main text, and copies the others in the same order with the same
// raw bytes.
TEST_F(WindowFiles, AWordDocumentIsSavedHyphenatedInPlaceEveryOtherEntryAsItWas) {
    const fs::path source = temp.Path() / "report.docx";
    softhyph::support::WriteZip(source, WordDocument());
    window->FilenameEdit1->SetText(Q(source));
    ASSERT_THAT(errors, IsEmpty());

    SaveAs(temp.Path() / "out.docx");
    ASSERT_THAT(errors, IsEmpty());
    ASSERT_THAT(requests, SizeIs(1));
    // Proposed beside the source, under another name, so accepting it as it stands does not
    // overwrite the document.
    EXPECT_EQ(requests[0].name.toStdString(), (temp.Path() / "report-hyphenated.docx").string());
    EXPECT_THAT(Strings(requests[0].filters),
                ElementsAre("Word document (*.docx)", "Rich text (*.rtf)",
                            "HTML page (*.html *.htm)", "Text (*.txt)"));

    const fs::path saved = temp.Path() / "out.docx";
    // In this format a soft hyphen is an element beside the text elements, not a character within
    // one. The one text "абажур книгами" is therefore closed and opened again at each break:
    // "аба", hyphen, "жур кни", hyphen.
    EXPECT_THAT(softhyph::support::ReadZipEntry(saved, "word/document.xml"),
                HasSubstr("<w:t>аба</w:t><w:softHyphen/><w:t>жур кни</w:t><w:softHyphen/>"));
    const auto before = softhyph::support::ReadRawEntries(source);
    const auto after = softhyph::support::ReadRawEntries(saved);
    // Has to hold before the loop, which reads after at the indexes of before.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].name);
        EXPECT_EQ(after[i].name, before[i].name);
        if (before[i].name != "word/document.xml") {
            // Raw entries are compared, so this covers how a part is stored in the archive and not
            // only what it unpacks to.
            EXPECT_EQ(after[i], before[i]);
        }
    }
    // A .docx is edited as it is; only the old format needs converting.
    EXPECT_THAT(conversions, IsEmpty());
}

// The hyphenation works on the newer format, so an old .doc is converted before it is edited, and
// once more if it is to end as a .doc. The file here is the 8 bytes of the signature and 504
// zeros, 512 in all: enough to be recognised, as the conversion and the office server are
// pretended.
TEST_F(WindowFiles, AWord97DocumentIsSavedAsADocxOrBackAsADocThroughLibreOffice) {
    // A compound file's signature: what a .doc is told by.
    const std::string source =
        Write("old.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, 0));
    window->FilenameEdit1->SetText(QString::fromStdString(source));
    ASSERT_THAT(errors, IsEmpty());

    SaveAs(temp.Path() / "new.docx");
    ASSERT_THAT(errors, IsEmpty());
    // The newer format is proposed although the source is a .doc; going back to the old one takes
    // a choice of the second filter.
    EXPECT_EQ(requests.back().name.toStdString(), (temp.Path() / "old-hyphenated.docx").string());
    EXPECT_THAT(Strings(requests.back().filters),
                ElementsAre("Word document (*.docx)", "Word 97-2003 document (*.doc)",
                            "Rich text (*.rtf)", "HTML page (*.html *.htm)", "Text (*.txt)"));
    EXPECT_THAT(conversions, ElementsAre(".doc -> docx"));
    EXPECT_THAT(softhyph::support::ReadZipEntry(temp.Path() / "new.docx", "word/document.xml"),
                HasSubstr("<w:softHyphen/>"));

    // Leaves only the conversions of the next save. They start from the .doc again, so the result
    // of the first save is not reused.
    conversions.clear();
    // Filter 1 is the old Word format in the list checked above.
    SaveAs(temp.Path() / "back.doc", 1);
    ASSERT_THAT(errors, IsEmpty());
    EXPECT_THAT(conversions, ElementsAre(".doc -> docx", ".docx -> doc"));
}

// The window and the command line program have to give the same bytes for the same page and word
// list. The page has one word across a tag, "<b>кни</b>гами", which has to be found as a single
// word.
TEST_F(WindowFiles, AnHtmlPageIsSavedAsSofthyphCliWritesIt) {
    const std::string page =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head>\n"
        "<body><p>Абажур <b>кни</b>гами</p><pre>абажур</pre></body></html>\n";
    const std::string source = Write("index.htm", page);
    window->FilenameEdit1->SetText(QString::fromStdString(source));
    ASSERT_THAT(errors, IsEmpty());

    SaveAs(temp.Path() / "saved.htm");
    ASSERT_THAT(errors, IsEmpty());
    EXPECT_EQ(requests.back().name.toStdString(), (temp.Path() / "index-hyphenated.htm").string());
    EXPECT_THAT(Strings(requests.back().filters),
                ElementsAre("HTML page, hyphenated in place (*.html *.htm)", "Rich text (*.rtf)",
                            "Text (*.txt)"));

    // The program reads its dictionary from a file, so the window's word list is written out for
    // it.
    const std::string list = Write("list.txt", WordListText(kWords));
    const fs::path cli = temp.Path() / "cli.htm";
    // The quotes keep a path with spaces as one argument for the shell.
    const std::string command = std::string(SOFTHYPH_CLI) + " --dictionary '" + list + "' '" +
                                source + "' -o '" + cli.string() + "'";
    // Stops here on a failure, as there would be no file to compare with.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(ReadFile(temp.Path() / "saved.htm"), ReadFile(cli));
    // Equality alone would also hold if both did nothing, so the result itself is checked. The
    // break that falls where the tag closes goes before it: "кни&shy;</b>га".
    EXPECT_THAT(ReadFile(cli), HasSubstr("Аба&shy;жур <b>кни&shy;</b>га&shy;ми"));
}

// A paste has no source file to edit in place, so each format is written from the text in the
// output view. The bold of the pasted HTML plays no part in the checks.
TEST_F(WindowFiles, APasteIsSavedAsRtfHtmlOrTextFromTheView) {
    // The clipboard takes the ownership in setMimeData(), so nothing here deletes it.
    auto* data = new QMimeData;
    data->setHtml("<p>Абажур <b>книгами</b></p>");
    QApplication::clipboard()->setMimeData(data);
    window->N1->trigger();
    ASSERT_THAT(OutputText(), ElementsAre("Аба·жур кни·га·ми "));

    struct Case {
        const char* name;
        const char* file;
        int filter;
        // A piece of the file expected, since RTF and HTML put a head and markup around the text.
        // Each format has its own soft hyphen: "\-" in RTF, "&shy;" in HTML and the character
        // itself in text.
        const char* holds;
    };
    for (const Case& c : {
             Case{"Rtf", "saved.rtf", 0, "\\'c0\\'e1\\'e0\\-\\'e6\\'f3\\'f0 "},
             Case{"Html", "saved.html", 1, "Аба&shy;жур "},
             Case{"Text", "saved.txt", 2, "Аба\u00ADжур кни\u00ADга\u00ADми \n"},
             // The name's extension decides over the filter; a name without one takes the
             // filter's.
             Case{"TheNameDecides", "named.txt", 0, "Аба\u00ADжур кни\u00ADга\u00ADми \n"},
             Case{"TheFilterGivesTheExtension", "plain", 2, "Аба\u00ADжур кни\u00ADга\u00ADми \n"},
         }) {
        SCOPED_TRACE(c.name);
        SaveAs(temp.Path() / c.file, c.filter);
        EXPECT_THAT(errors, IsEmpty());
        // The name "plain" was given without an extension, so the file to look for has the one of
        // filter 2, text.
        const fs::path written =
            std::string(c.file) == "plain" ? temp.Path() / "plain.txt" : temp.Path() / c.file;
        EXPECT_THAT(ReadFile(written), HasSubstr(c.holds));
    }
    EXPECT_TRUE(softhyph::LooksLikeRtf(ReadFile(temp.Path() / "saved.rtf")));
    // The piece found above could have something around it; the text file has to be this line and
    // nothing more.
    EXPECT_EQ(ReadFile(temp.Path() / "saved.txt"), "Аба\u00ADжур кни\u00ADга\u00ADми \n");
    // A paste is proposed as hyphenated.rtf in the folder last used: the one saved in since.
    EXPECT_EQ(requests.back().name.toStdString(), (temp.Path() / "hyphenated.rtf").string());
}

// The settings are new, so no folder is known and the home folder is proposed. The dialog is
// cancelled, which keeps the test from writing there.
TEST_F(WindowFiles, APasteIsProposedInTheHomeFolderBeforeAnyFolderWasUsed) {
    auto* data = new QMimeData;
    data->setText("мир");
    QApplication::clipboard()->setMimeData(data);
    window->N1->trigger();
    window->SaveAs->trigger();  // cancelled
    ASSERT_THAT(requests, SizeIs(1));
    EXPECT_EQ(requests[0].name, QDir::homePath() + "/hyphenated.rtf");
    EXPECT_THAT(Strings(requests[0].filters),
                ElementsAre("Rich text (*.rtf)", "HTML page (*.html *.htm)", "Text (*.txt)"));
}

// The folder does not exist, so the file cannot be created. The error comes through reportError
// once, and names the path so that the user can tell which one was wrong.
TEST_F(WindowFiles, AFailedSaveShowsTheErrorBoxAndWritesNothing) {
    window->FilenameEdit1->SetText(QString::fromStdString(Write("a.txt", "мир\n")));
    SaveAs(temp.Path() / "no-such-folder" / "a.txt");
    ASSERT_THAT(errors, SizeIs(1));
    EXPECT_THAT(errors[0], HasSubstr("no-such-folder"));
}

// One source and both answers expected of it: the name proposed and the formats offered.
struct NameCase {
    const char* name;
    const char* source;  // "": a paste
    // The format of a Word or OpenDocument source; empty for the rest, pages and pastes included.
    std::optional<softhyph::OfficeFormat> office;
    // The source is HTML by what it holds, which its extension need not show.
    bool page;
    const char* proposed;
    // In the order of the dialog's filters, so the first is the one to fit the proposed extension.
    std::vector<SaveFormat> formats;
};

// "-hyphenated" goes before the last dot of the file name: "archive.tar.txt" gives
// "archive.tar-hyphenated.txt". A dot in a folder does not count, so "/d/my.docs/README" gets it
// at the end. An extension is kept while it fits the first format: a page keeps .htm, but one
// named page.txt is proposed as .html, and a .doc as .docx.
TEST(SaveNames, TheSourcesNameWithHyphenatedBeforeItsExtension) {
    using enum SaveFormat;
    using softhyph::OfficeFormat;
    const std::vector<NameCase> cases = {
        {"Docx",
         "/d/report.docx",
         OfficeFormat::Docx,
         false,
         "/d/report-hyphenated.docx",
         {Docx, Rtf, Html, Text}},
        {"Odt",
         "/d/thesis.odt",
         OfficeFormat::Odt,
         false,
         "/d/thesis-hyphenated.odt",
         {Odt, Rtf, Html, Text}},
        {"DocAsDocx",
         "/d/old.doc",
         OfficeFormat::Doc,
         false,
         "/d/old-hyphenated.docx",
         {Docx, Doc, Rtf, Html, Text}},
        {"PageKeepsHtm",
         "/d/index.htm",
         std::nullopt,
         true,
         "/d/index-hyphenated.htm",
         {Page, Rtf, Text}},
        {"PageUnderATextName",
         "/d/page.txt",
         std::nullopt,
         true,
         "/d/page-hyphenated.html",
         {Page, Rtf, Text}},
        {"Rtf",
         "/d/letter.rtf",
         std::nullopt,
         false,
         "/d/letter-hyphenated.rtf",
         {Rtf, Html, Text}},
        {"TextKeepsItsExtension",
         "/d/notes.md",
         std::nullopt,
         false,
         "/d/notes-hyphenated.md",
         {Text, Rtf, Html}},
        {"NoExtension",
         "/d/my.docs/README",
         std::nullopt,
         false,
         "/d/my.docs/README-hyphenated",
         {Text, Rtf, Html}},
        {"LastDotCounts",
         "/d/archive.tar.txt",
         std::nullopt,
         false,
         "/d/archive.tar-hyphenated.txt",
         {Text, Rtf, Html}},
        {"Paste", "", std::nullopt, false, "/home/anna/hyphenated.rtf", {Rtf, Html, Text}},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The source is described by hand and no file is opened, so the paths in the cases need
        // not exist.
        const SaveSource source{c.source, c.office, c.page};
        EXPECT_EQ(DefaultSaveName(source, "/home/anna"), c.proposed);
        EXPECT_EQ(SaveFormatsFor(source), c.formats);
    }
}

// A Word document and a page are each put under a .txt name, so that only their content can tell
// what they are. The name is asked only when there is no content to read, as with the missing
// .odt.
TEST(SaveNames, ASourceIsToldByItsContentThenByItsName) {
    softhyph::support::TempFolder temp;
    const auto docx = temp.Path() / "report.txt";
    softhyph::support::WriteZip(docx, WordDocument());
    EXPECT_EQ(SaveSourceOf(docx.string()).office, softhyph::OfficeFormat::Docx);
    const auto page = temp.WriteFile("page.txt", "<!DOCTYPE html><p>мир</p>");
    EXPECT_TRUE(SaveSourceOf(page.string()).page);
    // Gone since it came in: its name says what it was.
    EXPECT_EQ(SaveSourceOf((temp.Path() / "gone.odt").string()).office,
              softhyph::OfficeFormat::Odt);
    // RTF is a format of its own here, not one that needs the office conversions.
    EXPECT_FALSE(SaveSourceOf(temp.WriteFile("a.rtf", "{\\rtf1 x}").string()).office);
}

// ---- opening -------------------------------------------------------------------------------

TEST_F(WindowFiles, RecentFilesKeepTheLastTenTakenInTheLatestFirst) {
    // Twelve files are two more than the list keeps, so the oldest have to fall out. They all hold
    // "мир", which has no break, until one is rewritten below.
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        names.push_back(Write("file" + std::to_string(i) + ".txt", "мир\n"));
        // Each name set loads its file, and that puts it at the top of the list.
        window->FilenameEdit1->SetText(QString::fromStdString(names.back()));
    }
    // The same file again moves to the top rather than coming twice.
    window->FilenameEdit1->SetText(QString::fromStdString(names[5]));
    ASSERT_THAT(errors, IsEmpty());
    const QStringList recent = window->RecentFiles();
    ASSERT_EQ(recent.size(), TForm1::kRecentFiles);
    EXPECT_EQ(recent[0].toStdString(), names[5]);
    // file11 was the last new one, and moving file5 to the top pushed it down to second place.
    EXPECT_EQ(recent[1].toStdString(), names[11]);
    // 5, 11, 10, …, 6, then 4, 3, 2: the first two taken in are gone from the list.
    EXPECT_EQ(recent.back().toStdString(), names[2]);
    ASSERT_EQ(window->Recent->actions().size(), TForm1::kRecentFiles);
    // The menu shows the bare file name where the list keeps the full path. Both have the same
    // order, so an index in one serves for the other.
    EXPECT_EQ(window->Recent->actions()[1]->text().toStdString(), "file11.txt");

    // Kept for the next time.
    window = std::make_unique<TForm1>(Services());
    // The second window is built before the assignment destroys the first, so the list has to be
    // in the settings by then; writing it when a window closes would be too late.
    EXPECT_EQ(window->RecentFiles(), recent);

    // Chosen, one that is gone is taken off the list, which the strip says; one that is there
    // comes in.
    fs::remove(names[11]);
    // Item 1 is file11, whose file was just removed.
    window->Recent->actions()[1]->trigger();
    EXPECT_THAT(window->Status->toolTip().toStdString(), HasSubstr("file11.txt\" is no longer"));
    EXPECT_FALSE(window->RecentFiles().contains(QString::fromStdString(names[11])));
    // Taking it off leaves nine, and the menu has to follow the list at once.
    EXPECT_EQ(window->Recent->actions().size(), TForm1::kRecentFiles - 1);
    // The new window has loaded nothing so far, and the missing file brought nothing in.
    EXPECT_THAT(OutputText(), IsEmpty());
    // The oldest file left gets a word with a break, so the output below can only come from
    // reading it now.
    Write(fs::path(names[2]).filename().string(), "абажур\n");
    window->Recent->actions().back()->trigger();
    EXPECT_THAT(OutputText(), ElementsAre("аба·жур "));
    // Choosing from the menu counts as taking the file in again, so it moves from the last place
    // to the first.
    EXPECT_EQ(window->RecentFiles().front().toStdString(), names[2]);
    // A recent file that has gone is told in the strip only, not in an error box.
    EXPECT_THAT(errors, IsEmpty());
}

// The menu item and the box share one dialog: the one set on the box answers here, and its choice
// goes into the box, which loads it.
TEST_F(WindowFiles, OpenUsesTheBrowseDialogOfTheFileNameBox) {
    const std::string name = Write("chosen.txt", "абажур\n");
    window->FilenameEdit1->SetDialog(
        [&](const FilenameEdit::BrowseRequest&) { return QString::fromStdString(name); });
    window->Open->trigger();
    EXPECT_THAT(OutputText(), ElementsAre("аба·жур "));
    EXPECT_EQ(window->FilenameEdit1->FileName().toStdString(), name);
}

// The argument may be a path or a file URI, as a desktop may pass either. Only the first is used,
// so "ignored.txt", which does not exist, causes no error.
TEST_F(WindowFiles, TheProgramsFirstArgumentComesInAsIfChosen) {
    struct Case {
        const char* name;
        std::function<QString(const std::string&)> argument;
    };
    for (const Case& c : {
             Case{"APath", [](const std::string& path) { return QString::fromStdString(path); }},
             Case{"AFileUri",
                  [](const std::string& path) {
                      return QUrl::fromLocalFile(QString::fromStdString(path)).toString();
                  }},
         }) {
        SCOPED_TRACE(c.name);
        // A window of its own for each case, or the text of the first would satisfy the check of
        // the second.
        window = std::make_unique<TForm1>(Services());
        // The space in the name matters: FileName() has to give back the whole path and not its
        // first word.
        const std::string path = Write(std::string("my ") + c.name + ".txt", "абажур\n");
        window->OpenAtStart({c.argument(path), "ignored.txt"});
        EXPECT_THAT(OutputText(), ElementsAre("аба·жур "));
        EXPECT_EQ(window->FilenameEdit1->FileName().toStdString(), path);
        EXPECT_THAT(window->windowTitle().toStdString(), HasSubstr("my " + std::string(c.name)));
    }
    // Started without arguments, the window opens nothing and reports nothing.
    window->OpenAtStart({});
    EXPECT_THAT(errors, IsEmpty());
}

// The web address comes first in the list and has to be passed over for the local file after it.
// The same copy also carries the URI as plain text, which must not be taken as the text to
// hyphenate.
TEST_F(WindowFiles, APastedFileManagersCopyBringsInItsFirstLocalFile) {
    const std::string path = Write("copied file.txt", "абажур\n");
    // Encoded, so the space in the name travels as %20 and has to be turned back before the file
    // is found.
    const std::string uri =
        QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded().toStdString();
    auto* data = new QMimeData;
    data->setData("text/uri-list",
                  QByteArray::fromStdString("https://example.org/a.txt\r\n" + uri + "\r\n"));
    data->setText(QString::fromStdString(uri));
    QApplication::clipboard()->setMimeData(data);
    window->N1->trigger();
    EXPECT_THAT(errors, IsEmpty());
    EXPECT_THAT(OutputText(), ElementsAre("аба·жур "));
    EXPECT_THAT(window->windowTitle().toStdString(), HasSubstr("copied file.txt"));
}

TEST(FirstLocalFile, TakesTheFirstFileOnThisMachine) {
    struct Case {
        const char* name;
        const char* list;
        std::optional<std::string> file;
    };
    for (const Case& c : {
             Case{"Plain", "file:///tmp/a.txt", "/tmp/a.txt"},
             Case{"Escaped", "file:///home/anna/my%20letter.docx\r\n", "/home/anna/my letter.docx"},
             Case{"Cyrillic", "file:///tmp/%D0%BC%D0%B8%D1%80.txt", "/tmp/мир.txt"},
             Case{"Localhost", "file://localhost/tmp/a.txt", "/tmp/a.txt"},
             Case{"CommentsAndOtherSchemesPassedOver",
                  "# copied\r\nhttps://x.org/a.txt\r\nfile:///tmp/b.txt\r\nfile:///tmp/c.txt",
                  "/tmp/b.txt"},
             Case{"GnomeFilesOwnList", "copy\nfile:///tmp/a.txt", "/tmp/a.txt"},
             Case{"AnotherHost", "file://server/tmp/a.txt", std::nullopt},
             Case{"NoFile", "https://x.org/a.txt", std::nullopt},
             Case{"Empty", "", std::nullopt},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(softhyph::FirstLocalFile(c.list), c.file);
        softhyph::MemoryClipboard clipboard;
        // Only the list of URIs is filled in. PastedFile() has to come to the same answer from the
        // clipboard as the function does from the list, with no file as well.
        clipboard.SetContent({"", "", "", c.list});
        EXPECT_EQ(clipboard.PastedFile(), c.file);
    }
}

// A document is loaded first, so the test can see that a refused drop leaves it on show. The files
// are refused by their first bytes or name, with one error each. Those with zeros in them are
// given a length, as a literal would otherwise end at the first zero.
TEST_F(WindowFiles, ADroppedFileThatIsNoDocumentIsRefusedByName) {
    window->FilenameEdit1->SetText(QString::fromStdString(Write("a.txt", "абажур\n")));
    struct Case {
        const char* name;
        std::string file;
    };
    for (const Case& c : {
             Case{"Pdf", Write("paper.pdf", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n")},
             Case{"Png", Write("photo.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16))},
             Case{"Archive", Write("files.tar.gz", std::string("\x1f\x8b\x08\0\0\0\0\0", 8))},
         }) {
        SCOPED_TRACE(c.name);
        // Each case has to bring exactly one error of its own.
        errors.clear();
        Drop({QUrl::fromLocalFile(QString::fromStdString(c.file))});
        ASSERT_THAT(errors, SizeIs(1));
        // The full path is given in quotes, so a name with spaces can be told from the words
        // around it.
        EXPECT_EQ(errors[0], "\"" + c.file + "\" is not a text document.");
        EXPECT_THAT(OutputText(), ElementsAre("аба·жур "));
    }
}

}  // namespace
