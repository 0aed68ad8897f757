// softhyph: the window. Paste a Russian text into it, copy it back hyphenated.
//   softhyph [FILE]   the file comes in at start

#include <QApplication>
#include <QFile>
#include <QStringList>

#include "app/MainWindow.h"
#include "app/Translations.h"
#include "base/PrivateFolder.h"
#include "base/Stop.h"

int main(int argc, char** argv) {
    // What a killed run of either program left in $TMPDIR goes first.
    softhyph::RemoveLeftoverFolders();
    // SIGINT, SIGTERM and SIGHUP end the program as closing the window does, with 128 + the
    // signal: a conversion being waited for is stopped first (its wait throws Stopped, whose
    // unwinding kills the office program and removes its private folder).
    softhyph::CatchStopSignals(softhyph::StopOutsideWork::Unwind);
    QApplication application(argc, argv);
    // Under a Russian locale the window, its messages and Qt's dialogs speak Russian.
    InstallTranslations(QLocale::system());
    TForm1 window;
    window.EndOnStopSignal();
    window.show();
    // `softhyph report.docx` (the desktop's "Open with" among them): the file comes in as if
    // chosen, once the event loop runs. QApplication has taken its own options out of argv.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(QFile::decodeName(argv[i]));
    QMetaObject::invokeMethod(
        &window, [&window, arguments] { window.OpenAtStart(arguments); }, Qt::QueuedConnection);
    const int status = application.exec();
    if (const int signal = softhyph::StopSignal())
        return 128 + signal;
    return status;
}
