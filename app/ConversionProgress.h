#pragma once

// The window's side of a wait for a file's intake: for the office program while LibreOffice
// converts, and for a long pass. Tick() is the wait's hook (base/Wait.h), called about every
// 50 ms while LibreOffice converts and between the runs of a long pass: it keeps the window
// painted, and once the wait has lasted `delay`, it shows a progress dialog, titled "softhyph",
// that says what is done to the file, counts the seconds and has a Cancel button: "Converting
// "report.docx"… 3 s" while the office program converts it (from Converting() on, or from the
// start), else "Hyphenating "notes.txt"… 3 s". When Cancel has been pressed, Tick() throws
// softhyph::Cancelled, which stops LibreOffice's process group and removes the private folder on
// its way out; the window shows no error for it.
//
//   ConversionProgress progress(window, "/home/anna/notes.txt", Work::Hyphenating);
//   const softhyph::WaitHook hook([&] { progress.Tick(); });
//   ... the file turns out to be a Word document: progress.Converting();
//
// Without `typingInto`, input waits for the conversion's end, and the dialog, once up, is modal
// to the window and takes the input. With it (the file name box, for a name typed there), the
// user goes on typing into that one widget while the wait lasts: its keys (but those with Alt,
// which would open a dialog) and its mouse buttons reach it, the dialog comes up without taking
// the focus and takes the mouse, and every other input to the program is dropped, so that nothing
// else runs while the editors are filled. The dialog goes with the object, and so does the fence.
// A conversion that ends within `delay` shows none.

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <chrono>
#include <memory>

class QObject;
class QProgressDialog;
class QWidget;

class ConversionProgress {
  public:
    // What is done to the file while the dialog counts.
    enum class Work { Converting, Hyphenating };

    ConversionProgress(QWidget* window, const QString& fileName, Work work,
                       std::chrono::milliseconds delay = std::chrono::milliseconds(500),
                       QWidget* typingInto = nullptr);
    ~ConversionProgress();
    ConversionProgress(const ConversionProgress&) = delete;
    ConversionProgress& operator=(const ConversionProgress&) = delete;

    void Tick();
    // The office program converts the file from now on, which the dialog says from the next Tick.
    void Converting() { work_ = Work::Converting; }

    // The dialog once it is shown; null before.
    QProgressDialog* Dialog() const { return dialog_.get(); }
    // "Converting "report.docx"… 3 s", "Hyphenating "notes.txt"… 3 s"
    static QString Label(const QString& fileName, qint64 seconds, Work work);

  private:
    QWidget* window_;
    QString fileName_;
    Work work_;
    std::chrono::milliseconds delay_;
    QPointer<QWidget> typingInto_;
    QElapsedTimer started_;
    std::unique_ptr<QProgressDialog> dialog_;
    std::unique_ptr<QObject> fence_;  // drops the input meant for anything but the box and dialog
};
