#pragma once

// The main window: the output view Rx2 below the strip Panel1 with the file chooser, the hidden
// editors R1 and R2, the popup menu Mn1, and the commands the window handles itself.
//
// Paste-and-run (Ctrl+V in the view, with or without Shift and Alt, or "Вставить"): Rx2 made
// writable; Rx2, R1 and R2 emptied; the clipboard's rich text into R1 and its plain text into
// R2; the pass; Rx2 read-only again. A large paste keeps the window painting throughout: what the
// clipboard offers is taken at once and read into R1 and R2 on a thread of its own (WorkAside.h),
// and the pass lets the window repaint between its runs; the input waits for its end. After every
// pass nothing is selected and the cursor stands at the start. "Копировать" puts the selection of
// Rx2 on the clipboard as RTF, HTML and plain text, and with nothing selected the whole result,
// which the strip says for a few seconds
// ("Copied: the whole text"); "Выделить всё" selects all of it. The menu opens once per right
// click, on the button's release at the pointer, and from the keyboard (the menu key,
// Shift+F10) at the view's top-left corner; only the left button chooses an item.
//
// Files come in through the chooser FilenameEdit1 (each change of its text) and by a drop onto
// the window (the first dropped file). Word documents, rich-text files and OpenDocument text go
// through the office program behind "Word.Application" (LibreOffice) and a clipboard of the
// window's own, so the user's clipboard stays as it was; every other file is read directly. A
// busy cursor shows while a conversion or a pass runs. A document comes in whole however long,
// up to what the view holds (QtOutputEditor::kTextLimit, about a thousand million characters),
// not cut at a rich-edit control's 16,777,215; a longer one is refused with a message that names
// it, and the editors keep what they had. While LibreOffice converts, and through a long pass of
// a file, the window repaints, and after half a second a modal dialog names the file, says what
// is done to it ("Converting" where the office program converts it, else "Hyphenating") and
// counts the seconds; its Cancel stops LibreOffice with everything it started and removes its
// private folder, leaving the editors as a failed conversion does, with no error box
// (ConversionProgress.h).
//
// A name typed into the box is taken in once the user has paused for half a second
// (kTypingPause), never at each keystroke, and one that does not open is said in red in the strip
// Status, right of the box (the whole message as its tip), not in an error box; an empty name is
// no failure and brings nothing in. Enter in the box, a paste into it and the browse dialog take
// the name in at once, and they and a drop give the error box. While a name of the box is
// converted, the box still takes the keys typed (ConversionProgress.h) and nothing else in the
// window takes input; a change of the name calls that conversion off, and the new name is taken
// in after it as it was given (after a pause when typed). After each pass the strip shows its
// figures: the words looked up, those that got soft hyphens, those the dictionary did not know. The
// browse dialog offers the layout's four entries, then "Документы (...)", and opens in the folder
// last used, kept in the settings.
//
// The window is titled "softhyph", or "report.docx — softhyph" while a file's document is shown;
// its error boxes and the conversion's dialog are titled "softhyph", and it has the program's icon.
// The empty file name box and the empty view each say what they take. The strip shows the figures
// in two lines, which fit its width at the designed size. The window opens where it was left,
// kept in the settings. The menu's last item, "О программе", shows the version and the licences.
// Every text is an English source with its translation, so that the window speaks one language.
//
// After a separator in the menu, the checkable "Показывать переносы" (Ctrl+H as well)
// paints a muted dot at each soft hyphen and a wavy underline under the words the dictionary did
// not know, over the lines in sight (a repaint, on a text of any length); only the look changes,
// and copying gives the soft hyphens as ever. "Убрать мягкие переносы" keeps the window painting
// while it works; the input waits for its end. Beside it, the
// checkable "Переносить незнакомые слова" has the pass break the words the list does not hold as
// well (pass/UnknownWords.h; they stay underlined as unknown), and a change runs the pass again on
// the document shown. "Параметры переносов…" opens a dialog of the settings a typesetter expects
// (the fewest letters before and after a break, words in capitals, words that begin with a
// capital: HyphenationDialog.h), which the pass, the figures and the marks follow, and runs the
// pass again when they change. All of them are kept in the settings.
//
// The view has the focus at start and comes first in the tab order. Ctrl+C and Ctrl+Insert in
// it copy as "Копировать" does, the whole result when nothing is selected; Ctrl+X (where the view
// is writable, before the selection goes), the X selection that a middle click pastes, and a
// drag out of the view copy the selection the same way, and nothing without one. The
// window opens at its designed place, or, where that is off the screen (a small screen, a large
// scale factor), moved just enough to stand wholly on it.
//
// A document the window takes in (a paste, a file chosen, typed or dropped) replaces the one shown
// only once it has come in whole: one that fails, is refused or is cancelled leaves the view, the
// strip and R1 and R2 as they were. "Отменить" (Ctrl+Z) brings back the document before the last
// intake, as it was shown, and "Повторить" (Ctrl+Shift+Z) the last one again; one step each way.
//
// After a separator below "Выделить всё", the files: "Открыть…" (Ctrl+O) opens the browse
// dialog; "Недавние файлы" lists the last ten files taken in, kept in the settings;
// "Сохранить как…" (Ctrl+S) writes the document shown (app/SaveAs.h): a .docx, an .odt or an HTML
// page hyphenated in place, as softhyph-cli writes it, with "Переносить незнакомые слова" as
// checked; any document as RTF, HTML or text from the view. The name proposed is the source's
// with "-hyphenated" before the extension, in its folder (a paste: "hyphenated.rtf" in the folder
// last used, else the home folder). A paste of files copied in a file manager (text/uri-list)
// brings in the first local one as a drop does; the program's first argument comes in as if
// chosen (OpenAtStart).
//
// An error that escapes a handler is shown in an error box with its message (a full stop added
// when its last character comes after the full stop in the code page), and the window goes on
// working.
//
// A stop signal (SIGINT, SIGTERM, SIGHUP; base/Stop.h) shows nothing: a conversion being waited
// for stops as a Cancel stops it, and then the window closes and the event loop ends
// (EndOnStopSignal).

