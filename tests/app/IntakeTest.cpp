// Files coming into the window on the offscreen platform: chosen or typed in the chooser, and
// dropped. The office program is a recording stand-in here, or LibreOffice's server pointed at
// a program that is missing or hangs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/FilenameEdit.h"
#include "app/MainWindow.h"
#include "base/Ascii.h"
#include "base/Stop.h"
#include "base/Wait.h"
#include "dictionary/Dictionary.h"
#include "editors/qt/QtOutputEditor.h"
#include "intake/Routing.h"
#include "intake/office/LibreOfficeServer.h"
#include "tests/support/Documents.h"
#include "tests/support/OfficeDocuments.h"
#include "tests/support/Processes.h"
#include "tests/support/RecordingWordServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VisibleText.h"

namespace {

using softhyph::support::IsGone;
using softhyph::support::RecordingWordServer;
using softhyph::support::ReplaceableServer;
using softhyph::support::RunsOf;
using softhyph::support::WordListText;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::SizeIs;

// What the stand-in office program copies: "Абажур книгами", книгами bold.
const softhyph::ClipboardContent kCopied{
    "{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1\\'e0\\'e6\\'f3\\'f0 "
    "{\\b \\'ea\\'ed\\'e8\\'e3\\'e0\\'ec\\'e8}\\par}",
    "Абажур книгами\n"};
const std::vector<std::string> kConverted = {"Аба·жур кни·га·ми "};
// What the files read directly hold.
constexpr const char* kFileText = "мир\n";
const std::vector<std::string> kRead = {"мир "};

class Intake : public ::testing::Test {
  protected:
    Intake() { window.show(); }

    WindowServices Services() {
        WindowServices services;
        services.dictionary = std::make_unique<softhyph::Dictionary>(
            WordListText({"А", "аба·жур", "К", "кни·га·ми", "М", "мир", ""}));
        services.officeServer = [this](softhyph::Clipboard& windowClipboard) {
            clipboard = &windowClipboard;
            auto recording = std::make_unique<RecordingWordServer>(windowClipboard);
            office = recording.get();
            office->copied = kCopied;
            auto replaceable = std::make_unique<ReplaceableServer>();
            replaceable->server = std::move(recording);
            server = replaceable.get();
            return replaceable;
        };
        services.reportError = [this](const QString& message) {
            errors.push_back(message.toStdString());
        };
        services.typingPause = std::chrono::milliseconds(1);
        return services;
    }
    // Writes a file under the test's folder and gives its path.
    // A file named `name`; by default, with an .docx, .odt or a .doc in any case, the smallest
    // content of such a document, else the text.
    std::string Write(const std::string& name, std::optional<std::string_view> bytes = {},
                      mode_t mode = 0644) {
        if (!bytes) {
            const std::string extension = softhyph::AsciiLowered(softhyph::ExtensionOf(name));
            if (extension == ".docx" || extension == ".odt" || extension == ".doc")
                return temp
                    .WriteFile(name, softhyph::support::MinimalOfficeContent(extension), mode)
                    .string();
        }
        return temp.WriteFile(name, bytes.value_or(kFileText), mode).string();
    }

    static QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

    // Lets the pause after the last keystroke in the file name box pass, and the name come in.
    void AfterThePause() {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.TypedNamePending(); }));
        QApplication::processEvents();
    }

    std::vector<std::string> OutputText() {
        return softhyph::support::TextOf(window.Rx2Editor().Snapshot());
    }

    // The names the office program was asked to open, in order.
    std::vector<std::string> Opened() const {
        std::vector<std::string> names;
        for (const std::string& call : office->calls) {
            if (const auto at = call.find("Open method(ref \""); at != std::string::npos)
                names.push_back(call.substr(at + 17, call.find("\", omitted") - at - 17));
        }
        return names;
    }

    static std::vector<std::string> Names(bool converted, const std::string& path) {
        return converted ? std::vector<std::string>{path} : std::vector<std::string>{};
    }

    // Sends a drop of `paths` to the window as the desktop does, and lets it be handled.
    void DropOnWindow(const std::vector<std::string>& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& path : paths)
            urls.push_back(QUrl::fromLocalFile(Q(path)));
        data.setUrls(urls);
        const QPoint at(100, 100);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drop);
        QApplication::processEvents();
    }

    softhyph::support::TempFolder temp;
    const std::string folder = temp.Path().string();
    RecordingWordServer* office = nullptr;
    ReplaceableServer* server = nullptr;
    softhyph::Clipboard* clipboard = nullptr;  // the window's
    std::vector<std::string> errors;
    TForm1 window{Services()};
};

