#include "app/MainWindow.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QSocketNotifier>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <string_view>
#include <utility>

#include "app/ConversionProgress.h"
#include "app/FilenameEdit.h"
#include "app/HyphenationDialog.h"
#include "app/Messages.h"
#include "app/OutputView.h"
#include "app/SaveAs.h"
#include "app/WindowIcon.h"
#include "app/WorkAside.h"
#include "base/Stop.h"
#include "base/TextCodec.h"
#include "base/Wait.h"
#include "dictionary/BuiltInWordList.h"
#include "dictionary/Dictionary.h"
#include "editors/qt/QtOutputEditor.h"
#include "hyphenation/BuiltInPatterns.h"
#include "intake/Intake.h"
#include "intake/office/LibreOfficeServer.h"
#include "intake/qt/QtClipboard.h"
#include "pass/HyphenationPass.h"
#include "ui_TForm1.h"

TForm1* Form1 = nullptr;

QString WithFullStop(const QString& message) {
    if (message.isEmpty())
        return message;
    const QByteArray last = QString(message.back()).toUtf8();
    const softhyph::Cp1251Text byte =
        softhyph::EncodeCp1251(std::string_view(last.constData(), last.size()));
    return !byte.bytes.empty() && static_cast<unsigned char>(byte.bytes.back()) > '.'
               ? message + '.'
               : message;
}

namespace {

// Swallows the releases of the right and middle buttons on the menu, on which it would choose
// an item, so that only the left button chooses one. Presses go through: any button outside the
// menu still closes it.
class LeftButtonOnly final : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton;
    }
};

// Rx2 as an intake fills it, noting whether anything of its text changed.
class WatchedOutput final : public softhyph::OutputEditor {
  public:
    WatchedOutput(softhyph::OutputEditor& editor, bool& changed)
        : editor_(editor), changed_(changed) {}
    void Clear() override {
        changed_ = true;
        editor_.Clear();
    }
    void AppendLine(std::string_view line, const softhyph::ForeignCharacters& foreign) override {
        changed_ = true;
        editor_.AppendLine(line, foreign);
    }
    void SetSelStart(std::int64_t position) override { editor_.SetSelStart(position); }
    void SetSelLength(std::int64_t length) override { editor_.SetSelLength(length); }
    void SetSelectionStyle(softhyph::TFontStyles styles) override {
        changed_ = true;
        editor_.SetSelectionStyle(styles);
    }
    void SetVisible(bool visible) override { editor_.SetVisible(visible); }
    bool Visible() const override { return editor_.Visible(); }
    void SetReadOnly(bool readOnly) override { editor_.SetReadOnly(readOnly); }
    bool ReadOnly() const override { return editor_.ReadOnly(); }

  private:
    softhyph::OutputEditor& editor_;
    bool& changed_;
};

// The busy cursor, for as long as a conversion or a pass runs, however it ends.
class BusyCursor {
  public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

constexpr const char* kProgramName = "softhyph";
constexpr const char* kLastFolderKey = "browse/last-folder";
// The window's size and place, as QWidget::saveGeometry gives them.
constexpr const char* kGeometryKey = "window/geometry";
constexpr const char* kShowSoftHyphensKey = "view/show-soft-hyphens";
// The settings key of "Переносить незнакомые слова", with the values of softhyph-cli's
// --unknown-words.
constexpr const char* kUnknownWordsKey = "hyphenation/unknown-words";
// The keys of "Параметры переносов…", with the values of softhyph-cli's --min-before,
// --min-after, --capitals (and "with-unknown-words", when the option is not given) and
// --capitalized.
constexpr const char* kMinBeforeKey = "hyphenation/min-before";
constexpr const char* kMinAfterKey = "hyphenation/min-after";
constexpr const char* kCapitalsKey = "hyphenation/capitals";
constexpr const char* kCapitalizedKey = "hyphenation/capitalized";
constexpr const char* kCapitalsValues[] = {"with-unknown-words", "leave", "hyphenate"};
// How long a notice stands in the strip.
constexpr std::chrono::milliseconds kNoticeShown{4000};
// From this many lines of a document on, the pass rebuilds them on all cores (a paste of a page
// or two is done sooner on one).
constexpr std::int64_t kParallelPassFrom = 2000;
// The longest document the window takes in: what the view holds (QtOutputEditor::kTextLimit),
// far beyond the 16,777,215 characters of a rich-edit control, which would cut the text short.
constexpr std::int64_t kWindowTextLimit = softhyph::QtOutputEditor::kTextLimit;

// The whole pages of `bytes`, read-only data of the program's own file, no longer counted as the
// process's memory: the kernel keeps them in its page cache, shared with every other process,
// and maps them again, unchanged, at the next read (MADV_DONTNEED on a private file mapping
// that was never written).
void LetGoOfPages(std::string_view bytes) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + bytes.size()) & ~(page - 1);
    if (first < end)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

// A file name in the system's encoding.
std::string LocalName(const QString& name) {
    return QFile::encodeName(name).toStdString();
}

}  // namespace

WindowServices::WindowServices() = default;
WindowServices::WindowServices(WindowServices&&) noexcept = default;
WindowServices& WindowServices::operator=(WindowServices&&) noexcept = default;
WindowServices::~WindowServices() = default;

