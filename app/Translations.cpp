/*
 * Keeps two translators for the whole run, the program's and Qt's, and loads both anew for the
 * locale given. Both are removed before anything is loaded.
 */
#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

QTranslator& Own() {
    static QTranslator translator;
    return translator;
}

QTranslator& Qts() {
    static QTranslator translator;
    return translator;
}

}  // namespace

bool InstallTranslations(const QLocale& locale) {
    QCoreApplication::removeTranslator(&Own());
    QCoreApplication::removeTranslator(&Qts());
    if (locale.language() == QLocale::C)
        return false;
    if (Qts().load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&Qts());
    // Installed after Qt's, since Qt searches the latest translator first. The result speaks of
    // this one alone.
    const bool own = Own().load(locale, QStringLiteral("softhyph"), QStringLiteral("_"),
                                QStringLiteral(":/i18n"));
    if (own)
        QCoreApplication::installTranslator(&Own());
    return own;
}
