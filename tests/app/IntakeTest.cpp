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
#include <QMimeData>
#include <QProgressDialog>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/FilenameEdit.h"
#include "app/MainWindow.h"
#include "base/Ascii.h"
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
    EXPECT_EQ(window.FilenameEdit1->Text().toStdString(), "*.doc");
    EXPECT_THAT(office->calls, IsEmpty());
    EXPECT_THAT(OutputText(), IsEmpty());
}

TEST_F(Intake, TypingANameRunsTheIntakeAtEachKeystrokeAndSaysInTheStripWhatDoesNotOpen) {
    const std::string path = Write("letter.txt");
    window.FilenameEdit1->SetText("");
    errors.clear();
    std::vector<std::string> strip;
    const QString typed = Q(path);
    for (qsizetype i = 0; i < typed.size(); ++i) {
        QTest::keyClick(window.FilenameEdit1->LineEdit(), typed[i].toLatin1());
        strip.push_back(window.Status->toolTip().toStdString());
    }
    // No box at all; every shorter name is a folder or names nothing, and says so in the strip.
    EXPECT_THAT(errors, IsEmpty());
    EXPECT_EQ(strip.front(), "Cannot open file \"/\". Is a directory.");
    EXPECT_EQ(strip[strip.size() - 2], "Cannot open file \"" + path.substr(0, path.size() - 1) +
                                           "\". No such file or directory.");
    // The whole name opens at once: the figures of its pass take the strip's place.
    EXPECT_EQ(OutputText(), kRead);
    EXPECT_TRUE(window.Rx2->isReadOnly());
    EXPECT_EQ(strip.back(), "1 word(s) · 0 hyphenated · 0 unknown");
    EXPECT_EQ(window.Status->palette().color(QPalette::WindowText),
              window.Panel1->palette().color(QPalette::WindowText));

    // Typing on past the name: the failure in red, its full text as the tip.
    QTest::keyClick(window.FilenameEdit1->LineEdit(), 'x');
    EXPECT_EQ(window.Status->toolTip(),
              Q("Cannot open file \"" + path + "x\". No such file or directory."));
    EXPECT_EQ(window.Status->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_THAT(errors, IsEmpty());
    // Enter asks for the name as it stands: a box.
    QTest::keyClick(window.FilenameEdit1->LineEdit(), Qt::Key_Return);
    EXPECT_THAT(errors,
                ElementsAre("Cannot open file \"" + path + "x\". No such file or directory."));
    // Deleting the x brings the file in again.
    QTest::keyClick(window.FilenameEdit1->LineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(window.Status->toolTip().toStdString(), "1 word(s) · 0 hyphenated · 0 unknown");
    EXPECT_EQ(OutputText(), kRead);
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
        } else {
            window.FilenameEdit1->SetText("");
        }
        EXPECT_THAT(errors, IsEmpty());
        EXPECT_EQ(OutputText(), kRead);
        // Writable still after the failure of "x", until an intake completes.
        EXPECT_EQ(window.Rx2->isReadOnly(), !typed);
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
    EXPECT_EQ(window.FilenameEdit1->Text().toStdString(), "*.doc");
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(Intake, AFailedDropLeavesTheEditorsEmptyAndTheViewReadOnly) {
    DropOnWindow({Write("a.txt")});
    DropOnWindow({folder});
    EXPECT_THAT(errors, ElementsAre("Cannot open file \"" + folder + "\". Is a directory."));
    EXPECT_THAT(OutputText(), IsEmpty());
    EXPECT_EQ(window.R1.LineCount(), 0);
    EXPECT_EQ(window.R2.LineCount(), 0);
    EXPECT_TRUE(window.Rx2->isReadOnly());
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

TEST_F(Intake, AFailedConversionLeavesTheViewEmptyAndWritableAndTheWindowUsable) {
    DropOnWindow({Write("a.txt")});
    office->failAt = 3;  // "Open"
    office->failure = "The document is damaged.";
    DropOnWindow({Write("report.doc")});
    EXPECT_THAT(errors, ElementsAre("The document is damaged."));
    EXPECT_THAT(OutputText(), IsEmpty());
    EXPECT_FALSE(window.Rx2->isReadOnly());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    office->failAt.reset();
    window.FilenameEdit1->SetText(Q(Write("b.txt")));
    EXPECT_EQ(OutputText(), kRead);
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
    EXPECT_FALSE(window.Rx2->isReadOnly());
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
// it started, removes the private folder and leaves the editors as a failed conversion does,
// with no error box.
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

    EXPECT_THAT(label.toStdString(), HasSubstr("\"report.docx\""));
    EXPECT_TRUE(folderWhileWaiting);
    EXPECT_TRUE(windowBlocked);
    EXPECT_GT(paints, 0) << "the window repaints while it waits";
    EXPECT_THAT(errors, IsEmpty()) << "a cancel is no failure";
    EXPECT_THAT(OutputText(), IsEmpty());
    EXPECT_EQ(window.Status->toolTip().toStdString(), "") << "no figures of the text gone";
    EXPECT_FALSE(window.Rx2->isReadOnly());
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
    window.FilenameEdit1->SetText(Q(Write("b.txt")));
    EXPECT_EQ(OutputText(), kRead);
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