TForm1::TForm1(WindowServices services, QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::TForm1>()),
      dictionary_(std::move(services.dictionary)),
      clipboard_(services.clipboard ? std::move(services.clipboard)
                                    : std::make_unique<softhyph::SystemClipboard>()),
      // A conversion's copy goes to a clipboard of the window's own: the user's is read by
      // paste-and-run and written by copy, and by nothing else.
      server_(services.officeServer
                  ? services.officeServer(conversionClipboard_)
                  : std::make_unique<softhyph::LibreOfficeServer>(conversionClipboard_)),
      report_(std::move(services.reportError)),
      settings_(services.settings ? std::move(services.settings)
                                  : std::make_unique<QSettings>("softhyph", "softhyph")),
      saveDialog_(std::move(services.saveDialog)),
      convertDocument_(std::move(services.convertDocument)),
      progressDelay_(services.progressDelay) {
    Form1 = this;
    ui_->setupUi(this);
    // The layout gives the client area, 329 by 534; the frame stands at 690, 99, or as near as
    // keeps it on the screen.
    move(690, 99);
    // Where the user left it last time, as near as keeps it on the screen.
    if (const QByteArray geometry = settings_->value(kGeometryKey).toByteArray();
        !geometry.isEmpty())
        restoreGeometry(geometry);
    KeepOnScreen();
    setWindowIcon(SofthyphIcon());
    UpdateTitle();
    Rx2 = ui_->Rx2;
    Panel1 = ui_->Panel1;
    FilenameEdit1 = ui_->FilenameEdit1;

    // "MS Sans Serif", 8 points; where it is missing, as on most Linux desktops, the system's
    // sans-serif face, which has Cyrillic.
    QFont font("MS Sans Serif", 8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);

    rx2Editor_ = std::make_unique<softhyph::QtOutputEditor>(Rx2);
    rx2Editor_->SetReadOnly(true);
    // The X selection and a drag carry what "Копировать" gives, soft hyphens and all, whatever the
    // view shows in their place.
    ui_->Rx2->SetSelectionData([this]() -> std::unique_ptr<QMimeData> {
        const auto [start, length] = rx2Editor_->Selection();
        if (length <= 0)
            return nullptr;
        return softhyph::MimeDataOfRuns(length, [&](const auto& take) {
            rx2Editor_->SliceInRuns({start, length}, take);
        });
    });
    // Files dropped on the view or on the chooser go to the window.
    Rx2->setAcceptDrops(false);
    Rx2->viewport()->setAcceptDrops(false);
    // A typed name is taken in once the user pauses, never half typed (report.doc on the way to
    // report.docx), and one that does not open is said in the strip, not in a box that would take
    // the next keystrokes; Enter, a paste and the dialog take the name in at once, with the box.
    typingTimer_ = new QTimer(this);
    typingTimer_->setSingleShot(true);
    typingTimer_->setInterval(services.typingPause);
    connect(typingTimer_, &QTimer::timeout, this, [this] {
        if (intakeRunning_)
            NoteNameChange(true);
        else
            TakeInName(ErrorShown::InStrip);
    });
    connect(FilenameEdit1, &FilenameEdit::changed, this, [this] {
        const bool typing = FilenameEdit1->Typing();
        if (intakeRunning_) {
            NoteNameChange(typing);
        } else if (typing) {
            typingTimer_->start();
        } else {
            typingTimer_->stop();
            TakeInName(ErrorShown::InBox);
        }
    });
    connect(FilenameEdit1, &FilenameEdit::entered, this, [this] {
        typingTimer_->stop();
        if (!intakeRunning_)
            TakeInName(ErrorShown::InBox);
        else if (!chooserIntake_ || FilenameEdit1->Text() != takingIn_)
            NoteNameChange(false);
    });
    // The four entries of the layout, then one for every kind of document taken in.
    // The label is translated where the box reads its filter (FilenameEdit::RequestForBrowse).
    FilenameEdit1->SetFilter(
        FilenameEdit1->Filter() + u'|' +
        QString::fromLatin1(QT_TRANSLATE_NOOP(
            "FilenameEdit", "Documents (*.doc *.docx *.odt *.rtf *.txt *.html *.htm)")) +
        QStringLiteral("|*.doc;*.docx;*.odt;*.rtf;*.txt;*.html;*.htm"));
    FilenameEdit1->SetLastFolder(settings_->value(kLastFolderKey).toString());
    connect(FilenameEdit1, &FilenameEdit::folderChosen, this, [this] {
        settings_->setValue(kLastFolderKey, FilenameEdit1->LastFolder());
        settings_->sync();
    });

    // The strip right of the box: the figures of the last pass, or a typed name's failure.
    Status = new QLabel(Panel1);
    Status->setObjectName("Status");
    Status->setTextFormat(Qt::PlainText);
    // A point smaller than the window's, so that the figures' two lines fit the box's height.
    QFont stripFont = Status->font();
    stripFont.setPointSizeF(stripFont.pointSizeF() - 1);
    Status->setFont(stripFont);
    Panel1->installEventFilter(this);
    // A notice (what a copy took) stands in the strip for a few seconds, then the figures again.
    noticeTimer_ = new QTimer(this);
    noticeTimer_->setSingleShot(true);
    noticeTimer_->setInterval(kNoticeShown);
    connect(noticeTimer_, &QTimer::timeout, this, [this] {
        notice_.clear();
        ShowStatus();
    });
    PlaceStatus();
    // The menu opens on the right button's release and from the keyboard, never on the press
    // as well: one right click, one menu.
    Rx2->setContextMenuPolicy(Qt::PreventContextMenu);
    Rx2->installEventFilter(this);
    Rx2->viewport()->installEventFilter(this);
    // The view comes first in the tab order and takes the focus at start, so that Ctrl+V at once
    // pastes the passage.
    setTabOrder(Rx2, FilenameEdit1);
    Rx2->setFocus();

    // The empty box and the empty view say what they take.
    FilenameEdit1->LineEdit()->setPlaceholderText(tr("File name, or drop a file here"));
    Rx2->setPlaceholderText(tr("Paste a text with Ctrl+V, or drop a file here"));

    Mn1 = new QMenu(this);
    N1 = Mn1->addAction(tr("Paste"));
    N2 = Mn1->addAction(tr("Copy"));
    N3 = Mn1->addAction(tr("Select all"));
    RemoveSoftHyphens = Mn1->addAction(tr("Remove soft hyphens"));
    AddFileCommands();
    // After a separator, the document before the last intake and back again (one step each way).
    Mn1->addSeparator();
    UndoIntake = Mn1->addAction(tr("Undo"));
    UndoIntake->setShortcut(QKeySequence::Undo);
    UndoIntake->setShortcutContext(Qt::WindowShortcut);
    addAction(UndoIntake);
    RedoIntake = Mn1->addAction(tr("Redo"));
    RedoIntake->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    RedoIntake->setShortcutContext(Qt::WindowShortcut);
    addAction(RedoIntake);
    UpdateUndo();
    connect(UndoIntake, &QAction::triggered, this, [this] { Guarded([this] { UndoClick(); }); });
    connect(RedoIntake, &QAction::triggered, this, [this] { Guarded([this] { RedoClick(); }); });
    Mn1->installEventFilter(new LeftButtonOnly(Mn1));
    connect(N1, &QAction::triggered, this, [this] { Guarded([this] { N1Click(); }); });
    connect(N2, &QAction::triggered, this, [this] { Guarded([this] { N2Click(); }); });
    connect(N3, &QAction::triggered, this, [this] { Guarded([this] { N3Click(); }); });
    connect(RemoveSoftHyphens, &QAction::triggered, this,
            [this] { Guarded([this] { RemoveSoftHyphensClick(); }); });
    // After a separator, the options: how the view looks (the soft hyphens as "·" and the
    // unknown words underlined; Ctrl+H works whether the menu is open or not), and whether the
    // pass breaks the words the list does not hold.
    Mn1->addSeparator();
    ShowSoftHyphens = Mn1->addAction(tr("Show soft hyphens"));
    ShowSoftHyphens->setCheckable(true);
    ShowSoftHyphens->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    ShowSoftHyphens->setShortcutContext(Qt::WindowShortcut);
    addAction(ShowSoftHyphens);
    ShowSoftHyphens->setChecked(settings_->value(kShowSoftHyphensKey, false).toBool());
    rx2Editor_->ShowMarks(ShowSoftHyphens->isChecked());
    connect(ShowSoftHyphens, &QAction::toggled, this,
            [this] { Guarded([this] { ShowSoftHyphensClick(); }); });
    HyphenateUnknownWords = Mn1->addAction(tr("Hyphenate unknown words"));
    HyphenateUnknownWords->setCheckable(true);
    HyphenateUnknownWords->setChecked(settings_->value(kUnknownWordsKey).toString() == "patterns");
    connect(HyphenateUnknownWords, &QAction::toggled, this,
            [this] { Guarded([this] { HyphenateUnknownWordsClick(); }); });
    HyphenationOptions = Mn1->addAction(tr("Hyphenation settings…"));
    connect(HyphenationOptions, &QAction::triggered, this,
            [this] { Guarded([this] { HyphenationSettingsClick(); }); });
    hyphenation_.minBefore = std::clamp(settings_->value(kMinBeforeKey, 0).toInt(), 0, 20);
    hyphenation_.minAfter = std::clamp(settings_->value(kMinAfterKey, 0).toInt(), 0, 20);
    const QString capitals = settings_->value(kCapitalsKey).toString();
    for (int k = 0; k < 3; ++k)
        if (capitals == QLatin1String(kCapitalsValues[k]))
            hyphenation_.capitals = static_cast<softhyph::WordsInCapitals>(k);
    hyphenation_.leaveCapitalized = settings_->value(kCapitalizedKey).toString() == "leave";
    // Last, after a separator: what the program is, and under which licences.
    Mn1->addSeparator();
    About = Mn1->addAction(tr("About"));
    connect(About, &QAction::triggered, this, [this] { Guarded([this] { AboutClick(); }); });

    if (!report_) {
        report_ = [this](const QString& message) {
            QMessageBox::critical(this, QString::fromLatin1(kProgramName), message);
        };
    }
    Guarded([this] { FormCreate(); });
}