#include <QStringList>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editors/MemoryEditors.h"
#include "inplace/InPlaceRoute.h"
#include "intake/Clipboard.h"
#include "intake/Intake.h"
#include "pass/HyphenationSettings.h"
#include "pass/WordReport.h"

class FilenameEdit;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMimeData;
class QSettings;
class QPlainTextEdit;
class QTimer;

namespace Ui {
class TForm1;
}

namespace softhyph {
class AutomationServer;
class Clipboard;
class Dictionary;
struct IntakeContext;
class QtOutputEditor;
}  // namespace softhyph

// How long a pause in typing a file name lasts before the name is taken in.
inline constexpr std::chrono::milliseconds kTypingPause{500};

// What the save dialog of "Сохранить как…" is opened with, and what the user chose in it.
struct SaveRequest {
    QString title;
    QString name;         // the name proposed, in its folder
    QStringList filters;  // one per format offered, the default first
};
struct SaveChoice {
    QString name;
    int filter = 0;  // the index in SaveRequest::filters of the one selected
};
// Shows the save dialog; nothing when cancelled.
using SaveDialog = std::function<std::optional<SaveChoice>(const SaveRequest&)>;

// What the window works with. Each one left empty is the production one: the built-in word
// list, the system clipboard, LibreOffice behind "Word.Application", an error box. A test gives
// its own:
//
//   WindowServices services;
//   services.dictionary = std::make_unique<softhyph::Dictionary>(smallList);
//   services.reportError = [&](const QString& message) { errors.push_back(message); };
//   TForm1 window(std::move(services));
struct WindowServices {
    // Out of line, where the services' types are complete.
    WindowServices();
    WindowServices(WindowServices&&) noexcept;
    WindowServices& operator=(WindowServices&&) noexcept;
    ~WindowServices();

