// The window on the offscreen platform: paste-and-run from each kind of clipboard, the keys
// and the menu that run it, copy and select all, the layout, and an error box.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QWheelEvent>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "app/ConversionProgress.h"
#include "app/FilenameEdit.h"
#include "app/HyphenationDialog.h"
#include "app/MainWindow.h"
#include "app/Messages.h"
#include "app/OutputView.h"
#include "app/Translations.h"
#include "app/WorkAside.h"
#include "base/Error.h"
#include "base/TextCodec.h"
#include "base/Wait.h"
#include "dictionary/Dictionary.h"
#include "editors/qt/QtOutputEditor.h"
#include "intake/Clipboard.h"
#include "intake/qt/QtClipboard.h"
#include "tests/support/Documents.h"
#include "tests/support/VisibleText.h"

namespace {

using softhyph::support::RunsOf;
using softhyph::support::WordListText;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Pair;

std::unique_ptr<softhyph::Dictionary> Words() {
    return std::make_unique<softhyph::Dictionary>(
        WordListText({"А", "аба·жур", "К", "кни·га·ми", "М", "мир", ""}));
}

void PutOnClipboard(std::initializer_list<std::pair<const char*, std::string>> formats) {
    auto* data = new QMimeData;
    for (const auto& [type, content] : formats) {
        if (std::string_view(type) == "text/plain")
            data->setText(QString::fromStdString(content));
        else if (std::string_view(type) == "text/html")
            data->setHtml(QString::fromStdString(content));
        else
            data->setData(type, QByteArray::fromStdString(content));
    }
    QApplication::clipboard()->setMimeData(data);
}

// A key that types `c`, as a keyboard layout or an input method delivers it.
void TypeCharacter(QWidget* widget, char32_t c) {
    const QString text = QString::fromUcs4(&c, 1);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

class Window : public ::testing::Test {
  protected:
    Window() { window.show(); }

    WindowServices Services() {
        WindowServices services;
        services.dictionary = Words();
        dictionary = services.dictionary.get();
        services.reportError = [this](const QString& message) {
            errors.push_back(message.toStdString());
        };
        return services;
    }

    std::vector<std::string> OutputText() {
        return softhyph::support::TextOf(window.Rx2Editor().Snapshot());
    }

    std::vector<std::string> errors;
    softhyph::Dictionary* dictionary = nullptr;  // the window's
    TForm1 window{Services()};
};

// What the window keeps for the next time, in a settings file of the test's own.
class WindowSettings : public ::testing::Test {
  protected:
    std::unique_ptr<TForm1> MakeWindow() {
        WindowServices services;
        services.dictionary = Words();
        services.settings =
            std::make_unique<QSettings>(config.filePath("softhyph.conf"), QSettings::IniFormat);
        services.reportError = [](const QString& message) {
            ADD_FAILURE() << message.toStdString();
        };
        return std::make_unique<TForm1>(std::move(services));
    }

    static std::vector<std::string> OutputText(TForm1& window) {
        return softhyph::support::TextOf(window.Rx2Editor().Snapshot());
    }

    QTemporaryDir config;
};

TEST_F(WindowSettings, TheBrowseDialogOffersTheDocumentsAndOpensInTheFolderLastUsed) {
    const QTemporaryDir documents;
    {
        const auto window = MakeWindow();
        const FilenameEdit::BrowseRequest request = window->FilenameEdit1->RequestForBrowse();
        EXPECT_EQ(request.labels,
                  QStringList({"All files (*.*)", "*.rtf", "*.txt", "*.doc",
                               "Documents (*.doc *.docx *.odt *.rtf *.txt *.html *.htm)"}));
        EXPECT_EQ(request.patterns, QStringList({"*.*", "*.rtf", "*.txt", "*.doc",
                                                 "*.doc;*.docx;*.odt;*.rtf;*.txt;*.html;*.htm"}));
        EXPECT_EQ(request.selectedEntry, 0);
        QFile chosen(documents.filePath("a.txt"));
        ASSERT_TRUE(chosen.open(QIODevice::WriteOnly));
        chosen.write("мир\n");
        chosen.close();
        window->FilenameEdit1->SetDialog([&](const FilenameEdit::BrowseRequest&) {
            return std::optional<QString>(chosen.fileName());
        });
        window->FilenameEdit1->Browse();
    }
    const auto window = MakeWindow();
    EXPECT_EQ(window->FilenameEdit1->Text().toStdString(), "");
    EXPECT_EQ(window->FilenameEdit1->RequestForBrowse().folder, documents.path());
}

// Mime data, format by format.
std::map<std::string, QByteArray> FormatsOf(const QMimeData* data) {
    std::map<std::string, QByteArray> formats;
    if (data != nullptr) {
        for (const QString& format : data->formats())
            formats[format.toStdString()] = data->data(format);
    }
    return formats;
}

// The clipboard's content, format by format.
std::map<std::string, QByteArray> Copied() {
    return FormatsOf(QApplication::clipboard()->mimeData());
}

// Each line of a document as its style runs.
std::vector<std::vector<std::pair<std::string, std::string>>> Runs(
    const softhyph::StyledDocument& document) {
    std::vector<std::vector<std::pair<std::string, std::string>>> lines;
    for (const softhyph::StyledLine& line : document)
        lines.push_back(RunsOf(line));
    return lines;
}

// The stretches of the view's text that the marks underline, as text, once the window is shown
// and painted: the marks are painted over the lines in sight, never put in the document.
std::vector<std::string> WavyUnderlined(TForm1& window) {
    window.show();
    window.Rx2->viewport()->repaint();
    std::vector<std::string> marked;
    for (const auto& [start, length] : window.Rx2Editor().Marks().unknownWords) {
        QTextCursor word(window.Rx2->document());
        word.setPosition(static_cast<int>(start));
        word.setPosition(static_cast<int>(start + length), QTextCursor::KeepAnchor);
        marked.push_back(word.selectedText().toStdString());
    }
    return marked;
}

// Where the dots of the soft hyphens are painted, once the window is shown and painted.
std::vector<std::int64_t> Dots(TForm1& window) {
    window.show();
    window.Rx2->viewport()->repaint();
    return window.Rx2Editor().Marks().softHyphens;
}

// With the built-in list, whose pages the window lets go of after each pass, the next pass reads
// them again as they were.
TEST_F(WindowSettings, TheBuiltInListAnswersAlikeAtEachPass) {
    WindowServices services;
    services.settings =
        std::make_unique<QSettings>(config.filePath("softhyph.conf"), QSettings::IniFormat);
    services.reportError = [](const QString& message) { ADD_FAILURE() << message.toStdString(); };
    TForm1 window(std::move(services));
    PutOnClipboard({{"text/plain", "Компьютерная программа\nи абажур"}});
    window.N1Click();
    const auto first = OutputText(window);
    EXPECT_THAT(first, ElementsAre("Ком·пью·тер·ная про·грам·ма ", "и аба·жур "));
    for (int pass = 0; pass < 2; ++pass) {
        window.N1Click();
        EXPECT_EQ(OutputText(window), first);
    }
}

TEST_F(WindowSettings, ShowingTheSoftHyphensChangesOnlyTheLookAndIsKept) {
    const std::string rtf =
        R"({\rtf1\ansi\ansicpg1251 {\b \'c0\'e1\'e0\'e6\'f3\'f0} \'e8 \'ca\'ed\'e8\'e3\'e0\'ec\'e8\par \'d8\'e5\'ea\'f1\'ef\'e8\'f0\par})";
    const std::string text = "Аба\u00ADжур и Кни\u00ADга\u00ADми \nШекспир \n";
    {
        const auto window = MakeWindow();
        EXPECT_FALSE(window->ShowSoftHyphens->isChecked());
        PutOnClipboard({{"text/rtf", rtf}});
        window->N1Click();
        window->N3Click();
        window->N2Click();
        const auto plainCopy = Copied();
        const auto plainSnapshot = Runs(window->Rx2Editor().Snapshot());
        const auto length = window->Rx2Editor().TextLength();
        EXPECT_EQ(window->Rx2->toPlainText().toStdString(), text);
        EXPECT_THAT(WavyUnderlined(*window), ::testing::IsEmpty());
        EXPECT_THAT(Dots(*window), ::testing::IsEmpty());
        const QImage plainLook = window->Rx2->viewport()->grab().toImage();

        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window->Rx2, Qt::Key_H, Qt::ControlModifier);
        ASSERT_TRUE(window->ShowSoftHyphens->isChecked());
        // The marks are painted over the text; the document stays as it was.
        EXPECT_EQ(window->Rx2->toPlainText().toStdString(), text);
        EXPECT_THAT(Dots(*window), ElementsAre(3, 13, 16));
        // и is no unknown word: one letter has nothing to break.
        EXPECT_THAT(WavyUnderlined(*window), ElementsAre("Шекспир"));
        EXPECT_NE(window->Rx2->viewport()->grab().toImage(), plainLook) << "the marks are painted";
        {
            // Each dot shows: pixels in the accent colour where the text left the background,
            // not a shade of grey lost among the letters. Seen with nothing selected, the marks
            // on and off.
            window->Rx2->moveCursor(QTextCursor::Start);
            const QImage marked = window->Rx2->viewport()->grab().toImage();
            window->ShowSoftHyphens->trigger();
            const QImage unmarked = window->Rx2->viewport()->grab().toImage();
            window->ShowSoftHyphens->trigger();
            const QColor accent = window->Rx2->palette().color(QPalette::Highlight);
            int accentPixels = 0;
            for (int y = 0; y < marked.height(); ++y)
                for (int x = 0; x < marked.width(); ++x) {
                    const QColor now = marked.pixelColor(x, y);
                    accentPixels += now != unmarked.pixelColor(x, y) &&
                                    std::abs(now.red() - accent.red()) +
                                            std::abs(now.green() - accent.green()) +
                                            std::abs(now.blue() - accent.blue()) <
                                        60;
                }
            EXPECT_GE(accentPixels, 3 * 2) << "three dots of a few pixels each";
        }
        // The copy, the positions and the text read back are as before.
        EXPECT_EQ(window->Rx2Editor().TextLength(), length);
        EXPECT_EQ(Runs(window->Rx2Editor().Snapshot()), plainSnapshot);
        window->N3Click();
        window->N2Click();
        EXPECT_EQ(Copied(), plainCopy);
        // A new pass shows its marks at once.
        window->N1Click();
        EXPECT_EQ(window->Rx2->toPlainText().toStdString(), text);
        EXPECT_THAT(Dots(*window), ElementsAre(3, 13, 16));
        EXPECT_EQ(Runs(window->Rx2Editor().Snapshot()), plainSnapshot);
    }
    const auto window = MakeWindow();
    EXPECT_TRUE(window->ShowSoftHyphens->isChecked()) << "kept in the settings";
    PutOnClipboard({{"text/rtf", rtf}});
    window->N1Click();
    EXPECT_THAT(WavyUnderlined(*window), ElementsAre("Шекспир"));
    window->ShowSoftHyphens->trigger();
    EXPECT_EQ(window->Rx2->toPlainText().toStdString(), text);
    EXPECT_THAT(WavyUnderlined(*window), ::testing::IsEmpty());
    EXPECT_THAT(Dots(*window), ::testing::IsEmpty());
    QTextCursor hyphen(window->Rx2->document());
    hyphen.setPosition(4);
    EXPECT_FALSE(hyphen.charFormat().hasProperty(QTextFormat::ForegroundBrush));
}

// "Убрать мягкие переносы": the view shows the document as it came in, without a soft hyphen
// (its own ones too), with its styles, shown as dots or not, the unknown words still marked.
TEST_F(WindowSettings, RemovingTheSoftHyphensShowsTheSourceWithoutThem) {
    const std::string rtf =
        R"({\rtf1\ansi\ansicpg1251 {\b \'c0\'e1\'e0\'e6\'f3\'f0} \'d8\'e5\'ea\-\'f1\'ef\'e8\'f0 \'ca\'ed\'e8\'e3\'e0\'ec\'e8\par})";
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        const auto window = MakeWindow();
        window->ShowSoftHyphens->setChecked(shown);
        PutOnClipboard({{"text/rtf", rtf}});
        window->N1Click();
        ASSERT_NE(window->Rx2->toPlainText().toStdString(), "Абажур Шекспир Книгами \n");
        window->RemoveSoftHyphens->trigger();
        EXPECT_EQ(window->Rx2->toPlainText().toStdString(), "Абажур Шекспир Книгами \n");
        EXPECT_EQ(window->Rx2Editor().TextLength(), 24);  // the line break counts one
        QTextCursor bold(window->Rx2->document());
        bold.setPosition(4);
        EXPECT_TRUE(bold.charFormat().font().bold());
        bold.setPosition(10);
        EXPECT_FALSE(bold.charFormat().font().bold());
        if (shown) {
            EXPECT_THAT(WavyUnderlined(*window), ElementsAre("Шекспир"));
        }
        window->N3Click();
        window->N2Click();
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Абажур Шекспир Книгами ");
        // Nothing left to take: the view stays as it is.
        window->RemoveSoftHyphens->trigger();
        EXPECT_EQ(window->Rx2->toPlainText().toStdString(), "Абажур Шекспир Книгами \n");
        // The next pass puts them in again.
        window->N1Click();
        EXPECT_NE(window->Rx2->toPlainText().toStdString(), "Абажур Шекспир Книгами \n");
    }
}