TForm1::~TForm1() {
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::FormCreate() {
    setAcceptDrops(true);
    // A dictionary given by whoever made the window stands; otherwise the built-in list's. Until
    // that is built, an empty one answers (every lookup fails), so a failed build leaves a
    // window that opens and reports each pass's failure.
    if (dictionary_)
        return;
    dictionary_ = std::make_unique<softhyph::Dictionary>();
    dictionary_ = std::make_unique<softhyph::Dictionary>(softhyph::BuiltInDictionary());
    builtInDictionary_ = true;
}

void TForm1::Guarded(const std::function<void()>& handler, ErrorShown shown) {
    try {
        handler();
    } catch (const softhyph::Cancelled&) {
        // The user called the work off; the editors stay as a failure leaves them.
    } catch (const softhyph::Stopped&) {
        // A stop signal came during the work, which has unwound; the program ends as soon as
        // the event loop sees it (main.cpp), with nothing to say.
    } catch (const std::exception& e) {
        const QString message = WithFullStop(TranslatedMessage(QString::fromUtf8(e.what())));
        if (shown == ErrorShown::InStrip)
            ShowMessage(message);
        else
            report_(message);
    }
}

void TForm1::EndOnStopSignal() {
    if (softhyph::StopNotice() < 0)
        return;
    auto* notice = new QSocketNotifier(softhyph::StopNotice(), QSocketNotifier::Read, this);
    connect(notice, &QSocketNotifier::activated, this, [this] {
        close();
        QApplication::exit();
    });
}

void TForm1::PlaceStatus() {
    const int left = FilenameEdit1->geometry().right() + 1 + 6;
    // The panel's whole height inside its frame, which the figures' two lines need.
    const int frame = Panel1->frameWidth();
    Status->setGeometry(left, frame, std::max(0, Panel1->width() - left - 4),
                        std::max(0, Panel1->height() - 2 * frame));
    ShowStatus();
}

void TForm1::ShowMessage(const QString& message) {
    message_ = message;
    notice_.clear();
    ShowStatus();
}

void TForm1::ShowNotice(const QString& notice) {
    notice_ = notice;
    ShowStatus();
    noticeTimer_->start();
}

void TForm1::ShowStatus() {
    QPalette palette = Status->palette();
    palette.setColor(QPalette::WindowText, message_.isEmpty()
                                               ? Panel1->palette().color(QPalette::WindowText)
                                               : QColor(Qt::red));
    Status->setPalette(palette);
    const bool figures = message_.isEmpty() && notice_.isEmpty();
    const QString text = !message_.isEmpty()  ? message_
                         : !notice_.isEmpty() ? notice_
                                              : figuresText_;
    // The figures take two lines, which fit the strip's width at any count below a million; each
    // line shows as much as fits, and the tip the whole on one.
    QStringList lines = figures ? figuresShown_.split(u'\n') : QStringList{text};
    for (QString& line : lines)
        line = Status->fontMetrics().elidedText(line, Qt::ElideRight, Status->width());
    Status->setText(lines.join(u'\n'));
    Status->setToolTip(text);
}

QString TForm1::FiguresText(const softhyph::WordFigures& figures, const QString& between) {
    return tr("%Ln word(s)", nullptr, static_cast<int>(figures.words)) + QString::fromUtf8(" · ") +
           tr("%Ln hyphenated", nullptr, static_cast<int>(figures.hyphenated)) + between +
           tr("%Ln unknown", nullptr, static_cast<int>(figures.unknown));
}

void TForm1::N1Click() {
    if (PasteFile())
        return;
    const BusyCursor busy;
    PaintingThrough([this] {
        TakeInWhole(QString(), [this] {
            rx2Touched_ = true;
            rx2Editor_->SetReadOnly(false);
            rx2Editor_->Clear();
            R1.Clear();
            R2.Clear();
            // What the clipboard offers is taken at once, and read into R1 and R2 on a thread of
            // its own while the window repaints: a copy replaced meanwhile changes nothing here.
            const softhyph::Clipboard::PasteReading read = clipboard_->TakePaste();
            RunAside([&] {
                softhyph::PastedCopies copies = read();
                R1.Load(std::move(copies.formatted));
                // Where the clipboard's plain text is the rich text's own, R2 reads R1's lines.
                if (copies.plain)
                    R2.LoadSharing(std::move(*copies.plain), R1);
                else
                    R2.LoadInPlace(R1);
                // What the reading freed stays in this thread's arena of malloc's, where the
                // window's thread would not take it again: it goes back to the system.
                if (R1.LineCount() >= kParallelPassFrom)
                    malloc_trim(0);
            });
            Button5Click();
            rx2Editor_->SetReadOnly(true);
        });
    });
}

void TForm1::ExchangeDocument(ShownDocument& other) {
    ExchangeSources(R1, R2, other.R1, other.R2);
    std::swap(shownName_, other.name);
    std::swap(shownNotes_, other.notes);
    std::swap(hasDocument_, other.any);
}

void TForm1::Exchange(ShownDocument& a, ShownDocument& b) {
    ExchangeSources(a.R1, a.R2, b.R1, b.R2);
    std::swap(a.name, b.name);
    std::swap(a.notes, b.notes);
    std::swap(a.any, b.any);
}

void TForm1::ExchangeSources(softhyph::MemoryFormattedSource& R1a, softhyph::MemoryPlainSource& R2a,
                             softhyph::MemoryFormattedSource& R1b,
                             softhyph::MemoryPlainSource& R2b) {
    // An R2 that reads its R1 in place goes on reading it where that R1 has gone.
    const bool aInPlace = R2a.ReadsInPlace(R1a);
    const bool bInPlace = R2b.ReadsInPlace(R1b);
    std::swap(R1a, R1b);
    std::swap(R2a, R2b);
    if (bInPlace)
        R2a.LoadInPlace(R1a);
    if (aInPlace)
        R2b.LoadInPlace(R1b);
}

void TForm1::ShowAgain() {
    rx2Editor_->SetReadOnly(false);
    Button5Click();
    rx2Editor_->SetReadOnly(true);
    if (!hasDocument_) {
        figuresText_.clear();
        figuresShown_.clear();
        ShowStatus();
    }
    UpdateTitle();
}

void TForm1::TakeInWhole(const QString& name, const std::function<void()>& takeIn) {
    // The document shown is put aside, and the new one comes into empty sources; what it fills
    // in the view is watched, so that a failure can put the old one back as it was.
    ShownDocument before;
    ExchangeDocument(before);
    const bool readOnly = rx2Editor_->ReadOnly();
    rx2Touched_ = false;
    try {
        takeIn();
    } catch (...) {
        ExchangeDocument(before);
        if (rx2Touched_) {
            // The view was emptied or half filled: the pass makes it again from the sources put
            // back. Where the pass itself failed, it fails again, and the first failure is told.
            try {
                ShowAgain();
            } catch (...) {
            }
        } else {
            rx2Editor_->SetReadOnly(readOnly);
        }
        throw;
    }
    hasDocument_ = true;
    // The same file again (a name written back in quotes, a file read once more) does not take
    // the place of the document kept for "Отменить".
    const bool again = !name.isEmpty() && name == before.name;
    shownName_ = name;
    if (!again) {
        Exchange(kept_, before);
        keptIsEarlier_ = true;
    }
    UpdateUndo();
    UpdateTitle();
}

void TForm1::UpdateUndo() {
    UndoIntake->setEnabled(keptIsEarlier_ && kept_.any);
    RedoIntake->setEnabled(!keptIsEarlier_ && kept_.any);
}

void TForm1::UpdateTitle() {
    // Nothing to save while no document is shown.
    if (SaveAs != nullptr)
        SaveAs->setEnabled(hasDocument_);
    // "report.docx — softhyph"; a paste, or nothing yet: "softhyph".
    const QString program = QString::fromLatin1(kProgramName);
    setWindowTitle(shownName_.isEmpty()
                       ? program
                       : QFileInfo(shownName_).fileName() + QString::fromUtf8(" — ") + program);
}

QString TForm1::AboutText() {
    return tr("softhyph %1\n\n"
              "Puts soft hyphens into Russian text, from a built-in word list.\n\n"
              "The program's code is under the MIT licence, copyright The softhyph authors.\n"
              "The word list is derived from the word forms of hunspell-ru's dictionary "
              "(Alexander I. Lebedev) and keeps its terms (a BSD-style licence of four "
              "clauses).\n"
              "The hyphenation patterns (Alexander I. Lebedev) are under the LaTeX Project "
              "Public License (LPPL), version 1.2 or later.")
        .arg(QStringLiteral(SOFTHYPH_VERSION));
}

void TForm1::AboutClick() {
    auto* box = new QMessageBox(QMessageBox::Information, QString::fromLatin1(kProgramName),
                                AboutText(), QMessageBox::Ok, this);
    box->setObjectName("AboutBox");
    box->setIconPixmap(windowIcon().pixmap(64));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TForm1::closeEvent(QCloseEvent* event) {
    settings_->setValue(kGeometryKey, saveGeometry());
    settings_->sync();
    QWidget::closeEvent(event);
}

void TForm1::UndoClick() {
    if (!UndoIntake->isEnabled())
        return;
    const BusyCursor busy;
    ExchangeDocument(kept_);
    keptIsEarlier_ = false;
    UpdateUndo();
    ShowAgain();
}

void TForm1::RedoClick() {
    if (!RedoIntake->isEnabled())
        return;
    const BusyCursor busy;
    ExchangeDocument(kept_);
    keptIsEarlier_ = true;
    UpdateUndo();
    ShowAgain();
}

softhyph::IntakeContext TForm1::Intake(softhyph::OutputEditor& rx2) {
    // What a document that came in all the same has to say (bytes kept that are not valid in its
    // encoding) stands in the strip after the pass's figures.
    const auto note = [this](const std::string& text) {
        const QString said =
            QString::fromUtf8(" · ") + TranslatedMessage(QString::fromStdString(text));
        shownNotes_ += said;
        figuresText_ += said;
        figuresShown_ += said;
        ShowStatus();
    };
    return {*server_,
            conversionClipboard_,
            {rx2, R1, R2, kWindowTextLimit},
            [this] {
                rx2Touched_ = true;
                Button5Click();
            },
            std::nullopt,
            note};
}

void TForm1::FilenameEdit1Change() {
    typingTimer_->stop();
    // A name given while another comes in waits for that one's end.
    if (intakeRunning_) {
        NoteNameChange(false);
        return;
    }
    // An empty box names nothing: nothing comes in, and that is no failure.
    if (FilenameEdit1->FileName().isEmpty()) {
        ShowMessage({});
        return;
    }
    const BusyCursor busy;
    const QString shown = FilenameEdit1->FileName();
    const QString text = FilenameEdit1->Text();
    takingIn_ = text;
    chooserIntake_ = true;
    nameChanged_ = false;
    struct Done {
        bool& chooser;
        ~Done() { chooser = false; }
    } done{chooserIntake_};
    // A conversion writes the name back as the office program left it, unless the user has
    // changed the name since.
    const auto opened = TakeIn(shown, softhyph::Origin::Chooser);
    if (opened && FilenameEdit1->Text() == text)
        FilenameEdit1->SetFileName(QFile::decodeName(QByteArray::fromStdString(*opened)));
}

void TForm1::TakeInName(ErrorShown shown) {
    Guarded([this] { FilenameEdit1Change(); }, shown);
    if (!intakeRunning_)
        TakeInPendingName();
}

void TForm1::TakeInPendingName() {
    // A name given comes in once this handler is done.
    switch (std::exchange(pendingName_, PendingName::None)) {
        case PendingName::None:
            break;
        case PendingName::Typed:
            typingTimer_->start();
            break;
        case PendingName::Given:
            QMetaObject::invokeMethod(
                this, [this] { TakeInName(ErrorShown::InBox); }, Qt::QueuedConnection);
            break;
    }
}

void TForm1::NoteNameChange(bool typed) {
    // The conversion under way is for a name no longer in the box: it is called off.
    if (chooserIntake_ && FilenameEdit1->Text() != takingIn_)
        nameChanged_ = true;
    if (!typed)
        pendingName_ = PendingName::Given;
    else if (pendingName_ == PendingName::None)
        pendingName_ = PendingName::Typed;
}

bool TForm1::TypedNamePending() const {
    return typingTimer_->isActive() || pendingName_ != PendingName::None;
}

std::optional<std::string> TForm1::TakeIn(const QString& name, softhyph::Origin origin) {
    // The window goes on painting while the office program converts, and after a moment shows
    // how long it takes, with a way out. A name from the box keeps the box open to typing, and
    // a change of the name there calls the conversion off.
    const bool fromTheBox = origin == softhyph::Origin::Chooser;
    // The dialog says "Converting" once the intake hands the file to the office program.
    ConversionProgress progress(this, name, ConversionProgress::Work::Hyphenating, progressDelay_,
                                fromTheBox ? FilenameEdit1->LineEdit() : nullptr);
    const softhyph::WaitHook hook([&] {
        progress.Tick();
        if (fromTheBox && nameChanged_)
            throw softhyph::Cancelled();
    });
    intakeRunning_ = true;
    struct Done {
        bool& running;
        ~Done() { running = false; }
    } done{intakeRunning_};
    WatchedOutput rx2(*rx2Editor_, rx2Touched_);
    std::optional<std::string> opened;
    softhyph::IntakeContext intake = Intake(rx2);
    intake.converting = [&] { progress.Converting(); };
    TakeInWhole(name, [&] { opened = softhyph::TakeInFile(LocalName(name), origin, intake); });
    RememberRecent(name);
    return opened;
}

void TForm1::WMDropFiles(const QStringList& names) {
    const BusyCursor busy;
    if (names.isEmpty()) {
        R2.Clear();
        R1.Clear();
        rx2Editor_->Clear();
        shownName_.clear();
        shownNotes_.clear();
        hasDocument_ = false;
        UpdateTitle();
        return;
    }
    // The whole name, however long: a name cut short would open another file, or none.
    TakeIn(names.front(), softhyph::Origin::Drop);
}

namespace {

// The local files of a drop, in the order given.
QStringList DroppedFiles(const QMimeData* data) {
    QStringList names;
    if (data == nullptr)
        return names;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            names.push_back(url.toLocalFile());
    }
    return names;
}

}  // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    const QStringList names = DroppedFiles(event->mimeData());
    if (names.isEmpty())
        return;
    event->acceptProposedAction();
    // The drop is handled once the drag has ended, so that the program the files came from is
    // not kept waiting by a conversion or an error box.
    QMetaObject::invokeMethod(
        this,
        [this, names] {
            // A drop that reaches the window while a file comes in waits for its end.
            if (intakeRunning_)
                QTimer::singleShot(100, this,
                                   [this, names] { Guarded([&] { WMDropFiles(names); }); });
            else
                Guarded([&] { WMDropFiles(names); });
        },
        Qt::QueuedConnection);
}

