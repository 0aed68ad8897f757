#include "app/FilenameEdit.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <memory>

#include "base/Error.h"

namespace {

// Quoted so that FileName() reads the whole path back as one word.
QString AsShown(const QString& path) {
    if (path.contains(u' ') && !path.startsWith(u'"'))
        return u'"' + path + u'"';
    return path;
}

// The dialog's filter for one entry: "Texts", "*.txt;*.rtf" -> "Texts (*.txt *.rtf)". "*.*" would
// leave out the many Linux files without a dot, so it stands for "*" here; the dialog is told to
// hide the parenthesised group it reads its patterns from, and the user sees the label alone.
QString QtNameFilter(const QString& label, const QString& pattern) {
    QStringList globs;
    for (const QString& glob : pattern.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = glob.trimmed();
        if (!trimmed.isEmpty())
            globs << (trimmed == u"*.*" ? QStringLiteral("*") : trimmed);
    }
    if (globs.isEmpty())
        globs << QStringLiteral("*");
    return label + QStringLiteral(" (") + globs.join(u' ') + u')';
}

std::optional<QString> ShowFileDialog(QWidget* parent, const FilenameEdit::BrowseRequest& request) {
    QFileDialog dialog(parent, request.title, request.folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    QStringList filters;
    for (qsizetype i = 0; i < request.labels.size(); ++i)
        filters << QtNameFilter(request.labels[i], request.patterns.value(i));
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(request.selectedEntry, filters.first()));
    }
    // The folder is given on its own. Given the whole name, Qt's dialog would show one in a
    // missing folder as a path from the start folder: /no/such/a.doc as "no/such/a.doc".
    if (!request.initialName.isEmpty())
        dialog.selectFile(QFileInfo(request.initialName).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

}  // namespace

bool IsValidFileName(const QString& name) {
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (QStringView(u"<>\"[]|").contains(c))
            return false;
    }
    return !name.mid(name.lastIndexOf(u'/') + 1).contains(u'\\');
}

FilenameEdit::FilenameEdit(QWidget* parent)
    : QWidget(parent),
      edit_(new QLineEdit(this)),
      button_(new QToolButton(this)),
      // The label is marked for translation; RequestForBrowse looks it up.
      filter_(QStringLiteral("%1|*.*|*.rtf|*.rtf|*.txt|*.txt|*.doc|*.doc")
                  .arg(QLatin1String(QT_TR_NOOP("All files (*.*)")))) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit_);
    layout->addWidget(button_);
    edit_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    button_->setText(QStringLiteral("…"));
    button_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    button_->setToolTip(tr("Browse"));
    // Alt+Down reaches the dialog from the keyboard; Tab need not stop at the button.
    button_->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(edit_);

    // A drop goes to the nearest ancestor that accepts drops: the window.
    setAcceptDrops(false);
    edit_->setAcceptDrops(false);
    button_->setAcceptDrops(false);

    // QLineEdit reports a user's edit first as edited, then as changed.
    connect(edit_, &QLineEdit::textEdited, this, [this] { edited_ = true; });
    connect(edit_, &QLineEdit::textChanged, this, [this] {
        const bool typing = edited_ && !pasting_;
        edited_ = false;
        const bool outer = typing_;
        typing_ = typing;
        emit changed();
        typing_ = outer;
    });
    connect(edit_, &QLineEdit::returnPressed, this, &FilenameEdit::entered);
    edit_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit_, &QLineEdit::customContextMenuRequested, this, &FilenameEdit::ShowContextMenu);
    connect(button_, &QToolButton::clicked, this, &FilenameEdit::Browse);
    edit_->installEventFilter(this);
    installEventFilter(this);
}

FilenameEdit::~FilenameEdit() = default;

QString FilenameEdit::Text() const {
    return edit_->text();
}

// QLineEdit reports textChanged only when the text differs, so the same text emits nothing.
void FilenameEdit::SetText(const QString& text) {
    edit_->setText(text);
}

QString FilenameEdit::FileName() const {
    const QString text = Text();
    if (QFileInfo(text).isFile())
        return text;
    QString word;
    bool quoted = false;
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"')
            quoted = !quoted;
        else if (c == u' ' && !quoted)
            break;
        else
            word += c;
    }
    return word;
}

void FilenameEdit::SetFileName(const QString& name) {
    if (!IsValidFileName(name))
        throw softhyph::Error(("Invalid file name - " + name).toStdString());
    SetText(AsShown(name));
}

FilenameEdit::BrowseRequest FilenameEdit::RequestForBrowse() const {
    BrowseRequest request;
    request.title = tr("Browse");
    const QStringList parts = filter_.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // A label with a translation shows it: "All files (*.*)" -> "Все файлы (*.*)".
        request.labels << tr(parts[i].toUtf8().constData());
        request.patterns << parts[i + 1];
    }
    request.selectedEntry = 0;

    const QString name = FileName();
    const QFileInfo info(name);
    // A bare name ("*.doc") stands in the current folder, which gives way to the
    // last folder used.
    const bool bare = !name.contains(u'/');
    if (!name.isEmpty() && (!bare || lastFolder_.isEmpty()) &&
        QFileInfo(info.absolutePath()).isDir())
        request.folder = info.absolutePath();
    else
        request.folder = lastFolder_;
    if (IsValidFileName(name) && IsValidFileName(info.fileName()))
        request.initialName = name;
    return request;
}

void FilenameEdit::Browse() {
    const BrowseRequest request = RequestForBrowse();
    const std::optional<QString> chosen =
        dialog_ ? dialog_(request) : ShowFileDialog(this, request);
    if (!chosen)
        return;
    lastFolder_ = QFileInfo(*chosen).absolutePath();
    emit folderChosen();
    SetText(AsShown(*chosen));
}

void FilenameEdit::Paste(const QString& text) {
    if (text.isEmpty() || edit_->isReadOnly())
        return;
    pasting_ = true;
    edit_->insert(text);
    pasting_ = false;
}

void FilenameEdit::ShowContextMenu(const QPoint& position) {
    std::unique_ptr<QMenu> menu(edit_->createStandardContextMenu());
    // The menu's own paste goes through Paste(), as a whole name given.
    if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        paste->disconnect();
        connect(paste, &QAction::triggered, this,
                [this] { Paste(QGuiApplication::clipboard()->text()); });
    }
    menu->exec(edit_->mapToGlobal(position));
}

bool FilenameEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste)) {
            Paste(QGuiApplication::clipboard()->text());
            return true;
        }
        if (key->key() == Qt::Key_Down &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier) {
            Browse();
            return true;
        }
    }
    // The middle button pastes the X selection where it is released.
    if (watched == edit_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
        QGuiApplication::clipboard()->supportsSelection()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        edit_->deselect();
        edit_->setCursorPosition(edit_->cursorPositionAt(mouse->position().toPoint()));
        Paste(QGuiApplication::clipboard()->text(QClipboard::Selection));
        return true;
    }
    if (watched == this && event->type() == QEvent::Resize)
        button_->setFixedWidth(height());  // a square button; the same width changes nothing
    return QWidget::eventFilter(watched, event);
}