TEST_F(Window, TheStripShowsTheFiguresOfEachPass) {
    EXPECT_EQ(window.Status->text().toStdString(), "");
    // Шекспир is not in the list, and и is one letter, never unknown; абажур and книгами get soft
    // hyphens.
    PutOnClipboard({{"text/plain", "Абажур и книгами,\n42 Шекспир"}});
    window.N1Click();
    // Two lines in the strip, whole at the designed width; one as the tip.
    EXPECT_EQ(window.Status->toolTip().toStdString(), "4 word(s) · 2 hyphenated · 1 unknown");
    EXPECT_EQ(window.Status->text().toStdString(), "4 word(s) · 2 hyphenated\n1 unknown");
    EXPECT_LE(window.Status->sizeHint().height(), window.Status->height());
    EXPECT_GT(window.Status->x(), window.FilenameEdit1->geometry().right());
    EXPECT_LE(window.Status->geometry().right(), window.Panel1->width());
    window.resize(700, 300);
    QApplication::processEvents();
    EXPECT_EQ(window.Status->text().toStdString(), "4 word(s) · 2 hyphenated\n1 unknown");
    PutOnClipboard({{"text/plain", "мир"}});
    window.N1Click();
    EXPECT_EQ(window.Status->text().toStdString(), "1 word(s) · 0 hyphenated\n0 unknown");
}

TEST_F(WindowSettings, BreakingUnknownWordsIsOffAtFirst) {
    const auto window = MakeWindow();
    EXPECT_FALSE(window->HyphenateUnknownWords->isChecked());
    PutOnClipboard({{"text/plain", "Шекспир и книгами"}});
    window->N1Click();
    EXPECT_THAT(OutputText(*window), ElementsAre("Шекспир и кни·га·ми "));
}

TEST_F(WindowSettings, BreakingUnknownWordsRunsThePassAgainWhenChangedAndIsKept) {
    {
        const auto window = MakeWindow();
        PutOnClipboard({{"text/plain", "Шекспир и книгами"}});
        window->N1Click();
        window->HyphenateUnknownWords->trigger();
        EXPECT_TRUE(window->HyphenateUnknownWords->isChecked());
        EXPECT_THAT(OutputText(*window), ElementsAre("Шекс·пир и кни·га·ми "));
        EXPECT_TRUE(window->Rx2->isReadOnly());
    }
    {
        const auto window = MakeWindow();
        EXPECT_TRUE(window->HyphenateUnknownWords->isChecked());
        EXPECT_TRUE(OutputText(*window).empty()) << "a new window shows no document";
        PutOnClipboard({{"text/plain", "ЗАКОН"}});
        window->N1Click();
        EXPECT_THAT(OutputText(*window), ElementsAre("ЗА·КОН "));
        window->HyphenateUnknownWords->trigger();
        EXPECT_THAT(OutputText(*window), ElementsAre("ЗАКОН "));
    }
    EXPECT_FALSE(MakeWindow()->HyphenateUnknownWords->isChecked());
}

