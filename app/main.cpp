// softhyph: the window. Paste a Russian text into it, copy it back hyphenated.

#include <QApplication>

#include "app/MainWindow.h"
#include "app/Translations.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Under a Russian locale the window, its messages and Qt's dialogs speak Russian.
    InstallTranslations(QLocale::system());
    TForm1 window;
    window.show();
    return application.exec();
}