    // Null: the built-in word list, built at the window's creation.
    std::unique_ptr<softhyph::Dictionary> dictionary;
    // Null: the system clipboard. Paste-and-run reads it, and every copy of the output to the
    // clipboard (the menu, Ctrl+C, Ctrl+Insert, Ctrl+X) writes it, by Clipboard::Copy; the X
    // selection and a drag carry the same formats (CopyOf) without it.
    std::unique_ptr<softhyph::Clipboard> clipboard;
    // Makes the office server on the conversation's clipboard, a private one, where conversions
    // leave their copy.
    std::function<std::unique_ptr<softhyph::AutomationServer>(softhyph::Clipboard&)> officeServer;
    // Where error messages go.
    std::function<void(const QString&)> reportError;
    // Where the window keeps its options; null: the user's settings of the program.
    std::unique_ptr<QSettings> settings;
    // How long the user pauses in typing a name before the window takes it in.
    std::chrono::milliseconds typingPause = kTypingPause;
    // How long a file's intake runs before its progress dialog comes up (ConversionProgress.h).
    std::chrono::milliseconds progressDelay = std::chrono::milliseconds(500);
    // The dialog of "Сохранить как…"; null: the system's save dialog.
    SaveDialog saveDialog;
    // A .doc to a .docx and back, when a .doc is saved; null: LibreOffice (ConvertDocument).
    softhyph::DocumentConverter convertDocument;
};

class TForm1 : public QWidget {
    Q_OBJECT