// "Параметры переносов…": the dialog shows the settings and gives back what it shows; once
// applied, the pass and its figures follow them, and a new window has them again.
TEST_F(WindowSettings, HyphenationSettingsRunThePassAgainAndAreKept) {
    softhyph::HyphenationSettings settings;
    {
        const auto window = MakeWindow();
        EXPECT_TRUE(window->HyphenationSettings() == softhyph::HyphenationSettings());
        PutOnClipboard({{"text/plain", "Абажур и книгами"}});
        window->N1Click();
        settings.minBefore = 4;
        settings.capitals = softhyph::WordsInCapitals::Hyphenate;
        settings.leaveCapitalized = true;
        window->SetHyphenationSettings(settings);
        EXPECT_THAT(OutputText(*window), ElementsAre("Абажур и книга·ми "));
        EXPECT_EQ(window->Status->toolTip().toStdString(), "3 word(s) · 1 hyphenated · 0 unknown");
        EXPECT_TRUE(window->Rx2->isReadOnly());
    }
    const auto window = MakeWindow();
    EXPECT_TRUE(window->HyphenationSettings() == settings);
    HyphenationDialog dialog(window->HyphenationSettings());
    EXPECT_EQ(dialog.MinBefore->value(), 4);
    EXPECT_EQ(dialog.MinAfter->value(), 0);
    EXPECT_FALSE(dialog.HyphenateCapitalized->isChecked());
    dialog.MinAfter->setValue(3);
    dialog.Capitals->setCurrentIndex(1);
    dialog.HyphenateCapitalized->setChecked(true);
    softhyph::HyphenationSettings shown = settings;
    shown.minAfter = 3;
    shown.capitals = softhyph::WordsInCapitals::Leave;
    shown.leaveCapitalized = false;
    EXPECT_TRUE(dialog.Settings() == shown);
}

TEST_F(Window, PastesRtfWithItsStyles) {
    PutOnClipboard(
        {{"text/rtf",
          R"({\rtf1\ansi\ansicpg1251 {\b \'c0\'e1\'e0\'e6\'f3\'f0} \'e8 {\i \'ea\'ed\'e8\'e3\'e0\'ec\'e8}\par})"},
         {"text/plain", "Абажур и книгами"}});
    window.N1Click();
    const auto output = window.Rx2Editor().Snapshot();
    ASSERT_EQ(output.size(), 1u);
    // Each character its own style: the spaces after Абажур are plain; the one added after
    // книгами keeps its italic.
    EXPECT_THAT(RunsOf(output[0]),
                ElementsAre(Pair("Аба·жур", "b"), Pair(" и ", ""), Pair("кни·га·ми ", "i")));
    EXPECT_TRUE(window.Rx2->isReadOnly());
    EXPECT_TRUE(errors.empty());
}

TEST_F(Window, StartsWithTheFocusInTheView) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), window.Rx2);
    // Ctrl+V at once pastes the passage, not into the file name box.
    PutOnClipboard({{"text/plain", "Абажур"}});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_THAT(OutputText(), ElementsAre("Аба·жур "));
    EXPECT_EQ(window.FilenameEdit1->Text().toStdString(), "");
    EXPECT_TRUE(errors.empty());
    // Tab goes on to the box.
    QTest::keyClick(window.Rx2, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(window.FilenameEdit1->LineEdit()));
}

TEST_F(Window, PastesHtmlWithItsStyles) {
    PutOnClipboard(
        {{"text/html",
          "<p><span style='font-weight:600'>Абажур</span> и <u>книгами</u></p><p><s>мир</s></p>"}});
    window.N1Click();
    const auto output = window.Rx2Editor().Snapshot();
    ASSERT_EQ(output.size(), 2u);
    // The underline and the strikeout end where the source's do, before the added space.
    EXPECT_THAT(RunsOf(output[0]), ElementsAre(Pair("Аба·жур", "b"), Pair(" и ", ""),
                                               Pair("кни·га·ми", "u"), Pair(" ", "")));
    EXPECT_THAT(RunsOf(output[1]), ElementsAre(Pair("мир", "s"), Pair(" ", "")));
}

TEST_F(Window, PastesTheHtmlTagsForStrikeoutAndInsertion) {
    // The added space takes no underline or strikeout, and keeps the bold.
    struct Case {
        const char* name;
        const char* html;
        softhyph::support::ShownRuns runs;
    };
    for (const Case& c :
         {Case{"StrikeFromLibreOffice", "<p><strike>мир</strike></p>", {{"мир", "s"}, {" ", ""}}},
          Case{"Del", "<p><del datetime='2024-01-01'>мир</del></p>", {{"мир", "s"}, {" ", ""}}},
          Case{"Ins", "<p><INS>мир</INS></p>", {{"мир", "u"}, {" ", ""}}},
          Case{"NestedInBold", "<p><b><strike>мир</strike></b></p>", {{"мир", "bs"}, {" ", "b"}}},
          Case{"OnlyTheWholeTagName", "<p><details>мир</details></p>", {{"мир ", ""}}}}) {
        SCOPED_TRACE(c.name);
        PutOnClipboard({{"text/html", c.html}});
        window.N1Click();
        const auto output = window.Rx2Editor().Snapshot();
        ASSERT_EQ(output.size(), 1u);
        EXPECT_EQ(RunsOf(output[0]), c.runs);
    }
}

TEST_F(Window, PastesPlainText) {
    PutOnClipboard({{"text/plain", "Абажур\nи книгами"}});
    window.N1Click();
    EXPECT_THAT(OutputText(), ElementsAre("Аба·жур ", "и кни·га·ми "));
}

TEST_F(Window, PastesAnEmptyClipboardAsAnEmptyDocument) {
    PutOnClipboard({{"text/plain", "мир"}});
    window.N1Click();
    QApplication::clipboard()->clear();
    window.N1Click();
    EXPECT_TRUE(OutputText().empty());
    EXPECT_TRUE(window.Rx2->isReadOnly());
}

// The documents' lines as UTF-8 with their runs of style and the style at their end.
std::vector<std::pair<std::string, softhyph::support::ShownRuns>> Described(
    const softhyph::StyledDocument& document) {
    std::vector<std::pair<std::string, softhyph::support::ShownRuns>> lines;
    const std::vector<std::string> texts = softhyph::support::Utf8Lines(document);
    for (std::size_t i = 0; i < document.size(); ++i) {
        softhyph::support::ShownRuns runs = RunsOf(document[i]);
        runs.emplace_back("break", softhyph::support::StyleLetters(document[i].breakStyle));
        lines.emplace_back(texts[i], std::move(runs));
    }
    return lines;
}