bool TForm1::CopySelection() {
    const softhyph::QtOutputEditor::Range selection = rx2Editor_->Selection();
    if (selection.length <= 0)
        return false;
    CopyRange(selection.start, selection.length);
    return true;
}

void TForm1::CopyRange(std::int64_t start, std::int64_t length) {
    // Read from the view a run of lines at a time, which the clipboard writes as they come: a
    // copy of a large text never holds it whole.
    clipboard_->CopyInRuns(length, [&](const auto& take) {
        rx2Editor_->SliceInRuns({start, length}, take);
    });
}

void TForm1::N2Click() {
    if (CopySelection())
        return;
    // Nothing selected, as after every pass: the whole result, which is what a user who has just
    // pasted means to take back. An empty view copies nothing, and the clipboard keeps what it had.
    const std::int64_t length = rx2Editor_->TextLength();
    if (length == 0)
        return;
    CopyRange(0, length);
    ShowNotice(tr("Copied: the whole text"));
}

void TForm1::N3Click() {
    Rx2->selectAll();
}

// The view shows the document as it came in, without a soft hyphen, its own ones too: what is
// copied or saved from the view then has none. The next pass (a new intake, a changed option)
// puts them in again.
void TForm1::RemoveSoftHyphensClick() {
    const BusyCursor busy;
    PaintingThrough([this] { rx2Editor_->RemoveSoftHyphens(); });
}

