#pragma once

// The window in the user's language: the program's own translation (softhyph_LANG.qm, built from
// resources/translations/*.ts into the program) and Qt's own for its dialogs and menus
// (qt_LANG.qm in Qt's translations folder; on Debian, qt6-translations-l10n). The source texts
// are English, or the Russian of the window's menu; without a translation they show as they are.
//
//   InstallTranslations(QLocale::system());   // before the window is made
//
// Installing again replaces what was installed before; QLocale::c() removes both.

#include <QLocale>

// Whether the program's own translation for `locale` was found.
bool InstallTranslations(const QLocale& locale);