// What the system clipboard offered a paste is what the paste reads, on another thread, though
// the clipboard has been given something else since: for each kind of clipboard, the copies of
// PasteFormatted and PastePlain, the plain one left out only where it is the formatted one's text.
TEST(SystemClipboard, APasteReadsWhatItTookWhateverTheClipboardHoldsSince) {
    const std::string rtf = R"({\rtf1\ansi\ansicpg1251 {\b \'c0\'e1\'e0}\'e6\'f3\'f0\par})";
    const std::string html = "<p>Аба<b>жур</b></p><p>мир</p>";
    const struct {
        const char* name;
        std::initializer_list<std::pair<const char*, std::string>> formats;
        bool plainOfItsOwn;
    } cases[] = {
        {"RtfAndText", {{"text/rtf", rtf}, {"text/plain", "Абажур"}}, true},
        {"RtfAlone", {{"text/rtf", rtf}}, false},
        {"HtmlAndText", {{"text/html", html}, {"text/plain", "Абажур\nмир"}}, true},
        {"HtmlAlone", {{"text/html", html}}, false},
        {"TextAlone", {{"text/plain", "Абажур\r\nи книгами 😀"}}, false},
        {"Nothing", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutOnClipboard(c.formats);
        const softhyph::SystemClipboard clipboard;
        const auto formatted = Described(clipboard.PasteFormatted());
        const auto plain = Described(clipboard.PastePlain());
        const softhyph::Clipboard::PasteReading read = clipboard.TakePaste();
        PutOnClipboard({{"text/plain", "мир"}});  // the mime data taken from is gone
        softhyph::PastedCopies copies;
        std::thread([&] { copies = read(); }).join();
        EXPECT_EQ(Described(copies.formatted), formatted);
        ASSERT_EQ(copies.plain.has_value(), c.plainOfItsOwn);
        softhyph::StyledDocument ownText;
        for (const softhyph::StyledLine& line : copies.formatted)
            ownText.push_back(softhyph::StyledLine::Plain(line.text, line.foreign));
        EXPECT_EQ(Described(copies.plain ? *copies.plain : ownText), plain);
    }
}

// Work run aside: the wait's hook turns on the caller's thread while it runs, and whatever leaves
// the call, the work has ended first; what the work throws comes out on the caller's thread, and
// what the hook throws (a Cancel) passes on once the work is done.
TEST(RunAside, TurnsTheHookMeanwhileAndEndsTheWorkBeforeAnythingLeaves) {
    const struct {
        const char* name;
        bool workThrows;
        bool hookThrows;
        const char* thrown;  // what comes out; empty: nothing
    } cases[] = {
        {"Done", false, false, ""},
        {"WorkFails", true, false, "the work failed"},
        {"Cancelled", false, true, "Cancelled."},
        {"CancelledAsItFails", true, true, "Cancelled."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> ticks = 0;
        std::atomic<bool> ended = false;
        const softhyph::WaitHook hook([&] {
            ++ticks;
            if (c.hookThrows)
                throw softhyph::Cancelled();
        });
        std::string thrown;
        try {
            RunAside([&] {
                // The work lasts until the hook has turned, ten seconds at most.
                for (int i = 0; i < 1000 && ticks == 0; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                ended = true;
                if (c.workThrows)
                    throw softhyph::Error("the work failed");
            });
        } catch (const std::exception& e) {
            thrown = e.what();
            EXPECT_TRUE(ended) << "the work ends before its caller goes on";
        }
        EXPECT_TRUE(ended);
        EXPECT_GT(ticks, 0);
        EXPECT_EQ(thrown, c.thrown);
    }
}

// The window's clipboard in a test, whose paste is read only once the window's thread has turned
// its event loop (a call queued there when the paste was taken has run), and which can fail there.
class ClipboardReadAside final : public softhyph::Clipboard {
  public:
    void SetContent(const softhyph::ClipboardContent& content) override {
        memory.SetContent(content);
    }
    softhyph::StyledDocument PasteFormatted() const override { return memory.PasteFormatted(); }
    softhyph::StyledDocument PastePlain() const override { return memory.PastePlain(); }
    void Empty() override { memory.Empty(); }
    PasteReading TakePaste() const override {
        const PasteReading read = memory.TakePaste();
        turned_ = false;
        QMetaObject::invokeMethod(
            qApp,
            [this] {
                whileReading();
                turned_ = true;
            },
            Qt::QueuedConnection);
        return [this, read] {
            for (int i = 0; i < 1000 && !turned_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            readWhileTurning = turned_.load();
            if (fails)
                throw softhyph::Error("The clipboard cannot be read.");
            return read();
        };
    }

    softhyph::MemoryClipboard memory;
    std::function<void()> whileReading = [] {};  // on the window's thread, during the reading
    bool fails = false;
    mutable std::atomic<bool> readWhileTurning = false;

  private:
    mutable std::atomic<bool> turned_ = false;
};

// A paste is read into R1 and R2 aside while the window turns its event loop (it repaints):
// a copy put on the clipboard meanwhile changes nothing of it, and a reading that fails there
// leaves the document shown as it was, with the failure told.
TEST(WindowPaste, IsReadAsideWhileTheWindowRepaintsAndFailsAsAnyIntake) {
    auto owned = std::make_unique<ClipboardReadAside>();
    ClipboardReadAside& clipboard = *owned;
    std::vector<std::string> errors;
    WindowServices services;
    services.dictionary = Words();
    services.clipboard = std::move(owned);
    services.reportError = [&](const QString& message) { errors.push_back(message.toStdString()); };
    TForm1 window(std::move(services));
    window.show();
    const auto output = [&] { return softhyph::support::TextOf(window.Rx2Editor().Snapshot()); };

    clipboard.memory.SetContent({"", "Абажур\nи книгами"});
    clipboard.whileReading = [&] { clipboard.memory.SetContent({"", "мир"}); };
    window.N1Click();
    EXPECT_TRUE(clipboard.readWhileTurning);
    EXPECT_THAT(output(), ElementsAre("Аба·жур ", "и кни·га·ми "));
    EXPECT_TRUE(window.Rx2->isReadOnly());

    clipboard.fails = true;
    clipboard.whileReading = [] {};
    window.N1->trigger();
    EXPECT_TRUE(clipboard.readWhileTurning);
    EXPECT_THAT(errors, ElementsAre("The clipboard cannot be read."));
    EXPECT_THAT(output(), ElementsAre("Аба·жур ", "и кни·га·ми "));
    EXPECT_TRUE(window.Rx2->isReadOnly());
    EXPECT_FALSE(window.UndoIntake->isEnabled());
}

TEST_F(Window, CtrlVWithOrWithoutShiftAndAltRunsThePaste) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool runs;
    };
    for (const Case& c :
         {Case{Qt::Key_V, Qt::ControlModifier, true},
          Case{Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, true},
          Case{Qt::Key_V, Qt::ControlModifier | Qt::AltModifier, true},
          Case{Qt::Key_V, Qt::NoModifier, false}, Case{Qt::Key_Insert, Qt::ShiftModifier, false}}) {
        PutOnClipboard({{"text/plain", "мир"}});
        window.Rx2Editor().Clear();
        QTest::keyClick(window.Rx2, c.key, c.modifiers);
        EXPECT_EQ(OutputText().size(), c.runs ? 1u : 0u) << c.key << " " << c.modifiers.toInt();
    }
}

// Ctrl+wheel zooms the view at once, a screenful laid out anew: the text and its copy stay.
TEST_F(Window, CtrlWheelZoomsTheView) {
    PutOnClipboard({{"text/plain", "Абажур\nи книгами"}});
    window.N1Click();
    const qreal before = window.Rx2->document()->defaultFont().pointSizeF();
    const auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(20, 20), window.Rx2->viewport()->mapToGlobal(QPointF(20, 20)),
                          QPoint(), QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(window.Rx2->viewport(), &event);
    };
    wheel(120);
    EXPECT_GT(window.Rx2->document()->defaultFont().pointSizeF(), before);
    EXPECT_THAT(OutputText(), ElementsAre("Аба·жур ", "и кни·га·ми "));
    wheel(-120);
    EXPECT_EQ(window.Rx2->document()->defaultFont().pointSizeF(), before);
}

TEST_F(Window, TypingChangesNothing) {
    PutOnClipboard({{"text/plain", "мир"}});
    window.N1Click();
    QTest::keyClicks(window.Rx2, "abc");
    QTest::keyClick(window.Rx2, Qt::Key_Backspace);
    QTest::keyClick(window.Rx2, Qt::Key_Delete);
    EXPECT_THAT(OutputText(), ElementsAre("мир "));
}

// Where the view is writable (after a paste whose pass failed), what the user types there is
// copied with the rest, and positions and the selection count it.
TEST_F(Window, TheViewFollowsWhatTheUserTypesIntoIt) {
    struct Case {
        const char* name;
        const char* pasted;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> moves;  // before the typing
        const char* typed;
        int backspaces;  // after the typing
        const char* copied;
    };
    const auto home = std::pair{Qt::Key_Home, Qt::ControlModifier};
    const auto end = std::pair{Qt::Key_End, Qt::ControlModifier};
    const auto right = std::pair{Qt::Key_Right, Qt::NoModifier};
    for (const bool marks : {false, true})
        for (const Case& c : {
                 Case{"BeforeACharacterTheViewCannotHold",
                      "x\u2029y мир",
                      {home},
                      "ab",
                      0,
                      "abx\u2029y мир "},
                 Case{"AfterACharacterBeyondUFFFF",
                      "x\U0001F600y мир",
                      {home, right, right},
                      "ab",
                      0,
                      "x\U0001F600aby мир "},
                 Case{"ACharacterBeyondUFFFFTypedAndRemoved",
                      "мир",
                      {home},
                      "\U0001F600\U0001F600",
                      1,
                      "\U0001F600мир "},
                 Case{"DeletingACharacterBeyondUFFFF",
                      "x\U0001F600y",
                      {home, right, right},
                      "",
                      1,
                      "xy "},
                 Case{"ALineBreakTyped",
                      "мир мир",
                      {home, right, right, right},
                      "\n",
                      0,
                      "мир\n мир "},
                 Case{"AfterTheLastLineBreak", "мир", {end}, "ab", 0, "мир \nab"},
                 Case{"BeforeASoftHyphen",
                      "книгами x\u2029y",
                      {home, right, right},
                      "ab",
                      0,
                      "кнabи\u00ADга\u00ADми x\u2029y "},
             }) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(marks ? "soft hyphens shown" : "soft hyphens hidden");
            window.Rx2Editor().ShowMarks(marks);
            PutOnClipboard({{"text/plain", c.pasted}});
            window.N1Click();
            window.Rx2Editor().SetReadOnly(false);
            for (const auto& [key, modifiers] : c.moves)
                QTest::keyClick(window.Rx2, key, modifiers);
            for (const char32_t ch : QString::fromUtf8(c.typed).toUcs4()) {
                if (ch == U'\n')
                    QTest::keyClick(window.Rx2, Qt::Key_Return);
                else
                    TypeCharacter(window.Rx2, ch);
            }
            for (int i = 0; i < c.backspaces; ++i)
                QTest::keyClick(window.Rx2, Qt::Key_Backspace);
            window.N3Click();
            const QString copied = QString::fromUtf8(c.copied);
            // The whole text: what is copied, and the last line's break unless the user typed after
            // it.
            const auto length = copied.toUcs4().size() + (copied.endsWith(u' ') ? 1 : 0);
            EXPECT_EQ(window.Rx2Editor().TextLength(), length);
            EXPECT_EQ(window.Rx2Editor().Selection().length, length);
            window.N2Click();
            EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.copied);
        }
}

