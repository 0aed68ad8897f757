// The file name box on the offscreen platform: its layout and drops, the file name read from the
// text, valid names, changed(), and the browse dialog, a recording one and Qt's own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <vector>

#include "app/FilenameEdit.h"
#include "base/Error.h"

// Readable failures for geometry.
static void PrintTo(const QRect& r, std::ostream* os) {
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

namespace {

// Converts to UTF-8, so texts compare with the plain literals of the cases and a failure prints
// readable letters rather than QString's code units.
std::string S(const QString& text) {
    return text.toStdString();
}

// A folder of its own per test: "my letter.doc" (a file), "sub dir" and "x" (folders). "{dir}"
// in a case's text stands for the folder.
class Files : public ::testing::Test {
  protected:
    // dir is a member, so the folder exists before this body runs. The checks are EXPECT_ because
    // an ASSERT_ returns from its function, which a constructor does not allow.
    Files() {
        QFile file(dir.filePath("my letter.doc"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(QDir(dir.path()).mkpath("sub dir"));
        EXPECT_TRUE(QDir(dir.path()).mkpath("x"));
    }

    // Every "{dir}" in the text is replaced, and text without one comes back as it is, so the
    // cases pass all their strings through here. The path has no slash at its end; the cases write
    // it: "{dir}/x".
    QString In(const char* text) const {
        return QString::fromUtf8(text).replace("{dir}", dir.path());
    }

    // Removed from the disk with all it holds when the test ends.
    QTemporaryDir dir;
};

// The box with a dialog that records what it was opened with and answers from a queue (empty:
// cancelled).
class Browse : public Files {
  protected:
    // The dialog is set before any test body runs, so box.Browse() returns at once instead of
    // waiting for a user. The box starts with the bare mask "*.doc", which several tests expect to
    // find unchanged after a cancelled dialog.
    Browse() {
        box.SetDialog([this](const FilenameEdit::BrowseRequest& request) -> std::optional<QString> {
            requests.push_back(request);
            // The request is recorded before this check, so a cancelled dialog still counts as one
            // that was opened.
            if (answers.empty())
                return std::nullopt;
            // A copy, since erase() below destroys the element that front() refers to.
            const QString answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        });
        box.SetText("*.doc");
    }

    FilenameEdit box;
    // One entry for each opening of the dialog, in order; RequestForBrowse() adds none.
    std::vector<FilenameEdit::BrowseRequest> requests;
    // Taken from the front, one for each opening. A test that leaves it empty has its dialogs
    // cancelled.
    std::vector<QString> answers;
};

// The button is a square as high as the box, and the line edit takes the width that is left: 108 -
// 21 = 87 at first, then 200 - 30 = 170 after the resize.
TEST(FilenameEdit, PutsTheButtonAtTheRightEdgeOfTheBox) {
    QWidget panel;
    // The panel owns the box and deletes it, so the test must not.
    auto* box = new FilenameEdit(&panel);
    box->setGeometry(5, 2, 108, 21);
    panel.show();
    // Lets pending show, resize and layout events through before the geometry is read.
    QApplication::processEvents();
    EXPECT_EQ(box->LineEdit()->geometry(), QRect(0, 0, 87, 21));
    EXPECT_EQ(box->Button()->geometry(), QRect(87, 0, 21, 21));

    box->resize(200, 30);
    QApplication::processEvents();
    EXPECT_EQ(box->LineEdit()->geometry(), QRect(0, 0, 170, 30));
    EXPECT_EQ(box->Button()->geometry(), QRect(170, 0, 30, 30));
}

// Qt offers a drag to the parent when the widget under the cursor does not accept drops. A line
// edit accepts them by default, so the box and both its parts have to refuse for the drop to get
// through.
TEST(FilenameEdit, TakesNoDropsSoTheyReachTheWindow) {
    FilenameEdit box;
    EXPECT_FALSE(box.acceptDrops());
    EXPECT_FALSE(box.LineEdit()->acceptDrops());
    EXPECT_FALSE(box.Button()->acceptDrops());
}

// The property is the way a form sets the text by name. It has to act as SetText() does: the text
// reads back by both ways and changed() comes once.
TEST(FilenameEdit, TakesItsStartTextFromTheTextProperty) {
    FilenameEdit box;
    QSignalSpy changed(&box, &FilenameEdit::changed);
    ASSERT_TRUE(box.setProperty("text", QStringLiteral("*.doc")));
    EXPECT_EQ(S(box.Text()), "*.doc");
    EXPECT_EQ(S(box.property("text").toString()), "*.doc");
    EXPECT_EQ(changed.count(), 1);
}

TEST(FilenameEdit, TellsEveryChangeOfTheTextAndOnlyThose) {
    struct Case {
        const char* name;
        // Runs on a fresh box once the spy listens, so what it does is all that is counted.
        std::function<void(FilenameEdit&)> act;
        const char* text;  // after the act, which starts from "*.doc" with the cursor at its end
        int changes;
    };
    const std::vector<Case> cases = {
        {"two keystrokes", [](FilenameEdit& b) { QTest::keyClicks(b.LineEdit(), "ab"); }, "*.docab",
         2},
        {"backspace", [](FilenameEdit& b) { QTest::keyClick(b.LineEdit(), Qt::Key_Backspace); },
         "*.do", 1},
        {"a key that moves the cursor only",
         [](FilenameEdit& b) { QTest::keyClick(b.LineEdit(), Qt::Key_Left); }, "*.doc", 0},
        {"paste over the whole text",
         [](FilenameEdit& b) {
             QApplication::clipboard()->setText("a.txt");
             // With the whole text selected, the paste replaces it in one edit: changed() comes
             // once, not once for the removal and again for the insertion.
             b.LineEdit()->selectAll();
             QTest::keyClick(b.LineEdit(), Qt::Key_V, Qt::ControlModifier);
         },
         "a.txt", 1},
        {"SetText with another text", [](FilenameEdit& b) { b.SetText("a.txt"); }, "a.txt", 1},
        {"SetText with the same text", [](FilenameEdit& b) { b.SetText("*.doc"); }, "*.doc", 0},
        {"SetFileName with the same text", [](FilenameEdit& b) { b.SetFileName("*.doc"); }, "*.doc",
         0},
        {"SetFileName refused", [](FilenameEdit& b) { EXPECT_ANY_THROW(b.SetFileName("a|b")); },
         "*.doc", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilenameEdit box;
        box.SetText("*.doc");
        // Made after SetText(), or the start text would count as a change in each case.
        QSignalSpy changed(&box, &FilenameEdit::changed);
        c.act(box);
        EXPECT_EQ(S(box.Text()), c.text);
        EXPECT_EQ(changed.count(), c.changes);
    }
}

// A text that names an existing file as a whole is taken whole, spaces and all. Otherwise the
// first word counts, read with quotes as on a command line: a"b c"d e gives "ab cd", and an
// unclosed quote runs to the end. Only files get the first treatment: "{dir}/sub dir" exists but
// is a folder, so it is cut to "{dir}/sub".
TEST_F(Files, FileNameIsTheTextOrItsFirstCommandLineWord) {
    struct Case {
        const char* name;
        const char* text;
        const char* fileName;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"one word", "a.doc", "a.doc"},
        {"leading spaces", "   x", "x"},
        {"only spaces", "   ", ""},
        {"more words", "a.doc b.doc", "a.doc"},
        {"a quoted word", R"("my letter.doc" x)", "my letter.doc"},
        {"quotes inside a word", R"(a"b c"d e)", "ab cd"},
        {"an unclosed quote", R"("a b)", "a b"},
        {"an existing file with a space", "{dir}/my letter.doc", "{dir}/my letter.doc"},
        {"an existing file, quoted", R"("{dir}/my letter.doc")", "{dir}/my letter.doc"},
        {"a missing file with a space", "{dir}/no such.doc", "{dir}/no"},
        {"an existing folder with a space", "{dir}/sub dir", "{dir}/sub"},
    };
    FilenameEdit box;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the text and the expected name go through In(), since each may hold the folder.
        box.SetText(In(c.text));
        EXPECT_EQ(S(box.FileName()), S(In(c.fileName)));
    }
}

// Masks such as "*.doc" count as valid, and so does a path that ends in a slash. The empty name
// does not. A backslash in the folder part is accepted, as "odd\folder/a.doc" shows. Nothing here
// has to exist on the disk.
TEST(FileName, IsValidWithoutTheCharactersNamesMayNotHold) {
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"", false},
        {"a.doc", true},
        {"*.doc", true},
        {"/home/anna/my letter.doc", true},
        {"письмо.doc", true},
        {"/tmp/", true},
        {"a<b.doc", false},
        {"a>b.doc", false},
        {"\"a.doc\"", false},
        {"a[1].doc", false},
        {"a]b.doc", false},
        {"a|b.doc", false},
        {"C:\\docs\\a.doc", false},
        {"odd\\folder/a.doc", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidFileName(QString::fromUtf8(c.name)), c.valid);
    }
}

// SetFileName() takes a bare name and adds the quotes itself, so that FileName() can read a name
// with a space back as one word. A name that already has quotes is refused, as the quote is a
// character names may not hold.
TEST(FileName, IsShownQuotedWhenItHoldsASpaceOrRefused) {
    struct Case {
        const char* name;
        const char* shown;  // nullptr: refused with this error
        const char* error;
    };
    const Case cases[] = {
        {"/home/anna/a.doc", "/home/anna/a.doc", nullptr},
        {"/home/anna/my letter.doc", R"("/home/anna/my letter.doc")", nullptr},
        {"письмо 1.doc", R"("письмо 1.doc")", nullptr},
        {R"("my letter.doc")", nullptr, R"(Invalid file name - "my letter.doc")"},
        {"", nullptr, "Invalid file name - "},
        {"письмо|1.doc", nullptr, "Invalid file name - письмо|1.doc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilenameEdit box;
        box.SetText("*.doc");
        if (c.shown) {
            box.SetFileName(QString::fromUtf8(c.name));
            EXPECT_EQ(S(box.Text()), c.shown);
            continue;
        }
        try {
            box.SetFileName(QString::fromUtf8(c.name));
            // Reached only when SetFileName() did not throw; without it a name wrongly accepted
            // would show up only by the text below.
            ADD_FAILURE() << "not refused";
        } catch (const softhyph::Error& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
        // The name is checked before the text is touched, so a refusal leaves the old text
        // standing.
        EXPECT_EQ(S(box.Text()), "*.doc");
    }
}

// The queue of answers is empty, so the dialog is recorded and then cancelled. With a bare name in
// the box and no folder used before, the current folder is where it starts.
TEST_F(Browse, OpensAtFirstInTheCurrentFolderOfferingTheStartText) {
    box.Browse();
    ASSERT_EQ(requests.size(), 1u);
    const FilenameEdit::BrowseRequest& request = requests[0];
    EXPECT_EQ(S(request.title), "Browse");
    EXPECT_EQ(request.labels, QStringList({"All files (*.*)", "*.rtf", "*.txt", "*.doc"}));
    EXPECT_EQ(request.patterns, QStringList({"*.*", "*.rtf", "*.txt", "*.doc"}));
    // An index into labels and patterns, which run in parallel. It stays at the first entry
    // although the text "*.doc" matches the last one.
    EXPECT_EQ(request.selectedEntry, 0);
    EXPECT_EQ(S(request.folder), S(QDir::currentPath()));
    EXPECT_EQ(S(request.initialName), "*.doc");
}

// The folder and the proposed name are worked out apart. For "{dir}/a|b.doc" the folder is still
// used while the name, not valid, is dropped. In the quoted case the "-x" falls away as a second
// word, and the missing file is proposed all the same because its folder exists.
TEST_F(Browse, StartsInTheFolderOfTheFileNameWhenItExists) {
    struct Case {
        const char* name;
        const char* text;
        const char* folder;
        const char* initialName;
    };
    const Case cases[] = {
        {"an existing file", "{dir}/my letter.doc", "{dir}", "{dir}/my letter.doc"},
        {"a missing file in an existing folder", R"("{dir}/no such.doc" -x)", "{dir}",
         "{dir}/no such.doc"},
        {"a folder, by its trailing slash", "{dir}/x/", "{dir}/x", ""},
        {"a name not valid", "{dir}/a|b.doc", "{dir}", ""},
        {"a missing folder, nothing chosen yet", "/no/such/folder/a.doc", "",
         "/no/such/folder/a.doc"},
        {"no text", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.SetText(In(c.text));
        // Builds the request without opening the dialog, so no choice is made and no last folder
        // carries over from one case to the next. That is why the missing folder gives an empty
        // one here.
        const FilenameEdit::BrowseRequest request = box.RequestForBrowse();
        EXPECT_EQ(S(request.folder), S(In(c.folder)));
        EXPECT_EQ(S(request.initialName), S(In(c.initialName)));
    }
}

// The chosen y.txt need not exist: its folder is what is remembered. The single answer is used up
// by the first dialog, so the second one is cancelled, and neither that nor the missing folder in
// the text makes the box forget "{dir}/x".
TEST_F(Browse, StartsInTheFolderOfTheLastChoiceWhenTheNamedFolderIsMissing) {
    answers = {In("{dir}/x/y.txt")};
    box.Browse();
    ASSERT_EQ(S(box.Text()), S(In("{dir}/x/y.txt")));

    box.SetText("/no/such/folder/z.doc");
    box.Browse();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(S(requests[1].folder), S(In("{dir}/x")));
    EXPECT_EQ(S(requests[1].initialName), "/no/such/folder/z.doc");
    EXPECT_EQ(S(box.Text()), "/no/such/folder/z.doc") << "cancelled";

    // No text names no folder, so the remembered one serves here too.
    box.SetText("");
    EXPECT_EQ(S(box.RequestForBrowse().folder), S(In("{dir}/x")));
}

// A bare name has no folder of its own and takes the one given by SetLastFolder(), where the first
// test of this fixture, with none set, got the current folder.
TEST_F(Browse, ABareNameStartsInTheLastFolderUsed) {
    box.SetLastFolder(In("{dir}/x"));
    for (const char* text : {"*.doc", "letter.txt"}) {
        box.SetText(text);
        EXPECT_EQ(S(box.RequestForBrowse().folder), S(In("{dir}/x"))) << text;
    }
    // A name with a folder of its own still starts there.
    box.SetText(In("{dir}/my letter.doc"));
    EXPECT_EQ(S(box.RequestForBrowse().folder), S(In("{dir}")));

    std::vector<QString> chosen;
    // LastFolder() is read inside the handler, so the test also holds the box to an order: the new
    // folder is stored before folderChosen() is sent.
    QObject::connect(&box, &FilenameEdit::folderChosen,
                     [&] { chosen.push_back(box.LastFolder()); });
    answers = {In("{dir}/my letter.doc")};
    box.Browse();
    EXPECT_EQ(chosen, std::vector<QString>{In("{dir}")});
}

// The filter is split at "|" into label, pattern, label, pattern. A label left without a pattern
// is dropped: "A|*.a|B" gives the one entry A. Several patterns joined by ";" stay together as one
// entry.
TEST_F(Browse, ReadsTheEntriesOfTheFilterInPairs) {
    struct Case {
        const char* filter;
        QStringList labels;
        QStringList patterns;
    };
    const Case cases[] = {
        {"Texts|*.txt;*.rtf", {"Texts"}, {"*.txt;*.rtf"}},
        {"A|*.a|B|*.b", {"A", "B"}, {"*.a", "*.b"}},
        {"A|*.a|B", {"A"}, {"*.a"}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        box.SetFilter(c.filter);
        const FilenameEdit::BrowseRequest request = box.RequestForBrowse();
        EXPECT_EQ(request.labels, c.labels);
        EXPECT_EQ(request.patterns, c.patterns);
    }
}

// The modifiers have to be Alt and nothing else, except that the keypad flag, which tells only
// where the key sits, is disregarded. Alt+Shift+Down therefore opens nothing.
TEST_F(Browse, OpensOnTheButtonAndOnAltDownOnly) {
    struct Case {
        const char* name;
        std::function<void()> act;
        size_t opened;
    };
    const auto key = [this](Qt::Key k, Qt::KeyboardModifiers m) {
        // k and m are captured by value, since they are gone once key() has returned and the act
        // runs later.
        return [this, k, m] { QTest::keyClick(box.LineEdit(), k, m); };
    };
    const Case cases[] = {
        {"button click", [this] { QTest::mouseClick(box.Button(), Qt::LeftButton); }, 1},
        {"Alt+Down", key(Qt::Key_Down, Qt::AltModifier), 1},
        {"Alt+Down on the keypad", key(Qt::Key_Down, Qt::AltModifier | Qt::KeypadModifier), 1},
        {"Down", key(Qt::Key_Down, Qt::NoModifier), 0},
        {"Alt+Up", key(Qt::Key_Up, Qt::AltModifier), 0},
        {"Ctrl+Down", key(Qt::Key_Down, Qt::ControlModifier), 0},
        {"Alt+Shift+Down", key(Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier), 0},
    };
    box.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the count that of this case alone. No answers are queued, so each dialog is
        // cancelled and the text stays "*.doc" for the next case.
        requests.clear();
        c.act();
        EXPECT_EQ(requests.size(), c.opened);
        EXPECT_EQ(S(box.Text()), "*.doc");
    }
}

// A dialog may hand back a name with or without quotes around it. Both forms of "my letter.doc"
// end up with one pair, not two.
TEST_F(Browse, ShowsTheChoiceQuotedWhenItHoldsASpace) {
    struct Case {
        const char* chosen;
        const char* shown;
    };
    const Case cases[] = {
        {"/home/anna/a.doc", "/home/anna/a.doc"},
        {"/home/anna/my letter.doc", R"("/home/anna/my letter.doc")"},
        {R"("/home/anna/my letter.doc")", R"("/home/anna/my letter.doc")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        box.SetText("*.doc");
        answers = {c.chosen};
        // Made anew after the text is put back, so only the change made by the choice is counted.
        QSignalSpy changed(&box, &FilenameEdit::changed);
        box.Browse();
        EXPECT_EQ(S(box.Text()), c.shown);
        EXPECT_EQ(changed.count(), 1);
    }
}

TEST_F(Browse, ChangesNothingWhenCancelledOrTheShownFileIsChosenAgain) {
    QSignalSpy changed(&box, &FilenameEdit::changed);
    box.Browse();
    EXPECT_EQ(S(box.Text()), "*.doc");
    EXPECT_EQ(changed.count(), 0);

    // One answer for each of the two dialogs. The first changes the text, the second gives the
    // same quoted text again and sends nothing, so the spy ends at 1.
    answers = {In("{dir}/my letter.doc"), In("{dir}/my letter.doc")};
    box.Browse();
    box.Browse();
    EXPECT_EQ(S(box.Text()), S(In(R"("{dir}/my letter.doc")")));
    EXPECT_EQ(changed.count(), 1);
}

// Qt's own dialog, driven from inside its modal loop.
class BrowseWithQtDialog : public Files {
  protected:
    // Runs `drive` on the open dialog, then Browse() returns.
    void BrowseAnd(const std::function<void(QFileDialog&)>& drive) {
        bool driven = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // An ASSERT_ in a lambda leaves the lambda only, not the test. driven then stays
            // false, which the check after Browse() reports too.
            ASSERT_NE(dialog, nullptr);
            driven = true;
            drive(*dialog);
            // Closes a dialog that drive left open, as a cancel. Without it the modal loop would
            // never end and the test would hang.
            if (dialog->isVisible())
                dialog->reject();
        });
        box.Browse();
        EXPECT_TRUE(driven);
    }

    FilenameEdit box;
};

// In Qt "*.*" matches only names with a dot in them, so the first entry is handed over as "*",
// which takes in names without an extension too. The user still sees the label "All files (*.*)",
// without the pattern Qt needs behind it.
TEST_F(BrowseWithQtDialog, ShowsTheLabelsAndTakesAllFilesAsEveryName) {
    box.SetText(In("{dir}/*.doc"));
    BrowseAnd([&](QFileDialog& dialog) {
        EXPECT_EQ(S(dialog.windowTitle()), "Browse");
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(S(dialog.directory().absolutePath()), S(dir.path()));
        EXPECT_EQ(dialog.nameFilters(), QStringList({"All files (*.*) (*)", "*.rtf (*.rtf)",
                                                     "*.txt (*.txt)", "*.doc (*.doc)"}));
        // Qt's own widget dialog gives its parts these object names; a dialog of the desktop has
        // no such children to find.
        auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(types, nullptr) << "not Qt's own dialog";
        QStringList shown;
        for (int i = 0; i < types->count(); ++i)
            shown << types->itemText(i);
        EXPECT_EQ(shown, QStringList({"All files (*.*)", "*.rtf", "*.txt", "*.doc"}));
        EXPECT_EQ(S(types->currentText()), "All files (*.*)");
        auto* files = dialog.findChild<QFileSystemModel*>();
        ASSERT_NE(files, nullptr);
        // The model holds the patterns really applied to the list of files, which neither the
        // label nor the filter text proves.
        EXPECT_EQ(files->nameFilters(), QStringList({"*"}));
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        // Only the name is shown, as the dialog already stands in its folder.
        EXPECT_EQ(S(name->text()), "*.doc");
    });
    EXPECT_EQ(S(box.Text()), S(In("{dir}/*.doc"))) << "cancelled";
}

TEST_F(BrowseWithQtDialog, ShowsTheConfirmedFileQuotedAndStartsThereNextTime) {
    BrowseAnd([&](QFileDialog& dialog) {
        dialog.selectFile(In("{dir}/my letter.doc"));
        // accept() is protected in QFileDialog but public in QDialog; being virtual, the call
        // through the base still ends in the former.
        static_cast<QDialog&>(dialog).accept();  // QFileDialog::accept, which checks the file
    });
    EXPECT_EQ(S(box.Text()), S(In(R"("{dir}/my letter.doc")")));

    // This folder is missing, so the second dialog falls back to the folder of the file just
    // confirmed and keeps only the last part of the text as the name.
    box.SetText("/no/such/folder/a.doc");
    BrowseAnd([&](QFileDialog& dialog) {
        EXPECT_EQ(S(dialog.directory().absolutePath()), S(dir.path()));
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(S(name->text()), "a.doc");
    });
}

}  // namespace