// ---- routing ----------------------------------------------------------------------------

struct RouteCase {
    const char* name;
    const char* file;
    bool chosenConverts;
    bool droppedConverts;
};

const RouteCase kRouteCases[] = {
    {"Text", "report.txt", false, false},
    {"Doc", "report.doc", true, true},
    {"Rtf", "notes.rtf", true, true},
    {"Docx", "report.docx", true, true},
    {"Odt", "report.odt", true, true},
    {"UpperCaseDoc", "REPORT.DOC", true, true},
    {"MixedCaseRtf", "Notes.Rtf", false, true},
    // Chosen, the name takes the text route, and there its content the office route.
    {"UpperCaseOdt", "Report.ODT", true, true},
    {"LastDotCounts", "archive.tar.doc", true, true},
    {"DotInAFolderName", "my.docs/readme", false, false},
    {"NoExtension", "readme", false, false},
};

TEST_F(Intake, ChosenAndDroppedFilesTakeTheirRoutes) {
    for (const RouteCase& c : kRouteCases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.file);

        office->calls.clear();
        window.FilenameEdit1->SetText(Q(path));
        EXPECT_EQ(OutputText(), c.chosenConverts ? kConverted : kRead) << "chosen";
        EXPECT_EQ(Opened(), Names(c.chosenConverts, path));
        EXPECT_TRUE(window.Rx2->isReadOnly());

        office->calls.clear();
        DropOnWindow({path});
        EXPECT_EQ(OutputText(), c.droppedConverts ? kConverted : kRead) << "dropped";
        EXPECT_EQ(Opened(), Names(c.droppedConverts, path));
        EXPECT_TRUE(window.Rx2->isReadOnly());
        EXPECT_EQ(window.FilenameEdit1->Text(), Q(path)) << "a drop leaves the chooser's text";
    }
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(Intake, AChosenRtfFileOnTheTextRouteKeepsItsStyles) {
    window.FilenameEdit1->SetText(
        Q(Write("Notes.Rtf",
                "{\\rtf1\\ansi\\ansicpg1251 \\'ec\\'e8\\'f0 {\\b\\i \\'ea\\'ed\\'e8"
                "\\'e3\\'e0\\'ec\\'e8}\\par}")));
    EXPECT_THAT(office->calls, IsEmpty());
    const auto output = window.Rx2Editor().Snapshot();
    ASSERT_THAT(output, SizeIs(1));
    EXPECT_THAT(RunsOf(output[0]), ElementsAre(Pair("мир ", ""), Pair("кни·га·ми ", "bi")));
}

// A rich-edit control holds 16,777,215 characters and cuts the rest; the view takes the whole.
TEST_F(Intake, AFileLongerThanARichEditHoldsComesInWhole) {
    const std::string filler(999, 'x');
    std::string text = "мир\n";
    constexpr int kFillerLines = 16'800;
    for (int i = 0; i < kFillerLines; ++i)
        text += filler + '\n';
    text += "конец мир\n";
    window.FilenameEdit1->SetText(Q(Write("long.txt", text)));
    EXPECT_THAT(errors, IsEmpty());
    const std::int64_t characters = 3 + 1 + kFillerLines * 1000 + 9 + 1;
    ASSERT_GT(characters, 16'777'215);
    // Each line takes the space that ends it.
    EXPECT_EQ(window.Rx2Editor().TextLength(), characters + kFillerLines + 2);
    const std::vector<std::string> output = OutputText();
    ASSERT_THAT(output, SizeIs(kFillerLines + 2));
    EXPECT_EQ(output.front(), "мир ");
    EXPECT_EQ(output[kFillerLines], filler + ' ');
    EXPECT_EQ(output.back(), "конец мир ");
}

// ---- the chooser ------------------------------------------------------------------------

TEST_F(Intake, NothingComesInAtStart) {
    EXPECT_EQ(window.FilenameEdit1->Text().toStdString(), "");
    EXPECT_EQ(window.FilenameEdit1->LineEdit()->placeholderText().toStdString(),
              "File name, or drop a file here");
    EXPECT_THAT(office->calls, IsEmpty());
    EXPECT_THAT(OutputText(), IsEmpty());
}