TEST_F(Window, TheMenuHoldsItsThreeCommandsThenTheOptionsAfterASeparator) {
    const QList<QAction*> items = window.Mn1->actions();
    ASSERT_EQ(items.size(), 17);
    // In the source language here, English; in Russian under a Russian locale (the Russian test).
    struct Item {
        QAction* action;
        const char* text;
        QKeySequence shortcut;
        bool checkable;
    };
    const std::vector<Item> expected = {
        {window.N1, "Paste", {}, false},
        {window.N2, "Copy", {}, false},
        {window.N3, "Select all", {}, false},
        {window.RemoveSoftHyphens, "Remove soft hyphens", {}, false},
        {nullptr, "", {}, false},
        {window.Open, "Open…", QKeySequence(Qt::CTRL | Qt::Key_O), false},
        {window.Recent->menuAction(), "Recent files", {}, false},
        {window.SaveAs, "Save as…", QKeySequence(Qt::CTRL | Qt::Key_S), false},
        {nullptr, "", {}, false},
        {window.UndoIntake, "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), false},
        {window.RedoIntake, "Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), false},
        {nullptr, "", {}, false},
        {window.ShowSoftHyphens, "Show soft hyphens", QKeySequence(Qt::CTRL | Qt::Key_H), true},
        {window.HyphenateUnknownWords, "Hyphenate unknown words", {}, true},
        {window.HyphenationOptions, "Hyphenation settings…", {}, false},
        {nullptr, "", {}, false},
        {window.About, "About", {}, false},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const Item& item = expected[i];
        if (item.action == nullptr) {
            EXPECT_TRUE(items[i]->isSeparator());
            continue;
        }
        EXPECT_EQ(items[i], item.action);
        EXPECT_EQ(item.action->text().toStdString(), item.text);
        EXPECT_EQ(item.action->shortcut(), item.shortcut);
        EXPECT_EQ(item.action->isCheckable(), item.checkable);
    }
    PutOnClipboard({{"text/plain", "Абажур и мир"}});
    window.N1->trigger();
    EXPECT_THAT(OutputText(), ElementsAre("Аба·жур и мир "));
    window.N3->trigger();
    window.N2->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Аба\u00ADжур и мир ");
}

// Ctrl+Z and Ctrl+Shift+Z in the view go one paste back and forth: the view with its styles and
// marks, the figures, and the sources the pass reads, so that the option runs on what is shown.
TEST_F(Window, UndoAndRedoFromTheKeyboardGoBackAndForthOneDocument) {
    PutOnClipboard(
        {{"text/rtf",
          R"({\rtf1\ansi\ansicpg1251 {\b \'c0\'e1\'e0\'e6\'f3\'f0} \'e8 \'ca\'ed\'e8\'e3\'e0\'ec\'e8\par})"}});
    window.N1Click();
    const auto first = RunsOf(window.Rx2Editor().Snapshot()[0]);
    ASSERT_THAT(first, ElementsAre(Pair("Аба·жур", "b"), Pair(" и Кни·га·ми ", "")));
    const std::string firstFigures = window.Status->toolTip().toStdString();
    PutOnClipboard({{"text/plain", "мир"}});
    window.N1Click();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Step {
        const char* name;
        QKeyCombination key;
        std::vector<std::string> shown;
    };
    for (const Step& step : {
             Step{"Undo", Qt::CTRL | Qt::Key_Z, {"Аба·жур и Кни·га·ми "}},
             Step{"UndoAgainDoesNothing", Qt::CTRL | Qt::Key_Z, {"Аба·жур и Кни·га·ми "}},
             Step{"Redo", Qt::CTRL | Qt::SHIFT | Qt::Key_Z, {"мир "}},
             Step{"RedoAgainDoesNothing", Qt::CTRL | Qt::SHIFT | Qt::Key_Z, {"мир "}},
             Step{"UndoOnceMore", Qt::CTRL | Qt::Key_Z, {"Аба·жур и Кни·га·ми "}},
         }) {
        SCOPED_TRACE(step.name);
        QTest::keyClick(window.Rx2, step.key.key(), step.key.keyboardModifiers());
        EXPECT_EQ(OutputText(), step.shown);
        EXPECT_TRUE(window.Rx2->isReadOnly());
    }
    EXPECT_EQ(RunsOf(window.Rx2Editor().Snapshot()[0]), first);
    EXPECT_EQ(window.Status->toolTip().toStdString(), firstFigures);
    // The option runs the pass on the document brought back (and is put back as it was, since
    // the window keeps it in the settings).
    window.HyphenateUnknownWords->trigger();
    window.HyphenateUnknownWords->trigger();
    EXPECT_EQ(RunsOf(window.Rx2Editor().Snapshot()[0]), first);
    EXPECT_TRUE(errors.empty());
}

TEST_F(Window, OpensTheMenuOnARightReleaseAndChoosesOnlyWithTheLeftButton) {
    PutOnClipboard({{"text/plain", "мир"}});
    const QPoint inside(40, 40);
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton}) {
        QTest::mouseRelease(window.Rx2->viewport(), button, {}, inside);
        EXPECT_FALSE(window.Mn1->isVisible()) << button;
    }
    QTest::mouseRelease(window.Rx2->viewport(), Qt::RightButton, {}, inside);
    ASSERT_TRUE(window.Mn1->isVisible());
    const QPoint onPaste = window.Mn1->actionGeometry(window.N1).center();
    QTest::mouseRelease(window.Mn1, Qt::RightButton, {}, onPaste);
    EXPECT_TRUE(OutputText().empty()) << "the right button chose an item";
    QTest::mouseClick(window.Mn1, Qt::LeftButton, {}, onPaste);
    EXPECT_THAT(OutputText(), ElementsAre("мир "));
    EXPECT_FALSE(window.Mn1->isVisible());
}

TEST_F(Window, SelectAllThenCopyTakesTheWholeResult) {
    PutOnClipboard(
        {{"text/rtf",
          R"({\rtf1\ansi\ansicpg1251 \'ec\'e8\'f0 {\b \'ea\'ed\'e8\'e3\'e0\'ec\'e8}\par \'ec\'e8\'f0\par})"}});
    window.N1Click();
    window.N3Click();
    window.N2Click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "мир кни\u00ADга\u00ADми \nмир ");
}

TEST_F(Window, TheMenuKeyOpensTheMenuAtTheViewsCorner) {
    // Away from the screen's edge, where a menu would be moved to fit.
    window.move(0, 0);
    QApplication::processEvents();
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Menu, Qt::NoModifier}, {Qt::Key_F10, Qt::ShiftModifier}}) {
        QTest::keyClick(window.Rx2, key, modifiers);
        ASSERT_TRUE(window.Mn1->isVisible());
        EXPECT_EQ(window.Mn1->pos(), window.Rx2->viewport()->mapToGlobal(QPoint(0, 0)));
        window.Mn1->hide();
    }
}

TEST_F(Window, CopiesTheSelectionAndOnlyItInThreeFormats) {
    PutOnClipboard(
        {{"text/rtf",
          R"({\rtf1\ansi\ansicpg1251 \'ec\'e8\'f0 {\b \'ea\'ed\'e8\'e3\'e0\'ec\'e8} \'ec\'e8\'f0\par})"}});
    window.N1Click();
    // Select "кни·га·ми" (positions 4 to 13) as a user would.
    QTextCursor cursor(window.Rx2->document());
    cursor.setPosition(4);
    cursor.setPosition(13, QTextCursor::KeepAnchor);
    window.Rx2->setTextCursor(cursor);
    window.N2Click();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text().toStdString(), "кни\u00ADга\u00ADми");
    const std::string rtf = copied->data("text/rtf").toStdString();
    EXPECT_NE(rtf.find("\\'ea\\'ed\\'e8\\-\\'e3\\'e0\\-\\'ec\\'e8"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\b"), std::string::npos);
    EXPECT_EQ(rtf.find("\\'ec\\'e8\\'f0"), std::string::npos) << "only the selection";
    EXPECT_NE(copied->html().toStdString().find("<b>кни&shy;га&shy;ми</b>"), std::string::npos)
        << copied->html().toStdString();
}

TEST_F(Window, CopiesFromTheKeyboardWhatTheMenuCopies) {
    PutOnClipboard(
        {{"text/rtf",
          R"({\rtf1\ansi\ansicpg1251 \'ec\'e8\'f0 {\b \'ea\'ed\'e8\'e3\'e0\'ec\'e8}\par})"}});
    window.N1Click();
    window.N3Click();
    window.N2Click();
    std::map<std::string, QByteArray> byMenu;
    for (const QString& format : QApplication::clipboard()->mimeData()->formats())
        byMenu[format.toStdString()] = QApplication::clipboard()->mimeData()->data(format);
    ASSERT_TRUE(byMenu.contains("text/rtf"));

    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_C, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ControlModifier}}) {
        SCOPED_TRACE(key);
        QApplication::clipboard()->clear();
        QTest::keyClick(window.Rx2, key, modifiers);
        const QMimeData* copied = QApplication::clipboard()->mimeData();
        ASSERT_NE(copied, nullptr);
        std::map<std::string, QByteArray> byKey;
        for (const QString& format : copied->formats())
            byKey[format.toStdString()] = copied->data(format);
        EXPECT_EQ(byKey, byMenu);
    }
}

