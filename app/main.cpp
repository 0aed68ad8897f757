// softhyph: the window. Paste a Russian text into it, copy it back hyphenated.

#include <QApplication>

#include "app/MainWindow.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    TForm1 window;
    window.show();
    return application.exec();
}
