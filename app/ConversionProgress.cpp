#include "app/ConversionProgress.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressDialog>

#include "base/Wait.h"

ConversionProgress::ConversionProgress(QWidget* window, const QString& fileName,
                                       std::chrono::milliseconds delay)
    : window_(window), fileName_(QFileInfo(fileName).fileName()), delay_(delay) {
    started_.start();
}

ConversionProgress::~ConversionProgress() = default;

QString ConversionProgress::Label(const QString& fileName, qint64 seconds) {
    return QCoreApplication::translate("ConversionProgress", "Converting \"%1\"… %2 s")
        .arg(fileName)
        .arg(seconds);
}

void ConversionProgress::Tick() {
    const qint64 elapsed = started_.elapsed();
    if (!dialog_ && elapsed >= delay_.count()) {
        dialog_ = std::make_unique<QProgressDialog>(
            Label(fileName_, elapsed / 1000),
            QCoreApplication::translate("ConversionProgress", "Cancel"), 0, 0, window_);
        dialog_->setWindowTitle(QCoreApplication::translate("ConversionProgress", "LibreOffice"));
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setAutoReset(false);
        dialog_->setAutoClose(false);
        dialog_->setMinimumDuration(0);
        dialog_->show();
    }
    if (dialog_)
        dialog_->setLabelText(Label(fileName_, elapsed / 1000));
    // Before the dialog, input waits for the conversion's end; with it up, the dialog takes it
    // and the window, blocked behind it, takes none.
    QCoreApplication::processEvents(dialog_ ? QEventLoop::AllEvents
                                            : QEventLoop::ExcludeUserInputEvents);
    if (dialog_ && dialog_->wasCanceled())
        throw softhyph::Cancelled();
}