// The window on a clipboard of the test's own: paste-and-run reads it and every copy to the
// clipboard writes it, in the three formats, while the system clipboard is left alone.
class WindowOnItsOwnClipboard : public ::testing::Test {
  protected:
    WindowOnItsOwnClipboard() { window.show(); }

    WindowServices Services() {
        WindowServices services;
        services.dictionary = Words();
        auto memory = std::make_unique<softhyph::MemoryClipboard>();
        clipboard = memory.get();
        services.clipboard = std::move(memory);
        services.reportError = [](const QString& message) {
            ADD_FAILURE() << message.toStdString();
        };
        return services;
    }

    softhyph::MemoryClipboard* clipboard = nullptr;  // the window's
    TForm1 window{Services()};
};

TEST_F(WindowOnItsOwnClipboard, SeesEveryCopyOfTheSelectionInTheThreeFormats) {
    struct Case {
        const char* name;
        std::function<void(TForm1&)> copy;
        bool writable;     // as a failed intake leaves the view
        const char* left;  // the view's text after the copy
    };
    const auto keys = [](Qt::Key key) {
        return [key](TForm1& window) { QTest::keyClick(window.Rx2, key, Qt::ControlModifier); };
    };
    for (const Case& c : {
             Case{"TheMenusCopy", [](TForm1& window) { window.N2->trigger(); }, false,
                  "мир кни·га·ми мир "},
             Case{"CtrlC", keys(Qt::Key_C), false, "мир кни·га·ми мир "},
             Case{"CtrlInsert", keys(Qt::Key_Insert), false, "мир кни·га·ми мир "},
             Case{"CtrlXInAWritableView", keys(Qt::Key_X), true, "мир  мир "},
         }) {
        SCOPED_TRACE(c.name);
        clipboard->SetContent(
            {R"({\rtf1\ansi\ansicpg1251 \'ec\'e8\'f0 {\b \'ea\'ed\'e8\'e3\'e0\'ec\'e8} \'ec\'e8\'f0\par})",
             ""});
        window.N1Click();
        window.Rx2Editor().SetReadOnly(!c.writable);
        QApplication::clipboard()->setText("what the user had copied");
        // "кни·га·ми", positions 4 to 13, selected as a user would.
        QTextCursor cursor(window.Rx2->document());
        cursor.setPosition(4);
        cursor.setPosition(13, QTextCursor::KeepAnchor);
        window.Rx2->setTextCursor(cursor);
        clipboard->Empty();

        c.copy(window);
        ASSERT_FALSE(clipboard->IsEmpty());
        const softhyph::ClipboardContent& copied = *clipboard->Content();
        EXPECT_EQ(copied.text, "кни\u00ADга\u00ADми");
        EXPECT_THAT(copied.rtf, HasSubstr("\\b"));
        EXPECT_THAT(copied.rtf, HasSubstr("\\'ea\\'ed\\'e8\\-\\'e3\\'e0\\-\\'ec\\'e8"));
        EXPECT_THAT(copied.rtf, Not(HasSubstr("\\'ec\\'e8\\'f0"))) << "only the selection";
        EXPECT_THAT(copied.html, HasSubstr("<b>кни&shy;га&shy;ми</b>"));
        EXPECT_THAT(copied.html, Not(HasSubstr("мир"))) << "only the selection";
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "what the user had copied");
        EXPECT_THAT(softhyph::support::TextOf(window.Rx2Editor().Snapshot()), ElementsAre(c.left));
    }
}

// The pass selects each stretch it styles; none of that stays. A copy right after a pass, with
// nothing selected, takes the whole result (never the last styled stretch), and the strip says so.
TEST_F(WindowOnItsOwnClipboard, ACopyWithNothingSelectedTakesTheWholeResult) {
    struct Case {
        const char* name;
        std::function<void(TForm1&)> pass;
        std::function<void(TForm1&)> copy;
    };
    const auto paste = [](TForm1& window) { window.N1Click(); };
    const auto keys = [](Qt::Key key) {
        return [key](TForm1& window) { QTest::keyClick(window.Rx2, key, Qt::ControlModifier); };
    };
    const auto menu = [](TForm1& window) { window.N2->trigger(); };
    for (const Case& c : {
             Case{"PasteThenTheMenusCopy", paste, menu},
             Case{"PasteThenCtrlC", paste, keys(Qt::Key_C)},
             Case{"PasteThenCtrlInsert", paste, keys(Qt::Key_Insert)},
             Case{"ThePassRunAgainForUnknownWords",
                  [](TForm1& window) {
                      window.N1Click();
                      window.HyphenateUnknownWords->trigger();
                      window.HyphenateUnknownWords->trigger();
                  },
                  keys(Qt::Key_C)},
         }) {
        SCOPED_TRACE(c.name);
        // The last word bold: the pass's last styled stretch.
        clipboard->SetContent(
            {R"({\rtf1\ansi\ansicpg1251 \'ec\'e8\'f0 \'ea\'ed\'e8\'e3\'e0\'ec\'e8 {\b \'ec\'e8\'f0}\par})",
             ""});
        c.pass(window);
        EXPECT_EQ(window.Rx2Editor().Selection(), (softhyph::QtOutputEditor::Range{0, 0}));
        EXPECT_FALSE(window.Rx2->textCursor().hasSelection());
        EXPECT_EQ(window.Rx2->textCursor().position(), 0);
        clipboard->Empty();

        c.copy(window);
        ASSERT_FALSE(clipboard->IsEmpty());
        const softhyph::ClipboardContent whole = *clipboard->Content();
        EXPECT_EQ(whole.text, "мир кни\u00ADга\u00ADми мир ");
        EXPECT_EQ(window.Status->text().toStdString(), "Copied: the whole text");
        // As "Выделить всё" and "Копировать" copy it.
        window.N3Click();
        window.N2Click();
        EXPECT_EQ(clipboard->Content()->rtf, whole.rtf);
        EXPECT_EQ(clipboard->Content()->text, whole.text);
        EXPECT_EQ(clipboard->Content()->html, whole.html);
        EXPECT_EQ(window.Status->text().toStdString(), "Copied: the whole text");
    }
}