void TForm1::PaintingThrough(const std::function<void()>& work) {
    const softhyph::WaitHook hook(
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    intakeRunning_ = true;
    {
        struct Done {
            bool& running;
            ~Done() { running = false; }
        } done{intakeRunning_};
        work();
    }
    TakeInPendingName();
}

void TForm1::ShowSoftHyphensClick() {
    settings_->setValue(kShowSoftHyphensKey, ShowSoftHyphens->isChecked());
    settings_->sync();
    const BusyCursor busy;
    rx2Editor_->ShowMarks(ShowSoftHyphens->isChecked());
}

void TForm1::HyphenateUnknownWordsClick() {
    settings_->setValue(kUnknownWordsKey,
                        HyphenateUnknownWords->isChecked() ? "patterns" : "leave");
    settings_->sync();
    if (R2.LineCount() == 0)
        return;
    const BusyCursor busy;
    rx2Editor_->SetReadOnly(false);
    Button5Click();
    rx2Editor_->SetReadOnly(true);
}

void TForm1::HyphenationSettingsClick() {
    HyphenationDialog dialog(hyphenation_, this);
    if (dialog.exec() == QDialog::Accepted)
        SetHyphenationSettings(dialog.Settings());
}

void TForm1::SetHyphenationSettings(const softhyph::HyphenationSettings& settings) {
    softhyph::HyphenationSettings kept = settings;
    kept.unknownWords = nullptr;
    settings_->setValue(kMinBeforeKey, kept.minBefore);
    settings_->setValue(kMinAfterKey, kept.minAfter);
    settings_->setValue(kCapitalsKey, kCapitalsValues[static_cast<int>(kept.capitals)]);
    settings_->setValue(kCapitalizedKey, kept.leaveCapitalized ? "leave" : "hyphenate");
    settings_->sync();
    if (kept == hyphenation_)
        return;
    hyphenation_ = kept;
    if (R2.LineCount() == 0)
        return;
    const BusyCursor busy;
    rx2Editor_->SetReadOnly(false);
    Button5Click();
    rx2Editor_->SetReadOnly(true);
}

void TForm1::Button5Click() {
    softhyph::WordFigures figures;
    // A large document has its lines rebuilt on all cores; the view is still filled from here.
    const int jobs = R2.LineCount() >= kParallelPassFrom ? 0 : 1;
    softhyph::HyphenationSettings settings = hyphenation_;
    if (HyphenateUnknownWords->isChecked())
        settings.unknownWords = &softhyph::BuiltInPatterns();
    softhyph::Button5Click(*dictionary_, R1, R2, *rx2Editor_, &figures, settings, jobs);
    // The cores' threads freed their lines into malloc's arenas of their own, which keep them:
    // give that memory back to the system, since the view now holds the document.
    if (jobs != 1)
        malloc_trim(0);
    // The lookups read the built-in list and its index in place, from the program's own file: the
    // pages they touched need not stay the window's while it stands idle.
    if (builtInDictionary_) {
        LetGoOfPages(softhyph::BuiltInWordList());
        LetGoOfPages(softhyph::BuiltInIndexImage());
    }
    std::vector<softhyph::QtOutputEditor::Range> unknown;
    unknown.reserve(figures.unknownWords.size());
    for (const auto& word : figures.unknownWords)
        unknown.push_back({word.start, word.length});
    rx2Editor_->SetUnknownWords(std::move(unknown));
    // The pass selects each stretch it styles; nothing stays selected after it, and the cursor
    // stands at the start, so that a copy right after the paste takes the whole result.
    rx2Editor_->SetSelStart(0);
    rx2Editor_->SetSelLength(0);
    // The view keeps where the unknown words stand; the window keeps the counts.
    figures.unknownWords = {};
    figures_ = std::move(figures);
    figuresText_ = FiguresText(figures_, QString::fromUtf8(" · ")) + shownNotes_;
    figuresShown_ = FiguresText(figures_, QStringLiteral("\n")) + shownNotes_;
    message_.clear();
    notice_.clear();
    ShowStatus();
}

QRect KeptOnScreen(const QRect& frame, const QRect& screen) {
    if (screen.isEmpty() || screen.contains(frame))
        return frame;
    QRect kept(frame.topLeft(), frame.size().boundedTo(screen.size()));
    kept.moveLeft(std::clamp(kept.left(), screen.left(), screen.right() - kept.width() + 1));
    kept.moveTop(std::clamp(kept.top(), screen.top(), screen.bottom() - kept.height() + 1));
    return kept;
}

void TForm1::KeepOnScreen() {
    const QRect frame = frameGeometry();
    QScreen* screen = QGuiApplication::screenAt(frame.topLeft());
    if (screen == nullptr)
        screen = QGuiApplication::screenAt(frame.center());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect kept = KeptOnScreen(frame, screen->availableGeometry());
    if (kept == frame)
        return;
    // The frame's margins stay as they are; the client area takes the change.
    const QMargins margins(geometry().left() - frame.left(), geometry().top() - frame.top(),
                           frame.right() - geometry().right(),
                           frame.bottom() - geometry().bottom());
    if (kept.size() != frame.size())
        resize(kept.size().shrunkBy(margins));
    move(kept.topLeft());
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only now does the window manager's frame count; the first time, the window is brought
    // wholly onto the screen with it.
    if (!shownOnce_) {
        shownOnce_ = true;
        KeepOnScreen();
    }
}

void TForm1::FormResize() {
    Rx2->viewport()->repaint();
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

bool TForm1::Rx2KeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_V && modifiers.testFlag(Qt::ControlModifier))
        Guarded([this] { N1Click(); });
    return false;
}

