#pragma once

// The window's side of a wait for the office program. Tick() is the wait's hook (base/Wait.h),
// called about every 50 ms while LibreOffice converts: it keeps the window painted (input
// waits), and once the wait has lasted `delay`, it shows a modal progress dialog that names the
// file, counts the seconds and has a Cancel button; from then on the dialog takes the input. When
// Cancel has been pressed, Tick() throws softhyph::Cancelled, which stops LibreOffice's process
// group and removes the private folder on its way out; the window shows no error for it.
//
//   ConversionProgress progress(window, "/home/anna/report.docx");
//   const softhyph::WaitHook hook([&] { progress.Tick(); });
//
// The dialog goes with the object. A conversion that ends within `delay` shows none.

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <chrono>
#include <memory>

class QProgressDialog;
class QWidget;

class ConversionProgress {
  public:
    ConversionProgress(QWidget* window, const QString& fileName,
                       std::chrono::milliseconds delay = std::chrono::milliseconds(500));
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
    QElapsedTimer started_;
    std::unique_ptr<QProgressDialog> dialog_;
};
