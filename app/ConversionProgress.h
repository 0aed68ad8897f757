#pragma once

// The window's side of a wait for the office program. Tick() is the wait's hook (base/Wait.h),
// called about every 50 ms while LibreOffice converts: it keeps the window painted, and once the
// wait has lasted `delay`, it shows a progress dialog, titled "softhyph", that names the file,
// counts the seconds and has a Cancel button. When Cancel has been pressed, Tick() throws
// softhyph::Cancelled, which stops LibreOffice's process group and removes the private folder on
// its way out; the window shows no error for it.
//
//   ConversionProgress progress(window, "/home/anna/report.docx");
//   const softhyph::WaitHook hook([&] { progress.Tick(); });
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
    ConversionProgress(QWidget* window, const QString& fileName,
                       std::chrono::milliseconds delay = std::chrono::milliseconds(500),
                       QWidget* typingInto = nullptr);
    ~ConversionProgress();
    ConversionProgress(const ConversionProgress&) = delete;
    ConversionProgress& operator=(const ConversionProgress&) = delete;

    void Tick();

    // The dialog once it is shown; null before.
    QProgressDialog* Dialog() const { return dialog_.get(); }
    // "Converting "report.docx"… 3 s"
    static QString Label(const QString& fileName, qint64 seconds);

  private:
    QWidget* window_;
    QString fileName_;
    std::chrono::milliseconds delay_;
    QPointer<QWidget> typingInto_;
    QElapsedTimer started_;
    std::unique_ptr<QProgressDialog> dialog_;
    std::unique_ptr<QObject> fence_;  // drops the input meant for anything but the box and dialog
};