void TForm1::Rx2MouseUp(Qt::MouseButton button) {
    if (button == Qt::RightButton)
        OpenMenu(QCursor::pos());
}

void TForm1::OpenMenu(const QPoint& globalPosition) {
    Mn1->popup(globalPosition);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Rx2 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Copying from the keyboard gives what "Копировать" gives (RTF among it), never the
        // view's own formats.
        if (key->matches(QKeySequence::Copy) ||
            (key->key() == Qt::Key_Insert && key->modifiers() == Qt::ControlModifier)) {
            Guarded([this] { N2Click(); });
            return true;
        }
        // Cutting, where the view is writable (after a failed intake), copies the same way, then
        // takes the selection away; read-only, the view ignores it.
        if (key->matches(QKeySequence::Cut) && !Rx2->isReadOnly()) {
            Guarded([this] {
                if (!CopySelection())
                    return;
                QTextCursor cursor = Rx2->textCursor();
                cursor.removeSelectedText();
                Rx2->setTextCursor(cursor);
            });
            return true;
        }
        // The menu key and Shift+F10 open the menu at the view's top-left corner.
        if (key->key() == Qt::Key_Menu ||
            (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            OpenMenu(Rx2->viewport()->mapToGlobal(QPoint(0, 0)));
            return true;
        }
        return Rx2KeyDown(key->key(), key->modifiers());
    }
    if (watched == Panel1 && event->type() == QEvent::Resize)
        PlaceStatus();
    if (watched == Rx2->viewport() && event->type() == QEvent::MouseButtonRelease) {
        Rx2MouseUp(static_cast<QMouseEvent*>(event)->button());
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the files: open, recent files, save as ------------------------------------------------

namespace {

constexpr const char* kRecentFilesKey = "files/recent";

QString FilterOf(SaveFormat format) {
    switch (format) {
        case SaveFormat::Docx:
            return TForm1::tr("Word document (*.docx)");
        case SaveFormat::Odt:
            return TForm1::tr("OpenDocument text (*.odt)");
        case SaveFormat::Doc:
            return TForm1::tr("Word 97-2003 document (*.doc)");
        case SaveFormat::Page:
            return TForm1::tr("HTML page, hyphenated in place (*.html *.htm)");
        case SaveFormat::Rtf:
            return TForm1::tr("Rich text (*.rtf)");
        case SaveFormat::Html:
            return TForm1::tr("HTML page (*.html *.htm)");
        case SaveFormat::Text:
            return TForm1::tr("Text (*.txt)");
    }
    return {};
}

std::optional<SaveChoice> SystemSaveDialog(QWidget* parent, const SaveRequest& request) {
    QString selected = request.filters.value(0);
    const QString name = QFileDialog::getSaveFileName(parent, request.title, request.name,
                                                      request.filters.join(";;"), &selected);
    if (name.isEmpty())
        return std::nullopt;
    return SaveChoice{name,
                      static_cast<int>(std::max<qsizetype>(0, request.filters.indexOf(selected)))};
}

}  // namespace

void TForm1::AddFileCommands() {
    Mn1->addSeparator();
    Open = Mn1->addAction(tr("Open…"));
    Open->setShortcut(QKeySequence::Open);
    Open->setShortcutContext(Qt::WindowShortcut);
    addAction(Open);
    connect(Open, &QAction::triggered, this, [this] { Guarded([this] { OpenClick(); }); });
    Recent = Mn1->addMenu(tr("Recent files"));
    UpdateRecentMenu();
    SaveAs = Mn1->addAction(tr("Save as…"));
    SaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveAs->setShortcutContext(Qt::WindowShortcut);
    addAction(SaveAs);
    connect(SaveAs, &QAction::triggered, this, [this] { Guarded([this] { SaveAsClick(); }); });
    SaveAs->setEnabled(hasDocument_);
}

void TForm1::OpenClick() {
    FilenameEdit1->Browse();
}

void TForm1::OpenFile(const QString& name) {
    // The box shows the name as a choice in the dialog would; the same name again is taken in
    // again, as a choice of it in the dialog is.
    const QString before = FilenameEdit1->Text();
    FilenameEdit1->SetFileName(name);
    if (FilenameEdit1->Text() == before)
        TakeInName(ErrorShown::InBox);
}

void TForm1::OpenAtStart(const QStringList& arguments) {
    if (arguments.isEmpty() || arguments.front().isEmpty())
        return;
    const QString& argument = arguments.front();
    const QUrl url(argument);
    const QString name = argument.startsWith(QStringLiteral("file:")) && url.isLocalFile()
                             ? url.toLocalFile()
                             : argument;
    Guarded([&] { OpenFile(QFileInfo(name).absoluteFilePath()); });
}

QStringList TForm1::RecentFiles() const {
    return settings_->value(kRecentFilesKey).toStringList();
}

void TForm1::SetRecentFiles(const QStringList& names) {
    settings_->setValue(kRecentFilesKey, names.mid(0, kRecentFiles));
    settings_->sync();
    UpdateRecentMenu();
}

void TForm1::RememberRecent(const QString& name) {
    if (name.isEmpty())
        return;
    const QString path = QFileInfo(name).absoluteFilePath();
    QStringList names = RecentFiles();
    names.removeAll(path);
    names.prepend(path);
    SetRecentFiles(names);
}

void TForm1::UpdateRecentMenu() {
    // The item chosen may be the one running: the old items go once it has returned.
    for (QAction* item : Recent->actions()) {
        Recent->removeAction(item);
        item->deleteLater();
    }
    const QStringList names = RecentFiles();
    Recent->setEnabled(!names.isEmpty());
    for (const QString& name : names) {
        QAction* item = Recent->addAction(QFileInfo(name).fileName());
        item->setToolTip(name);
        item->setData(name);
        connect(item, &QAction::triggered, this,
                [this, name] { Guarded([this, name] { OpenRecent(name); }); });
    }
}

void TForm1::OpenRecent(const QString& name) {
    if (!QFileInfo::exists(name)) {
        QStringList names = RecentFiles();
        names.removeAll(name);
        SetRecentFiles(names);
        ShowMessage(
            tr("\"%1\" is no longer there, and has been taken off the recent files.").arg(name));
        return;
    }
    OpenFile(name);
}

bool TForm1::PasteFile() {
    const std::optional<std::string> file = clipboard_->PastedFile();
    if (!file)
        return false;
    const BusyCursor busy;
    TakeIn(QFile::decodeName(QByteArray::fromStdString(*file)), softhyph::Origin::Drop);
    return true;
}

QString TForm1::LastFolder() const {
    const QString folder = settings_->value(kLastFolderKey).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void TForm1::SaveAsClick() {
    if (!hasDocument_)
        return;
    const SaveSource source = SaveSourceOf(LocalName(shownName_));
    const std::vector<SaveFormat> formats = SaveFormatsFor(source);
    SaveRequest request{tr("Save as"),
                        QFile::decodeName(QByteArray::fromStdString(
                            DefaultSaveName(source, LocalName(LastFolder())))),
                        {}};
    for (const SaveFormat format : formats)
        request.filters.push_back(FilterOf(format));
    const std::optional<SaveChoice> choice =
        saveDialog_ ? saveDialog_(request) : SystemSaveDialog(this, request);
    if (!choice || choice->name.isEmpty())
        return;
    const SaveFormat filter =
        formats[static_cast<std::size_t>(std::clamp<int>(choice->filter, 0, formats.size() - 1))];
    std::string target = LocalName(choice->name);
    const SaveFormat format = SaveFormatOfChoice(formats, target, filter);
    // A name given without an extension takes that of the format it is written in.
    if (softhyph::ExtensionOf(QFileInfo(choice->name).fileName().toStdString()).empty())
        target += SaveExtension(source, format);
    settings_->setValue(kLastFolderKey, QFileInfo(choice->name).absolutePath());
    settings_->sync();
    FilenameEdit1->SetLastFolder(QFileInfo(choice->name).absolutePath());

    const BusyCursor busy;
    // A .doc goes to LibreOffice and back, which may take a while and can be called off.
    ConversionProgress progress(this, shownName_, ConversionProgress::Work::Converting,
                                progressDelay_);
    const softhyph::WaitHook hook([&] { progress.Tick(); });
    const SaveWork work{
        *dictionary_, HyphenateUnknownWords->isChecked() ? &softhyph::BuiltInPatterns() : nullptr,
        [this] {
            return rx2Editor_->SliceOf({0, rx2Editor_->TextLength()});
        },
        convertDocument_
            ? convertDocument_
            : [](const std::string& from, softhyph::OfficeFormat to, const std::string& into,
                 const std::string& shown) { softhyph::ConvertDocument(from, to, into, shown); }};
    SaveDocument(source, format, target, work);
    ShowNotice(
        tr("Saved as %1")
            .arg(QFileInfo(QFile::decodeName(QByteArray::fromStdString(target))).fileName()));
}