  public:
    explicit TForm1(WindowServices services = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // The window's creation: takes dropped files, then builds the built-in dictionary unless the
    // window was given one. A failure is shown, and the window opens all the same.
    void FormCreate();

    void N1Click();  // paste-and-run
    // Copies the selection; with nothing selected, the whole result, and the strip says so.
    void N2Click();
    void N3Click();  // select all
    void RemoveSoftHyphensClick();
    // "Показывать переносы" was checked or cleared.
    void ShowSoftHyphensClick();
    // "Переносить незнакомые слова" was checked or cleared.
    void HyphenateUnknownWordsClick();
    // "Параметры переносов…": the dialog (HyphenationDialog.h), and its settings applied when
    // accepted.
    void HyphenationSettingsClick();
    // The settings of "Параметры переносов…" (their patterns aside) kept, and the document shown
    // hyphenated again by them when they change.
    void SetHyphenationSettings(const softhyph::HyphenationSettings& settings);
    const softhyph::HyphenationSettings& HyphenationSettings() const { return hyphenation_; }
    // "Отменить": the document before the last intake comes back, as it was shown.
    void UndoClick();
    // "Повторить": the document that "Отменить" put away comes back.
    void RedoClick();
    // "О программе": a box, titled "softhyph", with AboutText().
    void AboutClick();
    // "Сохранить как…" (Ctrl+S): the document shown written to a file the user names
    // (app/SaveAs.h), in the folder of its source; nothing when no document is shown.
    void SaveAsClick();
    // "Открыть…" (Ctrl+O): the file name box's browse dialog.
    void OpenClick();
    // A file comes in as if chosen in the browse dialog: its name shown in the box and taken in.
    void OpenFile(const QString& name);
    // The program's arguments: the first one, a file name (or a file:// URI), comes in as if
    // chosen; the others are left alone.
    void OpenAtStart(const QStringList& arguments);
    // A file of "Недавние файлы" chosen: it comes in as if chosen; one that is gone is taken off
    // the list, which the strip says.
    void OpenRecent(const QString& name);
    // The files last taken in, the latest first, at most kRecentFiles; kept in the settings.
    QStringList RecentFiles() const;
    static constexpr int kRecentFiles = 10;
    // The version, what the program does, and the licences of its code, its word list and its
    // patterns.
    static QString AboutText();
    void Button5Click();
    // The chooser's name is taken in: the file it names comes in; a conversion writes the name
    // back, quoted when it holds a space, which can run this once more. A name given while a
    // conversion runs waits for its end.
    void FilenameEdit1Change();
    // Whether a name typed into the box is still to be taken in: the pause after the last
    // keystroke has not yet passed, or the name was changed while another came in.
    bool TypedNamePending() const;
    // Files dropped onto the window: the editors emptied, then the first file comes in.
    void WMDropFiles(const QStringList& names);

    // Once CatchStopSignals has run: a stop signal closes the window as its close button does and
    // ends the event loop (QApplication::exec returns), after the conversion being waited for,
    // if any, has unwound.
    void EndOnStopSignal();

    softhyph::QtOutputEditor& Rx2Editor() { return *rx2Editor_; }

    // The components, named as the window's layout names them.
    QPlainTextEdit* Rx2 = nullptr;
    softhyph::MemoryPlainSource R2;
    softhyph::MemoryFormattedSource R1;
    QFrame* Panel1 = nullptr;
    FilenameEdit* FilenameEdit1 = nullptr;
    QMenu* Mn1 = nullptr;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;
    QAction* N3 = nullptr;
    QAction* RemoveSoftHyphens = nullptr;      // "Убрать мягкие переносы"
    QAction* ShowSoftHyphens = nullptr;        // "Показывать переносы", Ctrl+H
    QAction* HyphenateUnknownWords = nullptr;  // "Переносить незнакомые слова"
    QAction* HyphenationOptions = nullptr;  // "Параметры переносов…"
    QAction* UndoIntake = nullptr;          // "Отменить", Ctrl+Z
    QAction* RedoIntake = nullptr;          // "Повторить", Ctrl+Shift+Z
    QAction* About = nullptr;               // "О программе"
    QAction* Open = nullptr;                // "Открыть…", Ctrl+O
    QMenu* Recent = nullptr;                // "Недавние файлы", a submenu
    QAction* SaveAs = nullptr;              // "Сохранить как…", Ctrl+S
    // In Panel1, right of FilenameEdit1: the last pass's figures, or a typed name's failure.
    QLabel* Status = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Keeps the window's size and place in the settings for the next time.
    void closeEvent(QCloseEvent* event) override;

  private:
    void FormResize();
    // Returns false: the key goes on to the view, which, read-only, changes nothing.
    bool Rx2KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void Rx2MouseUp(Qt::MouseButton button);
    void OpenMenu(const QPoint& globalPosition);
    // Moves the window just enough to stand wholly on its screen, and shrinks it where it is
    // larger; a window that fits stays where it is.
    void KeepOnScreen();
    enum class ErrorShown { InBox, InStrip };
    // Runs a handler; an error that escapes it is reported (in an error box, or in red in the
    // strip), not passed on.
    void Guarded(const std::function<void()>& handler, ErrorShown shown = ErrorShown::InBox);
    // FilenameEdit1Change, guarded, then what was done to the box meanwhile.
    void TakeInName(ErrorShown shown);
    // What was done to the box while a file came in or the soft hyphens went: typing waits for
    // its pause again, a name given comes in.
    void TakeInPendingName();
    // Runs `work`, a long pass or edit of the view (a paste, the removal of the soft hyphens),
    // with the window painting on (the pass and the removal call WhileWaiting, base/Wait.h): the
    // input waits for its end, and a name given meanwhile waits as it does for an intake, then
    // comes in.
    void PaintingThrough(const std::function<void()>& work);
    // The box changed while a file came in: by typing (`typed`), or by a name given.
    void NoteNameChange(bool typed);
    void PlaceStatus();
    // A failure's message in the strip, in place of the figures; empty: the figures again.
    void ShowMessage(const QString& message);
    // What the window has done, in the strip's own colour in place of the figures for a few
    // seconds: "Copied: the whole text".
    void ShowNotice(const QString& notice);
    void ShowStatus();
    // "4 word(s) · 2 hyphenated", `between`, "2 unknown".
    static QString FiguresText(const softhyph::WordFigures& figures, const QString& between);
    softhyph::IntakeContext Intake(softhyph::OutputEditor& rx2);
    // A document the window has shown, put aside: its sources, and what the title and the strip
    // said of it beside the pass's figures. The pass makes the view again from them.
    struct ShownDocument {
        softhyph::MemoryFormattedSource R1;
        softhyph::MemoryPlainSource R2;
        QString name;      // the file's, for the title; empty for a paste
        QString notes;     // what the strip said after the figures
        bool any = false;  // whether a document came in at all
    };
    // Swaps the document shown (R1, R2, its name and notes) with `other`; the view stays.
    void ExchangeDocument(ShownDocument& other);
    static void Exchange(ShownDocument& a, ShownDocument& b);
    static void ExchangeSources(softhyph::MemoryFormattedSource& R1a,
                                softhyph::MemoryPlainSource& R2a,
                                softhyph::MemoryFormattedSource& R1b,
                                softhyph::MemoryPlainSource& R2b);
    // The view, the figures and the title made again for the document in R1 and R2.
    void ShowAgain();
    // Runs an intake of the document `name` (empty: a paste): when it fails, is refused or is
    // cancelled, the document shown before is put back, view, strip and all, and the failure
    // goes on; when it comes in, the one before is kept for "Отменить".
    void TakeInWhole(const QString& name, const std::function<void()>& takeIn);
    void UpdateUndo();
    void UpdateTitle();
    // Puts the selection on the clipboard, as "Копировать" does; false, copying nothing, when
    // nothing is selected.
    bool CopySelection();
    // Puts `length` positions of Rx2 from `start` on the clipboard, as "Копировать" does.
    void CopyRange(std::int64_t start, std::int64_t length);
    // The file `name` comes in by TakeInFile, with the conversion's progress shown.
    std::optional<std::string> TakeIn(const QString& name, softhyph::Origin origin);
    // The file menu's items: "Открыть…", "Недавние файлы" and "Сохранить как…".
    void AddFileCommands();
    // `name` first on the recent files, and the list trimmed.
    void RememberRecent(const QString& name);
    void SetRecentFiles(const QStringList& names);
    void UpdateRecentMenu();
    // A paste of files copied in a file manager (text/uri-list): the first local one comes in as
    // a dropped one does. False when the clipboard holds no file.
    bool PasteFile();
    // The folder a save of a paste proposes: the one last used, else the home folder.
    QString LastFolder() const;

    std::unique_ptr<Ui::TForm1> ui_;
    std::unique_ptr<softhyph::QtOutputEditor> rx2Editor_;
    std::unique_ptr<softhyph::Dictionary> dictionary_;
    // Whether dictionary_ is the built-in list's, read in place from the program's file.
    bool builtInDictionary_ = false;
    std::unique_ptr<softhyph::Clipboard> clipboard_;
    softhyph::MemoryClipboard conversionClipboard_;
    std::unique_ptr<softhyph::AutomationServer> server_;
    std::function<void(const QString&)> report_;
    std::unique_ptr<QSettings> settings_;
    // "Параметры переносов…", kept in the settings; the patterns are the menu's.
    softhyph::HyphenationSettings hyphenation_;
    softhyph::WordFigures figures_;
    QString figuresText_;   // on one line, as the tip shows it
    QString figuresShown_;  // on two, as the strip shows it
    QString message_;
    QString notice_;
    QTimer* noticeTimer_ = nullptr;
    bool shownOnce_ = false;
    bool intakeRunning_ = false;
    // What the title and the strip say of the document shown, beside the figures.
    QString shownName_;
    QString shownNotes_;
    bool hasDocument_ = false;
    // Whether the view's text changed during the intake under way.
    bool rx2Touched_ = false;
    // The other document of "Отменить" and "Повторить": the one before the last intake
    // (keptIsEarlier_), or the one "Отменить" put away.
    ShownDocument kept_;
    bool keptIsEarlier_ = true;
    // The pause after the last keystroke in the box.
    QTimer* typingTimer_ = nullptr;
    // While a name of the box comes in: the box's text then, and whether it has changed since.
    bool chooserIntake_ = false;
    QString takingIn_;
    bool nameChanged_ = false;
    // A change of the box while a file came in, to be taken in after it.
    enum class PendingName { None, Typed, Given };
    PendingName pendingName_ = PendingName::None;
    SaveDialog saveDialog_;
    softhyph::DocumentConverter convertDocument_;
    std::chrono::milliseconds progressDelay_;
};

// The one window, valid from inside its creation on.
extern TForm1* Form1;

// Where a window whose frame is `frame` stands on a screen whose free area is `screen`: where it
// is when it fits; else moved just enough to be wholly on it, and no larger than it.
//   frame 690,99 337x561 on 0,0 1280x1024 -> unchanged
//   frame 690,99 337x561 on 0,0 640x512   -> 303,0 337x512
QRect KeptOnScreen(const QRect& frame, const QRect& screen);

// `message` with a full stop after it when its last character comes after the full stop in the
// Windows-1251 code page: "Ошибка" -> "Ошибка.", "Готово." and "Стоп!" stay.
QString WithFullStop(const QString& message);