TEST_F(WindowOnItsOwnClipboard, CopiesNothingFromAnEmptyViewAndCutsNothingWithoutASelection) {
    clipboard->SetContent({"", ""});
    window.N1Click();
    clipboard->SetContent({"", "what the user had copied"});
    window.N2Click();
    EXPECT_EQ(clipboard->Content()->text, "what the user had copied");
    EXPECT_EQ(window.Status->toolTip().toStdString(), "0 word(s) · 0 hyphenated · 0 unknown");

    clipboard->SetContent({"", "мир"});
    window.N1Click();
    window.Rx2Editor().SetReadOnly(false);
    clipboard->SetContent({"", "what the user had copied"});
    QTest::keyClick(window.Rx2, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(clipboard->Content()->text, "what the user had copied");
    EXPECT_THAT(softhyph::support::TextOf(window.Rx2Editor().Snapshot()), ElementsAre("мир "));
}

TEST_F(WindowOnItsOwnClipboard, TheXSelectionCarriesWhatTheClipboardIsGiven) {
    clipboard->SetContent({"", "Абажур и книгами"});
    window.N1Click();
    window.N3Click();
    window.N2Click();
    ASSERT_FALSE(clipboard->IsEmpty());
    const auto* view = qobject_cast<const OutputView*>(window.Rx2);
    ASSERT_NE(view, nullptr);
    const std::unique_ptr<QMimeData> selection(view->createMimeDataFromSelection());
    EXPECT_EQ(FormatsOf(selection.get()),
              FormatsOf(softhyph::MimeDataOf(*clipboard->Content()).get()));
    EXPECT_EQ(selection->text().toStdString(), "Аба\u00ADжур и кни\u00ADга\u00ADми ");
}

// A selection's mime data, written a run of lines at a time, is byte for byte that of its copy:
// nothing, a line with styles, a soft hyphen and a character beyond the code page, and a
// document of many runs whose styles go on across their edges.
TEST(MimeDataOfASelection, IsThatOfItsCopyFormatByFormat) {
    const softhyph::Cp1251Text foreign = softhyph::EncodeCp1251("Аба\u00ADжур 😀 «x»");
    softhyph::StyledLine styled{
        foreign.bytes, {}, softhyph::TFontStyles{softhyph::fsItalic}, foreign.foreign};
    for (std::size_t i = 0; i < styled.text.size(); ++i)
        styled.styles.push_back(softhyph::TFontStyles::FromBits(static_cast<std::uint8_t>(i % 16)));
    softhyph::StyledDocument many;
    for (int i = 0; i < 10000; ++i) {
        softhyph::StyledLine line = i % 3 == 0 ? styled : softhyph::StyledLine::Plain("line");
        if (i % 7 == 0)
            line = {};
        many.push_back(std::move(line));
    }
    const struct {
        const char* name;
        softhyph::StyledDocument selection;
    } cases[] = {{"Nothing", {}}, {"OneStyledLine", {styled}}, {"ManyRuns", many}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto inRuns = FormatsOf(softhyph::MimeDataOf(c.selection).get());
        EXPECT_EQ(inRuns, FormatsOf(softhyph::MimeDataOf(softhyph::CopyOf(c.selection)).get()));
        const softhyph::ClipboardContent copy = softhyph::CopyOf(c.selection);
        EXPECT_EQ(inRuns.at("text/plain").toStdString(), copy.text);
        EXPECT_EQ(inRuns.at("text/html").toStdString(), copy.html);
        EXPECT_EQ(inRuns.at("text/rtf").toStdString(), copy.rtf);
    }
}

// The X selection (what a middle click pastes) and Ctrl+X in a writable view carry what
// "Копировать" gives, with the soft hyphens shown in the view as "·" or not.
TEST_F(WindowSettings, TheXSelectionAndCtrlXCarryWhatCopyGives) {
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "soft hyphens shown" : "soft hyphens hidden");
        const auto window = MakeWindow();
        window->ShowSoftHyphens->setChecked(shown);
        PutOnClipboard(
            {{"text/rtf",
              R"({\rtf1\ansi\ansicpg1251 \'ec\'e8\'f0 {\b \'ea\'ed\'e8\'e3\'e0\'ec\'e8} \'ec\'e8\'f0\par})"}});
        window->N1Click();
        // "кни·га·ми", positions 4 to 13, selected as a user would.
        QTextCursor cursor(window->Rx2->document());
        cursor.setPosition(4);
        cursor.setPosition(13, QTextCursor::KeepAnchor);
        window->Rx2->setTextCursor(cursor);
        window->N2Click();
        const auto byMenu = Copied();
        ASSERT_EQ(QApplication::clipboard()->text().toStdString(), "кни\u00ADга\u00ADми");
        ASSERT_TRUE(byMenu.contains("text/rtf"));

        const auto* view = qobject_cast<const OutputView*>(window->Rx2);
        ASSERT_NE(view, nullptr);
        const std::unique_ptr<QMimeData> selection(view->createMimeDataFromSelection());
        EXPECT_EQ(FormatsOf(selection.get()), byMenu) << "the X selection";
        if (QApplication::clipboard()->supportsSelection()) {
            window->Rx2->selectAll();
            window->Rx2->setTextCursor(cursor);
            QTest::mouseRelease(window->Rx2->viewport(), Qt::LeftButton);
            EXPECT_EQ(FormatsOf(QApplication::clipboard()->mimeData(QClipboard::Selection)),
                      byMenu);
        }

        // Writable, as a failed intake leaves the view: Ctrl+X copies as the menu does, then
        // takes the selection away.
        window->Rx2Editor().SetReadOnly(false);
        QApplication::clipboard()->clear();
        QTest::keyClick(window->Rx2, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(Copied(), byMenu) << "Ctrl+X";
        EXPECT_THAT(softhyph::support::TextOf(window->Rx2Editor().Snapshot()),
                    ElementsAre("мир  мир "));
        EXPECT_EQ(window->Rx2Editor().TextLength(), 10);
    }
}

TEST(KeptOnScreen, MovesTheWindowJustEnoughToStandOnTheScreen) {
    struct Case {
        const char* name;
        QRect frame;
        QRect screen;
        QRect kept;
    };
    const QRect designed(690, 99, 337, 561);
    for (const Case& c : {
             Case{"FitsAndStays", designed, {0, 0, 1280, 1024}, designed},
             Case{"TooFarRight", designed, {0, 0, 800, 1024}, {463, 99, 337, 561}},
             Case{"TooFarDown", designed, {0, 0, 1280, 600}, {690, 39, 337, 561}},
             Case{"HalfTheScreenAtScaleTwo", designed, {0, 0, 640, 512}, {303, 0, 337, 512}},
             Case{"ASecondScreenToTheLeft", designed, {-1024, 0, 1024, 768}, {-337, 99, 337, 561}},
             Case{"LeftOfTheScreen", {-50, 10, 300, 200}, {0, 0, 800, 600}, {0, 10, 300, 200}},
             Case{"WiderThanTheScreen", {10, 10, 900, 200}, {0, 0, 800, 600}, {0, 10, 800, 200}},
             Case{"NoScreenKnown", designed, {}, designed},
         }) {
        EXPECT_EQ(KeptOnScreen(c.frame, c.screen), c.kept) << c.name;
    }
}

// Run as well with QT_SCALE_FACTOR=2, where the screen is 640 by 512 and the designed place lies
// beyond it.
TEST(OnScreen, TheWindowOpensWhollyOnTheScreen) {
    WindowServices services;
    services.dictionary = Words();
    TForm1 window(std::move(services));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect screen = window.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window.frameGeometry()))
        << "frame " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
        << window.frameGeometry().width() << "x" << window.frameGeometry().height();
    if (screen.contains(QRect(690, 99, 337, 561))) {
        EXPECT_EQ(window.pos(), QPoint(690, 99));
    }
}

TEST_F(Window, KeepsItsLayoutWhenResized) {
    EXPECT_EQ(window.pos(), QPoint(690, 99));
    for (const QSize size : {QSize(329, 534), QSize(700, 300)}) {
        window.resize(size);
        QApplication::processEvents();
        EXPECT_EQ(window.Panel1->geometry(), QRect(0, 0, size.width(), 25));
        EXPECT_EQ(window.FilenameEdit1->geometry(), QRect(5, 2, 108, 21));
        EXPECT_EQ(window.Rx2->geometry(), QRect(0, 25, size.width(), size.height() - 25));
    }
    EXPECT_EQ(window.FilenameEdit1->Text().toStdString(), "");
}

// The window says what it is and what it shows: its title, icon, the empty box's and the empty
// view's hints, and "О программе".
TEST_F(Window, SaysWhatItIsAndWhatItShows) {
    EXPECT_EQ(window.windowTitle().toStdString(), "softhyph");
    EXPECT_FALSE(window.windowIcon().isNull());
    const QImage icon = window.windowIcon().pixmap(64).toImage();
    EXPECT_EQ(icon.size(), QSize(64, 64));
    EXPECT_EQ(icon.pixelColor(46, 33), QColor(0xd2, 0x45, 0x2b)) << "the red hyphen";
    EXPECT_EQ(window.FilenameEdit1->LineEdit()->placeholderText().toStdString(),
              "File name, or drop a file here");
    EXPECT_EQ(window.Rx2->placeholderText().toStdString(),
              "Paste a text with Ctrl+V, or drop a file here");
    // The title names the file shown; a paste, none.
    struct Case {
        const char* name;
        std::function<void()> intake;
        const char* title;
    };
    const QTemporaryDir folder;
    const QString file = folder.filePath("отчёт.txt");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("мир\n");
    written.close();
    for (const Case& c : {
             Case{"AFile", [&] { window.FilenameEdit1->SetText(file); }, "отчёт.txt — softhyph"},
             Case{"AFailedIntakeKeepsIt",
                  [&] { window.FilenameEdit1->SetText(folder.filePath("missing.txt")); },
                  "отчёт.txt — softhyph"},
             Case{"APaste",
                  [&] {
                      PutOnClipboard({{"text/plain", "мир"}});
                      window.N1Click();
                  },
                  "softhyph"},
             Case{"UndoBringsTheFileBack", [&] { window.UndoIntake->trigger(); },
                  "отчёт.txt — softhyph"},
         }) {
        SCOPED_TRACE(c.name);
        c.intake();
        EXPECT_EQ(window.windowTitle().toStdString(), c.title);
    }
    // Error boxes are the program's too.
    EXPECT_THAT(errors, ElementsAre(HasSubstr("missing.txt")));

    window.About->trigger();
    auto* about = window.findChild<QMessageBox*>("AboutBox");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle().toStdString(), "softhyph");
    const std::string text = about->text().toStdString();
    EXPECT_THAT(text, HasSubstr("softhyph 0."));
    EXPECT_THAT(text, HasSubstr("MIT licence, copyright The softhyph authors"));
    EXPECT_THAT(text, HasSubstr("hunspell-ru"));
    EXPECT_THAT(text, HasSubstr("LPPL"));
    about->close();
}

