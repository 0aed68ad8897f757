/*
 * Handles pending events from inside a long job, so that the window can repaint and Cancel can be
 * noticed while the caller's code is still running. The constructor starts the clock and, given a
 * widget to type into, filters the whole program's events from then on. Tick() creates the dialog
 * once the delay has passed, then processes events and turns a pressed Cancel into an exception.
 * The fence and Tick() share dialog_, so the filter knows the dialog as soon as it exists.
 */
#include "app/ConversionProgress.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProgressDialog>

#include "base/Wait.h"

namespace {

// Lets the user's input through to the box typed into and to the dialog alone.
class InputFence final : public QObject {
  public:
    // The dialog comes as a reference to its owner's pointer because it is still null here; that
    // pointer must outlive the fence.
    InputFence(const QPointer<QWidget>& box, const std::unique_ptr<QProgressDialog>& dialog)
        : box_(box), dialog_(dialog) {}

    // Installed on the application, this runs before the receiver and the receiver's own filters.
    // Returning true drops the event.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                // Alt+Down, for example, is stopped here before FilenameEdit's filter could answer
                // it with Browse().
                if (watched == box_.data())
                    return static_cast<QKeyEvent*>(event)->modifiers().testFlag(Qt::AltModifier);
                return !InDialog(watched);
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::InputMethod:
                return watched != box_.data() && !InDialog(watched);
            // These are dropped for the box too, unlike its mouse buttons.
            case QEvent::ContextMenu:
            case QEvent::Shortcut:
            case QEvent::TouchBegin:
            case QEvent::TabletPress:
                return !InDialog(watched);
            default:
                return false;
        }
    }

  private:
    bool InDialog(QObject* watched) const {
        auto* widget = qobject_cast<QWidget*>(watched);
        return dialog_ && widget != nullptr &&
               (widget == dialog_.get() || dialog_->isAncestorOf(widget));
    }

    // Turns null if the box is destroyed during the wait, and then matches no receiver.
    QPointer<QWidget> box_;
    const std::unique_ptr<QProgressDialog>& dialog_;
};

}  // namespace

ConversionProgress::ConversionProgress(QWidget* window, const QString& fileName, Work work,
                                       std::chrono::milliseconds delay, QWidget* typingInto)
    : window_(window),
      fileName_(QFileInfo(fileName).fileName()),
      work_(work),
      delay_(delay),
      typingInto_(typingInto) {
    started_.start();
    if (typingInto_) {
        fence_ = std::make_unique<InputFence>(typingInto_, dialog_);
        QCoreApplication::instance()->installEventFilter(fence_.get());
    }
}

ConversionProgress::~ConversionProgress() {
    // The fence goes first: it looks at the dialog.
    fence_.reset();
}

QString ConversionProgress::Label(const QString& fileName, qint64 seconds, Work work) {
    const QString text =
        work == Work::Converting
            ? QCoreApplication::translate("ConversionProgress", "Converting \"%1\"… %2 s")
            : QCoreApplication::translate("ConversionProgress", "Hyphenating \"%1\"… %2 s");
    return text.arg(fileName).arg(seconds);
}

void ConversionProgress::Tick() {
    const qint64 elapsed = started_.elapsed();
    // With a delay of 500, a Tick at 450 ms shows nothing and one at 520 ms shows "0 s", since the
    // seconds are cut to whole ones.
    if (!dialog_ && elapsed >= delay_.count()) {
        // Minimum and maximum both 0 give a busy bar, as the length of the work is unknown.
        dialog_ = std::make_unique<QProgressDialog>(
            Label(fileName_, elapsed / 1000, work_),
            QCoreApplication::translate("ConversionProgress", "Cancel"), 0, 0, window_);
        dialog_->setWindowTitle(QStringLiteral("softhyph"));
        if (fence_) {
            // The keys stay with the box the user types into.
            dialog_->setAttribute(Qt::WA_ShowWithoutActivating);
            dialog_->setFocusPolicy(Qt::NoFocus);
        } else {
            dialog_->setWindowModality(Qt::WindowModal);
        }
        dialog_->setAutoReset(false);
        dialog_->setAutoClose(false);
        // The delay has already been waited out, so Qt's own four seconds must not be added.
        dialog_->setMinimumDuration(0);
        dialog_->show();
    }
    if (dialog_)
        dialog_->setLabelText(Label(fileName_, elapsed / 1000, work_));
    // Without the fence, input waits for the conversion's end until the dialog is up, and then the
    // dialog takes it and the window, blocked behind it, takes none; with it, the fence sorts it.
    QCoreApplication::processEvents(dialog_ || fence_ ? QEventLoop::AllEvents
                                                      : QEventLoop::ExcludeUserInputEvents);
    // Asked after the events, so a click handled in this Tick ends the wait at once.
    if (dialog_ && dialog_->wasCanceled())
        throw softhyph::Cancelled();
}