TEST_F(Intake, ATypedNameIsTakenInAfterAPauseAndSaysInTheStripWhatDoesNotOpen) {
    const std::string path = Write("letter.txt");
    window.FilenameEdit1->SetText("");
    errors.clear();
    // Key by key: no shorter name is tried, not even a folder on the way.
    QTest::keyClicks(window.FilenameEdit1->LineEdit(), Q(path));
    EXPECT_THAT(OutputText(), IsEmpty());
    EXPECT_EQ(window.Status->toolTip().toStdString(), "");
    EXPECT_TRUE(window.TypedNamePending());
    // The pause: the whole name comes in, and the figures of its pass take the strip.
    AfterThePause();
    EXPECT_THAT(errors, IsEmpty());
    EXPECT_EQ(OutputText(), kRead);
    EXPECT_TRUE(window.Rx2->isReadOnly());
    EXPECT_EQ(window.Status->toolTip().toStdString(), "1 word(s) · 0 hyphenated · 0 unknown");
    EXPECT_EQ(window.Status->palette().color(QPalette::WindowText),
              window.Panel1->palette().color(QPalette::WindowText));

    // Typing on past the name: after the pause, the failure in red, its full text as the tip.
    QTest::keyClick(window.FilenameEdit1->LineEdit(), 'x');
    AfterThePause();
    EXPECT_EQ(window.Status->toolTip(),
              Q("Cannot open file \"" + path + "x\". No such file or directory."));
    EXPECT_EQ(window.Status->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_THAT(errors, IsEmpty());
    // Enter asks for the name as it stands, at once: a box.
    QTest::keyClick(window.FilenameEdit1->LineEdit(), Qt::Key_Return);
    EXPECT_THAT(errors,
                ElementsAre("Cannot open file \"" + path + "x\". No such file or directory."));
    // Deleting the x brings the file in again.
    QTest::keyClick(window.FilenameEdit1->LineEdit(), Qt::Key_Backspace);
    AfterThePause();
    EXPECT_EQ(window.Status->toolTip().toStdString(), "1 word(s) · 0 hyphenated · 0 unknown");
    EXPECT_EQ(OutputText(), kRead);
}

// report.doc and report.docx side by side: typing the second's name never converts the first,
// which the name reads on the way.
TEST_F(Intake, ANameTypedPastAnotherFilesNameBringsInOnlyTheLast) {
    const std::string doc = Write("report.doc");
    const std::string docx = Write("report.docx");
    window.FilenameEdit1->SetText("");
    QTest::keyClicks(window.FilenameEdit1->LineEdit(), Q(docx));
    EXPECT_THAT(office->calls, IsEmpty());
    AfterThePause();
    EXPECT_THAT(Opened(), ElementsAre(docx));
    EXPECT_EQ(OutputText(), kConverted);
    EXPECT_THAT(errors, IsEmpty());
}

// The user paused at report.doc, and types on while it is converted: the keys stay in the box,
// nothing else in the window takes input meanwhile, the conversion is called off, and the name
// as it stands comes in after a pause.
TEST_F(Intake, KeysTypedDuringAConversionStayInTheBoxAndCallItOff) {
    const std::string doc = Write("report.doc");
    const std::string docx = Write("report.docx");
    window.FilenameEdit1->SetText("");
    QLineEdit* box = window.FilenameEdit1->LineEdit();
    QTest::keyClicks(box, Q(doc));
    bool typedOnce = false;
    std::vector<std::string> duringTheWait;
    office->onCall = [&] {
        if (typedOnce || office->calls.back().find("Open") == std::string::npos)
            return;
        typedOnce = true;
        QTest::keyClick(box, 'x');
        // Input anywhere else is dropped: Ctrl+V in the view, the menu, the browse button.
        QApplication::clipboard()->setText("мир");
        QTest::keyClick(window.Rx2, Qt::Key_V, Qt::ControlModifier);
        QTest::mouseRelease(window.Rx2->viewport(), Qt::RightButton, {}, QPoint(40, 40));
        if (window.Mn1->isVisible())
            duringTheWait.push_back("the menu opened");
        if (window.R2.LineCount() != 0)
            duringTheWait.push_back("a paste ran");
        // The wait's hook, as the office program's wait runs it.
        softhyph::WhileWaiting();
        duringTheWait.push_back("the conversion went on");
    };
    AfterThePause();
    EXPECT_EQ(box->text(), Q(docx));
    EXPECT_THAT(duringTheWait, IsEmpty());
    EXPECT_THAT(Opened(), ElementsAre(doc, docx));
    EXPECT_EQ(OutputText(), kConverted);
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(Intake, APastedNameThatDoesNotOpenGetsTheBox) {
    window.FilenameEdit1->SetText("");
    QApplication::clipboard()->setText(Q(folder + "/missing.txt"));
    QTest::keyClick(window.FilenameEdit1->LineEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window.FilenameEdit1->Text(), Q(folder + "/missing.txt"));
    EXPECT_THAT(errors, ElementsAre("Cannot open file \"" + folder +
                                    "/missing.txt\". No such file or directory."));
    // A pasted name that opens comes in as well.
    window.FilenameEdit1->SetText("");
    QApplication::clipboard()->setText(Q(Write("a.txt")));
    QTest::keyClick(window.FilenameEdit1->LineEdit(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(OutputText(), kRead);
    EXPECT_THAT(errors, SizeIs(1));
}

TEST_F(Intake, AnEmptyNameIsNoFailureAndKeepsThePreviousOutput) {
    window.FilenameEdit1->SetText(Q(Write("a.txt")));
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "emptied by typing" : "emptied by the program");
        if (typed) {
            window.FilenameEdit1->SetText("x");
            errors.clear();
            QTest::keyClick(window.FilenameEdit1->LineEdit(), Qt::Key_Backspace);
            AfterThePause();
        } else {
            window.FilenameEdit1->SetText("");
        }
        EXPECT_THAT(errors, IsEmpty());
        EXPECT_EQ(OutputText(), kRead);
        // The failure of "x" left the view as it was.
        EXPECT_TRUE(window.Rx2->isReadOnly());
        EXPECT_EQ(window.Status->toolTip().toStdString(), "1 word(s) · 0 hyphenated · 0 unknown");
    }
}

TEST_F(Intake, ATypedNameWithASpaceIsConvertedTwiceAndEndsInQuotes) {
    const std::string path = Write("my report.doc");
    window.FilenameEdit1->SetText(Q(path));
    EXPECT_THAT(Opened(), ElementsAre(path, path));
    EXPECT_EQ(window.FilenameEdit1->Text(), Q("\"" + path + "\""));
    EXPECT_EQ(OutputText(), kConverted);
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(Intake, TheSameNameChosenInTheDialogIsConvertedOnce) {
    const std::string path = Write("my report.doc");
    window.FilenameEdit1->SetDialog(
        [&](const FilenameEdit::BrowseRequest&) { return std::optional<QString>(Q(path)); });
    window.FilenameEdit1->Browse();
    EXPECT_THAT(Opened(), ElementsAre(path));
    EXPECT_EQ(window.FilenameEdit1->Text(), Q("\"" + path + "\""));
    // Choosing it again changes nothing, so nothing comes in.
    window.FilenameEdit1->Browse();
    EXPECT_THAT(Opened(), SizeIs(1));
}

TEST_F(Intake, ARefusedWriteBackComesAfterACompleteOutput) {
    const std::string path = Write("report.doc");
    office->renameTo = folder + "/a|b.doc";
    window.FilenameEdit1->SetText(Q(path));
    EXPECT_THAT(errors, ElementsAre("Invalid file name - " + folder + "/a|b.doc."));
    EXPECT_EQ(OutputText(), kConverted);
    EXPECT_TRUE(window.Rx2->isReadOnly());
    EXPECT_EQ(window.FilenameEdit1->Text(), Q(path));
}

TEST_F(Intake, AChosenFileThatCannotBeReadKeepsTheEditors) {
    window.FilenameEdit1->SetText(Q(Write("a.txt")));
    window.FilenameEdit1->SetText(Q(folder + "/missing.txt"));
    EXPECT_THAT(errors, ElementsAre("Cannot open file \"" + folder +
                                    "/missing.txt\". No such file or directory."));
    EXPECT_EQ(OutputText(), kRead);
    EXPECT_EQ(window.R1.LineCount(), 1);
    EXPECT_EQ(window.R2.LineCount(), 1);
}

// A picture, a program or a text holding a NUL would come in as Windows-1251 and go out damaged.
TEST_F(Intake, AFileThatIsNoTextIsRefusedAndKeepsTheEditors) {
    window.FilenameEdit1->SetText(Q(Write("a.txt")));
    const std::string picture =
        Write("photo.png", std::string_view("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    window.FilenameEdit1->SetText(Q(picture));
    EXPECT_THAT(errors, ElementsAre("\"" + picture + "\" is not a text document."));
    EXPECT_EQ(OutputText(), kRead);
    EXPECT_EQ(window.R1.LineCount(), 1);
    EXPECT_EQ(window.R2.LineCount(), 1);
    EXPECT_THAT(office->calls, IsEmpty());
}

// ---- drops ------------------------------------------------------------------------------

TEST_F(Intake, OnlyTheWindowTakesDrops) {
    EXPECT_TRUE(window.acceptDrops());
    EXPECT_FALSE(window.Rx2->acceptDrops());
    EXPECT_FALSE(window.Rx2->viewport()->acceptDrops());
    EXPECT_FALSE(window.FilenameEdit1->LineEdit()->acceptDrops());
}

TEST_F(Intake, ADropOfSeveralFilesLoadsTheFirst) {
    const std::string first = Write("first.txt", "мир\n");
    const std::string second = Write("second.doc");
    const std::string third = Write("third.txt", "абажур\n");
    DropOnWindow({first, second, third});
    EXPECT_EQ(OutputText(), kRead);
    EXPECT_THAT(office->calls, IsEmpty());
    EXPECT_EQ(window.FilenameEdit1->Text().toStdString(), "");
    EXPECT_THAT(errors, IsEmpty());
}

// An intake that fails, is refused or is cancelled leaves the document shown as it was: the view,
// the strip, R1 and R2, whichever route it took and however far it came.
TEST_F(Intake, AnIntakeThatDoesNotComeInWholeKeepsTheDocumentShown) {
    struct Case {
        const char* name;
        std::function<void()> intake;
        const char* error;  // in a box; "" for none
        bool inTheStrip;    // the failure said in the strip instead
    };
    const std::string notAWordDocument = Write("fake.docx", "мир\n");
    const std::string missing = folder + "/missing.doc";
    for (const Case& c : {
             Case{"AChosenFileThatCannotBeRead",
                  [&] { window.FilenameEdit1->SetText(Q(folder + "/missing.txt")); },
                  "No such file or directory", false},
             Case{"ADroppedFolder", [&] { DropOnWindow({folder}); }, "Is a directory", false},
             Case{"AMissingDocumentTyped",
                  [&] {
                      window.FilenameEdit1->SetText("");
                      QTest::keyClicks(window.FilenameEdit1->LineEdit(), Q(missing));
                      AfterThePause();
                  },
                  "", true},
             Case{"ARefusedDocument", [&] { DropOnWindow({notAWordDocument}); },
                  "is not a Word document", false},
             Case{"AFailedConversion",
                  [&] {
                      office->failAt = 3;  // "Open"
                      DropOnWindow({Write("report.doc")});
                      office->failAt.reset();
                  },
                  "The office program failed.", false},
             Case{"ACancelledConversion",
                  [&] {
                      office->onCall = [] { throw softhyph::Cancelled(); };
                      window.FilenameEdit1->SetText(Q(Write("report.odt")));
                      office->onCall = nullptr;
                  },
                  "", false},
         }) {
        SCOPED_TRACE(c.name);
        window.FilenameEdit1->SetText(Q(Write("a.txt", "Абажур\n")));
        const std::string figures = window.Status->toolTip().toStdString();
        ASSERT_EQ(figures, "1 word(s) · 1 hyphenated · 0 unknown");
        errors.clear();

        c.intake();
        if (*c.error == '\0') {
            EXPECT_THAT(errors, IsEmpty());
        } else {
            ASSERT_THAT(errors, SizeIs(1));
            EXPECT_THAT(errors[0], HasSubstr(c.error));
        }
        EXPECT_THAT(OutputText(), ElementsAre("Аба·жур "));
        EXPECT_EQ(window.R1.LineCount(), 1);
        EXPECT_EQ(window.R2.Line(0), "\xc0\xe1\xe0\xe6\xf3\xf0");
        EXPECT_TRUE(window.Rx2->isReadOnly());
        if (c.inTheStrip)
            EXPECT_THAT(window.Status->toolTip().toStdString(), HasSubstr("missing.doc"));
        else
            EXPECT_EQ(window.Status->toolTip().toStdString(), figures);
    }
}

TEST_F(Intake, UndoBringsBackTheDocumentBeforeTheLastIntakeAndRedoTheLastAgain) {
    EXPECT_FALSE(window.UndoIntake->isEnabled()) << "nothing before the first document";
    EXPECT_FALSE(window.RedoIntake->isEnabled());
    DropOnWindow({Write("stray.txt", "абажур \xff\n")});
    const std::string first = window.Status->toolTip().toStdString();
    ASSERT_THAT(first, HasSubstr("1 byte is not UTF-8"));
    window.FilenameEdit1->SetText(Q(Write("report.doc")));
    ASSERT_EQ(OutputText(), kConverted);
    const std::string second = window.Status->toolTip().toStdString();
    // A failure between changes nothing of it.
    window.FilenameEdit1->SetText(Q(folder + "/missing.txt"));
    errors.clear();

    EXPECT_TRUE(window.UndoIntake->isEnabled());
    window.UndoIntake->trigger();
    EXPECT_THAT(OutputText(), ElementsAre("аба·жур \xEF\xBF\xBD "));
    EXPECT_EQ(window.Status->toolTip().toStdString(), first) << "the note with the figures";
    EXPECT_TRUE(window.Rx2->isReadOnly());
    EXPECT_FALSE(window.UndoIntake->isEnabled()) << "one step";
    EXPECT_TRUE(window.RedoIntake->isEnabled());

    window.RedoIntake->trigger();
    EXPECT_EQ(OutputText(), kConverted);
    EXPECT_THAT(RunsOf(window.Rx2Editor().Snapshot()[0]),
                ElementsAre(Pair("Аба·жур ", ""), Pair("кни·га·ми ", "b")));
    EXPECT_EQ(window.Status->toolTip().toStdString(), second);
    EXPECT_TRUE(window.UndoIntake->isEnabled());
    EXPECT_FALSE(window.RedoIntake->isEnabled());
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(Intake, NamesComeInAsTheyAre) {
    for (const std::string name : {"my letter.txt", "\"quoted\".txt", "-rf.txt", "Письмо Анне.txt",
                                   "-x.doc", "отчёт \"итог\".docx"}) {
        SCOPED_TRACE(name);
        office->calls.clear();
        const std::string path = Write(name);
        DropOnWindow({path});
        const bool converted = name.ends_with(".doc") || name.ends_with(".docx");
        EXPECT_EQ(OutputText(), converted ? kConverted : kRead);
        EXPECT_EQ(Opened(), Names(converted, path));
    }
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(Intake, BytesKeptThatAreNotUtf8AreSaidInTheStrip) {
    DropOnWindow({Write("stray.txt", "Иван и Ирина читают книгу \xff\n")});
    EXPECT_THAT(window.Status->toolTip().toStdString(),
                ::testing::HasSubstr("stray.txt\": 1 byte is not UTF-8 (the first at offset 47)"));
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(Intake, ADroppedNameIsNotCutShort) {
    std::string name;
    while (name.size() < 300)
        name += "каталог/";
    const std::string path = Write(name + "документ.txt");
    DropOnWindow({path});
    EXPECT_EQ(OutputText(), kRead);
    EXPECT_THAT(errors, IsEmpty());
}

// ---- the office route -------------------------------------------------------------------

TEST_F(Intake, AConversionLeavesTheUsersClipboardAsItWasAndShowsABusyCursor) {
    QApplication::clipboard()->setText("what the user had copied");
    std::vector<bool> busy;
    office->onCall = [&] {
        busy.push_back(QApplication::overrideCursor() != nullptr &&
                       QApplication::overrideCursor()->shape() == Qt::WaitCursor);
    };
    DropOnWindow({Write("report.doc")});
    EXPECT_EQ(OutputText(), kConverted);
    EXPECT_THAT(busy, ::testing::Each(true));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "what the user had copied");
    EXPECT_EQ(QApplication::clipboard()->mimeData()->formats(), QStringList{"text/plain"});
    // The conversation's own clipboard is emptied, as after every conversion.
    EXPECT_TRUE(static_cast<softhyph::MemoryClipboard*>(clipboard)->IsEmpty());
}

TEST_F(Intake, AFailedConversionKeepsTheDocumentShownAndTheWindowUsable) {
    DropOnWindow({Write("a.txt")});
    office->failAt = 3;  // "Open"
    office->failure = "The document is damaged.";
    DropOnWindow({Write("report.doc")});
    EXPECT_THAT(errors, ElementsAre("The document is damaged."));
    EXPECT_EQ(OutputText(), kRead);
    EXPECT_TRUE(window.Rx2->isReadOnly());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    office->failAt.reset();
    window.FilenameEdit1->SetText(Q(Write("b.txt", "абажур\n")));
    EXPECT_THAT(OutputText(), ElementsAre("аба·жур "));
    EXPECT_TRUE(window.Rx2->isReadOnly());
}

class OfficeProgram : public Intake {
  protected:
    void UseProgram(const std::string& program, std::chrono::milliseconds limit) {
        office = nullptr;
        server->server = std::make_unique<softhyph::LibreOfficeServer>(
            *clipboard, softhyph::LibreOfficeOptions{program, limit});
    }
};

TEST_F(OfficeProgram, AMissingOneIsNamedWithHowToInstallIt) {
    UseProgram(folder + "/no/soffice", std::chrono::seconds(5));
    DropOnWindow({Write("report.doc")});
    ASSERT_THAT(errors, SizeIs(1));
    EXPECT_THAT(errors[0], HasSubstr("soffice (\"" + folder + "/no/soffice\") was not found"));
    EXPECT_THAT(errors[0], HasSubstr("apt install"));
    EXPECT_TRUE(window.Rx2->isReadOnly());
}

TEST_F(OfficeProgram, OneThatHangsIsStoppedAtTheTimeLimit) {
    const std::string program = Write("bin/soffice", "#!/bin/sh\nsleep 60\n", 0755);
    UseProgram(program, std::chrono::milliseconds(300));
    DropOnWindow({Write("report.doc")});
    ASSERT_THAT(errors, SizeIs(1));
    EXPECT_THAT(errors[0], HasSubstr("was stopped"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    window.FilenameEdit1->SetText(Q(Write("b.txt")));
    EXPECT_EQ(OutputText(), kRead);
}

// A conversion that takes long: after a moment a modal dialog names the file and counts the
// seconds, the window repaints meanwhile, and Cancel stops the office program and everything
// it started, removes the private folder and keeps the document shown, with no error box.
TEST_F(OfficeProgram, ACancelledConversionLeavesNoProcessAndNoFolder) {
    const std::string pids = folder + "/pids";
    const std::string program =
        Write("bin/soffice",
              "#!/bin/sh\nsleep 120 & echo $! >" + pids + ".tmp\necho $$ >>" + pids + ".tmp\nmv " +
                  pids + ".tmp " + pids + "\nsleep 120\n",
              0755);
    UseProgram(program, std::chrono::seconds(100));
    const std::string privateFolders = folder + "/tmp";
    temp.MakeFolder("tmp");
    const softhyph::support::ScopedEnvironment tmpdir("TMPDIR", privateFolders.c_str());
    DropOnWindow({Write("a.txt")});

    QString label;
    bool folderWhileWaiting = false;
    bool windowBlocked = false;
    int paints = 0;
    struct PaintCounter final : QObject {
        int& paints;
        explicit PaintCounter(int& count) : paints(count) {}
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter(paints);
    window.Rx2->viewport()->installEventFilter(&counter);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !std::filesystem::exists(pids))
            return;
        label = dialog->labelText();
        folderWhileWaiting = !softhyph::support::FolderEntries(privateFolders).empty();
        windowBlocked = dialog->parentWidget() == &window &&
                        dialog->windowModality() != Qt::NonModal && dialog->isVisible();
        window.Rx2->viewport()->update();
        dialog->cancel();
    });
    poll.start(50);
    DropOnWindow({Write("report.docx")});
    poll.stop();

    EXPECT_THAT(label.toStdString(), HasSubstr("Converting \"report.docx\""));
    EXPECT_TRUE(folderWhileWaiting);
    EXPECT_TRUE(windowBlocked);
    EXPECT_GT(paints, 0) << "the window repaints while it waits";
    EXPECT_THAT(errors, IsEmpty()) << "a cancel is no failure";
    EXPECT_EQ(OutputText(), kRead);
    EXPECT_EQ(window.Status->toolTip().toStdString(), "1 word(s) · 0 hyphenated · 0 unknown");
    EXPECT_TRUE(window.Rx2->isReadOnly());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_THAT(softhyph::support::FolderEntries(privateFolders), IsEmpty());
    std::ifstream written(pids);
    pid_t child = 0, shell = 0;
    ASSERT_TRUE(written >> child >> shell);
    for (const pid_t pid : {child, shell}) {
        bool gone = false;
        for (int i = 0; i < 250 && !gone; ++i) {
            gone = IsGone(pid);
            if (!gone)
                QTest::qWait(20);
        }
        EXPECT_TRUE(gone) << pid;
    }

    // The window goes on: the next file comes in.
    window.FilenameEdit1->SetText(Q(Write("b.txt", "абажур\n")));
    EXPECT_THAT(OutputText(), ElementsAre("аба·жур "));
}

// A stop signal during a conversion stops it as Cancel does, with no error box: the office program
// and everything it started are gone and the private folder removed; then the window closes and
// the event loop ends. (In a process of its own: a stop signal is noted for good.)
TEST_F(OfficeProgram, AStopSignalDuringAConversionStopsItAndEndsTheEventLoop) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string pids = folder + "/pids";
    const std::string program =
        Write("bin/soffice",
              "#!/bin/sh\nsleep 120 & echo $! >" + pids + ".tmp\necho $$ >>" + pids + ".tmp\nmv " +
                  pids + ".tmp " + pids + "\nsleep 120\n",
              0755);
    UseProgram(program, std::chrono::seconds(100));
    const std::string privateFolders = folder + "/tmp";
    temp.MakeFolder("tmp");
    const softhyph::support::ScopedEnvironment tmpdir("TMPDIR", privateFolders.c_str());
    const auto stopDuringAConversion = [&] {
        softhyph::CatchStopSignals(softhyph::StopOutsideWork::Unwind);
        window.EndOnStopSignal();
        bool folderWhileWaiting = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (std::filesystem::exists(pids) && softhyph::StopSignal() == 0) {
                folderWhileWaiting = !softhyph::support::FolderEntries(privateFolders).empty();
                ::raise(SIGTERM);
            }
        });
        poll.start(20);
        // A window that never ends its loop fails rather than hangs.
        QTimer::singleShot(std::chrono::seconds(60), [] { QApplication::exit(2); });
        QTimer::singleShot(0, [&] { DropOnWindow({Write("report.docx")}); });
        const int status = QApplication::exec();
        poll.stop();

        std::string problems;
        const auto check = [&](bool ok, const std::string& problem) {
            if (!ok)
                problems += problem + "\n";
        };
        check(status == 0, "exec returned " + std::to_string(status));
        check(softhyph::StopSignal() == SIGTERM, "no stop signal noted");
        check(folderWhileWaiting, "no private folder while the conversion ran");
        check(errors.empty(), "an error was shown: " + (errors.empty() ? "" : errors[0]));
        check(!window.isVisible(), "the window is still open");
        check(softhyph::support::FolderEntries(privateFolders).empty(), "a private folder is left");
        std::ifstream written(pids);
        pid_t child = 0, shell = 0;
        check(static_cast<bool>(written >> child >> shell), "the converter wrote no pids");
        for (const pid_t pid : {child, shell}) {
            bool gone = pid == 0;
            for (int i = 0; i < 250 && !gone; ++i) {
                gone = IsGone(pid);
                if (!gone)
                    QTest::qWait(20);
            }
            check(gone, "process " + std::to_string(pid) + " lives on");
        }
        std::fputs(problems.c_str(), stderr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        std::_Exit(problems.empty() ? 0 : 1);
    };
    EXPECT_EXIT(stopDuringAConversion(), ::testing::ExitedWithCode(0), "");
}

// The dialog of a long intake says what is done to the file: "Converting" where the office
// program converts it, told by its name or by its content, and "Hyphenating" where the file is
// only read and hyphenated. (Here the dialog comes up at once, and the office program's wait
// turns the hook as LibreOffice's does.)
TEST_F(Intake, TheDialogSaysConvertingOnlyWhereTheOfficeProgramConverts) {
    std::string lines;
    for (int i = 0; i < 5000; ++i)
        lines += "абажур и книгами\n";
    const struct {
        const char* name;
        std::string path;
        const char* label;
    } cases[] = {
        {"OfficeByName", Write("report.docx"), "Converting \"report.docx\"… 0 s"},
        {"OfficeByContent", Write("report.txt", softhyph::support::MinimalOfficeContent(".docx")),
         "Converting \"report.txt\"… 0 s"},
        {"Text", Write("notes.txt", lines), "Hyphenating \"notes.txt\"… 0 s"},
    };
    WindowServices services = Services();
    services.progressDelay = std::chrono::milliseconds(0);
    TForm1 own(std::move(services));
    own.show();
    office->onCall = [] { softhyph::WhileWaiting(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString label;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()))
                label = dialog->labelText();
        });
        look.start(0);
        own.WMDropFiles({Q(c.path)});
        look.stop();
        EXPECT_EQ(label.toStdString(), c.label);
        EXPECT_THAT(errors, IsEmpty());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// A conversion that ends before the moment has passed shows no dialog.
TEST_F(Intake, AQuickConversionShowsNoDialog) {
    bool dialog = false;
    office->onCall = [&] { dialog = dialog || QApplication::activeModalWidget() != nullptr; };
    DropOnWindow({Write("report.doc")});
    EXPECT_EQ(OutputText(), kConverted);
    EXPECT_FALSE(dialog);
}

}  // namespace