TEST_F(WindowSettings, TheWindowOpensWhereItWasLeft) {
    {
        const auto window = MakeWindow();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_EQ(window->pos(), QPoint(690, 99)) << "the designed place at first";
        window->resize(500, 400);
        window->move(100, 120);
        QApplication::processEvents();
        window->close();
    }
    const auto window = MakeWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(window->size(), QSize(500, 400));
    EXPECT_EQ(window->pos(), QPoint(100, 120));
}

TEST_F(Window, ShowsAFailingPassInAnErrorBoxAndGoesOn) {
    *dictionary = softhyph::Dictionary();  // no word list at all
    PutOnClipboard({{"text/plain", "мир"}});
    EXPECT_THROW(window.N1Click(), softhyph::Error) << "called directly, the error passes through";
    ASSERT_TRUE(errors.empty());
    QTest::keyClick(window.Rx2, Qt::Key_V, Qt::ControlModifier);
    // ")" comes before the full stop in the code page: no stop is added.
    EXPECT_THAT(errors, ElementsAre("List index out of bounds (0)"));
    *dictionary = std::move(*Words());
    QTest::keyClick(window.Rx2, Qt::Key_V, Qt::ControlModifier);
    EXPECT_THAT(OutputText(), ElementsAre("мир "));
}

TEST(WithFullStop, AddsAStopAfterACharacterBeyondTheStop) {
    EXPECT_EQ(WithFullStop("Ошибка").toStdString(), "Ошибка.");
    EXPECT_EQ(WithFullStop("List index out of bounds (0)").toStdString(),
              "List index out of bounds (0)");
    EXPECT_EQ(WithFullStop("Cannot open file").toStdString(), "Cannot open file.");
    EXPECT_EQ(WithFullStop("Готово.").toStdString(), "Готово.");
    EXPECT_EQ(WithFullStop("Стоп!").toStdString(), "Стоп!");
    EXPECT_EQ(WithFullStop("").toStdString(), "");
}

}  // namespace

namespace {

// The window in Russian, and back to the source texts afterwards.
class Russian : public Window {
  protected:
    Russian() { loaded = InstallTranslations(QLocale(QLocale::Russian, QLocale::Russia)); }
    ~Russian() override { InstallTranslations(QLocale::c()); }
    bool loaded = false;
};

TEST_F(Russian, TheWindowItsMessagesAndQtsOwnDialogsSpeakRussian) {
    ASSERT_TRUE(loaded);
    // The figures, with Russian plurals.
    PutOnClipboard({{"text/plain", "Абажур и книгами Шекспир мир"}});
    window.N1Click();
    EXPECT_EQ(window.Status->toolTip().toStdString(), "5 слов · 2 с переносами · 1 незнакомое");
    PutOnClipboard({{"text/plain", "Абажур и книгами Шекспир Лондон мир"}});
    window.N1Click();
    EXPECT_EQ(window.Status->toolTip().toStdString(), "6 слов · 2 с переносами · 2 незнакомых");
    PutOnClipboard({{"text/plain", "мир"}});
    window.N1Click();
    EXPECT_EQ(window.Status->toolTip().toStdString(), "1 слово · 0 с переносами · 0 незнакомых");
    // A failure from the core, in the strip and in the box.
    window.FilenameEdit1->SetText("/no/such/file.txt");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Не удаётся открыть файл «/no/such/file.txt». ", 0), 0u) << errors[0];
    const QString message = TranslatedMessage(
        QString::fromUtf8("Cannot open file \"/dev/zero\". It is not a regular file"));
    EXPECT_EQ(message.toStdString(), "Не удаётся открыть файл «/dev/zero». Это не обычный файл");
    EXPECT_EQ(TranslatedMessage("Invalid file name - a|b.doc").toStdString(),
              "Недопустимое имя файла - a|b.doc");
    // The box's dialog, and Qt's own texts for its dialogs and menus.
    EXPECT_EQ(window.FilenameEdit1->RequestForBrowse().title.toStdString(), "Обзор");
    EXPECT_EQ(window.FilenameEdit1->RequestForBrowse().labels.front().toStdString(),
              "Все файлы (*.*)");
    EXPECT_NE(QCoreApplication::translate("QLineEdit", "&Paste"), "&Paste");
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Open"), "Open");
    EXPECT_EQ(ConversionProgress::Label("report.docx", 3, ConversionProgress::Work::Converting)
                  .toStdString(),
              "Преобразование «report.docx»… 3 с");
    EXPECT_EQ(ConversionProgress::Label("notes.txt", 3, ConversionProgress::Work::Hyphenating)
                  .toStdString(),
              "Расстановка переносов: «notes.txt»… 3 с");
    // One language: the menu, the hints, the copy's notice and "О программе" too.
    TForm1 russian(Services());
    russian.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&russian));
    std::vector<std::string> menu;
    for (const QAction* item : russian.Mn1->actions()) {
        if (!item->isSeparator())
            menu.push_back(item->text().toStdString());
    }
    EXPECT_THAT(menu,
                ElementsAre("Вставить", "Копировать", "Выделить всё", "Убрать мягкие переносы",
                            "Открыть…", "Недавние файлы", "Сохранить как…", "Отменить", "Повторить",
                            "Показывать переносы", "Переносить незнакомые слова",
                            "Параметры переносов…", "О программе"));
    const HyphenationDialog dialog(softhyph::HyphenationSettings{});
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Параметры переносов");
    EXPECT_EQ(dialog.HyphenateCapitalized->text().toStdString(),
              "Переносить слова с прописной буквы");
    EXPECT_EQ(russian.FilenameEdit1->LineEdit()->placeholderText().toStdString(),
              "Имя файла или перетащите файл сюда");
    EXPECT_EQ(russian.Rx2->placeholderText().toStdString(),
              "Вставьте текст (Ctrl+V) или перетащите сюда файл");
    EXPECT_EQ(russian.FilenameEdit1->RequestForBrowse().labels.back().toStdString(),
              "Документы (*.doc *.docx *.odt *.rtf *.txt *.html *.htm)");
    PutOnClipboard({{"text/plain", "мир"}});
    russian.N1Click();
    russian.N2Click();
    EXPECT_EQ(russian.Status->toolTip().toStdString(), "Скопировано: весь текст");
    // The strip's figures fit its designed width, in two lines.
    PutOnClipboard({{"text/plain", "Абажур и книгами Шекспир Лондон мир"}});
    russian.N1Click();
    EXPECT_EQ(russian.Status->text().toStdString(), "6 слов · 2 с переносами\n2 незнакомых");
}

TEST(Messages, KeepWhatTheyDoNotKnowAndTheSourceTextsWithoutATranslation) {
    EXPECT_EQ(TranslatedMessage("Something else went wrong").toStdString(),
              "Something else went wrong");
    EXPECT_EQ(
        TranslatedMessage("Cannot open file \"a %1 b\". It is not a regular file").toStdString(),
        "Cannot open file \"a %1 b\". It is not a regular file");
    ASSERT_TRUE(InstallTranslations(QLocale(QLocale::Russian)));
    EXPECT_EQ(TranslatedMessage("Cannot open file \"a %1 b\". No such file").toStdString(),
              "Не удаётся открыть файл «a %1 b». No such file");
    InstallTranslations(QLocale::c());
    // The progress dialog says "Converting" only where the office program converts the file.
    const struct {
        const char* route;
        const char* file;
        ConversionProgress::Work work;
        const char* label;
    } progress[] = {
        {"converted", "report.docx", ConversionProgress::Work::Converting,
         "Converting \"report.docx\"… 3 s"},
        {"read", "notes.txt", ConversionProgress::Work::Hyphenating,
         "Hyphenating \"notes.txt\"… 3 s"},
    };
    for (const auto& c : progress)
        EXPECT_EQ(ConversionProgress::Label(c.file, 3, c.work).toStdString(), c.label) << c.route;
}

}  // namespace
