// softhyph: the window. Paste a Russian text into it, copy it back hyphenated.

#include <QApplication>

#include "app/MainWindow.h"
#include "app/Translations.h"
#include "base/PrivateFolder.h"

int main(int argc, char** argv) {
    // What a killed run of either program left in $TMPDIR goes first.
    softhyph::RemoveLeftoverFolders();
    QApplication application(argc, argv);
    // Under a Russian locale the window, its messages and Qt's dialogs speak Russian.
    InstallTranslations(QLocale::system());
    TForm1 window;
    window.show();
    return application.exec();
}
