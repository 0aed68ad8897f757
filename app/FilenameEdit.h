#pragma once

// A file name box with a browse button at its right edge. The box takes typing and pasting.
//
// - The browse button (and Alt+Down in the box) opens an open-file dialog titled "Browse",
//   with the entries of Filter() (the first preselected). It starts in the folder of FileName()
//   when that folder exists, else in LastFolder(), the folder of the last file chosen (which
//   the window keeps in its settings); a bare name such as "*.doc" starts in LastFolder() when
//   there is one, else in the current folder. Its initial file name
//   is FileName() when that name and its file part are valid names (see IsValidFileName), else
//   empty.
// - A confirmed choice becomes the text, in double quotes when the path holds a space and does
//   not already begin with a double quote:   /home/anna/my letter.doc -> "/home/anna/my letter.doc"
//   Cancelling changes nothing.
// - changed() is emitted on every change of the text, and only then: after the dialog, at each
//   keystroke, and when SetFileName() shows another text than before. While it is emitted,
//   Typing() says whether the change is the user's typing (a character typed or deleted, a cut,
//   an undo) rather than a whole name given (a paste, by key, menu or middle button; the
//   dialog; the program's SetText and SetFileName).
// - entered() is emitted when Enter is pressed in the box.
// - FileName() is the text when it names an existing file; otherwise the text's first word as a
//   command line reads it: words part at spaces, a double-quoted stretch is one word, and the
//   quotes are removed.   "my letter.doc" x  ->  my letter.doc
// - SetFileName() refuses a name that is not valid with the Error "Invalid file name - NAME",
//   and otherwise shows it, quoted as a choice in the dialog is.
//
// The box takes no drops: a file dropped on it goes to the window beneath.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QToolButton;

// A name is valid when it is not empty, holds none of < > " [ ] |, and its file part (after
// the last "/") holds no backslash.
bool IsValidFileName(const QString& name);

class FilenameEdit : public QWidget {
    Q_OBJECT
    // For the window's layout, which gives the start text ("stdset" off there: the setter is
    // SetText, not setText).
    Q_PROPERTY(QString text READ Text WRITE SetText NOTIFY changed)

  public:
    // What the dialog is opened with.
    struct BrowseRequest {
        QString title;
        QString folder;         // start folder; empty for the dialog's own choice
        QString initialName;    // empty for none
        QStringList labels;     // one per filter entry, in order
        QStringList patterns;   // the entry's pattern, as the filter gives it
        int selectedEntry = 0;  // 0-based
    };
    // Shows the dialog; the chosen path, or nothing when cancelled.
    using Dialog = std::function<std::optional<QString>(const BrowseRequest&)>;

    explicit FilenameEdit(QWidget* parent = nullptr);
    ~FilenameEdit() override;

    QString Text() const;
    void SetText(const QString& text);
    QString FileName() const;
    void SetFileName(const QString& name);

    // Label|pattern pairs separated by "|"; a pattern may list several, separated by ";", and
    // a label left without a pattern at the end is dropped. "*.*" matches every name, with a dot
    // or without.   "All files (*.*)|*.*|Texts|*.txt;*.rtf"
    QString Filter() const { return filter_; }
    void SetFilter(const QString& filter) { filter_ = filter; }

    // The folder of the last file chosen in the dialog; empty for none yet.
    QString LastFolder() const { return lastFolder_; }
    void SetLastFolder(const QString& folder) { lastFolder_ = folder; }

    // During changed(): whether the change is typing.
    bool Typing() const { return typing_; }

    // Opens the dialog as the browse button does.
    void Browse();
    // For tests: a dialog of their own in place of the system's.
    void SetDialog(Dialog dialog) { dialog_ = std::move(dialog); }
    // What Browse() would open the dialog with now.
    BrowseRequest RequestForBrowse() const;

    QLineEdit* LineEdit() const { return edit_; }
    QToolButton* Button() const { return button_; }

  signals:
    void changed();
    void entered();
    // A file was chosen in the dialog; LastFolder() is its folder.
    void folderChosen();

  protected:
    // Alt+Down in the box; the button's width kept to the box's height.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Pastes `text` at the cursor (over the selection) as a whole name given.
    void Paste(const QString& text);
    void ShowContextMenu(const QPoint& position);

    QLineEdit* edit_ = nullptr;
    QToolButton* button_ = nullptr;
    QString filter_;
    QString lastFolder_;
    Dialog dialog_;
    bool edited_ = false;  // the user edited the text, and changed() is still to come
    bool pasting_ = false;
    bool typing_ = false;
};
