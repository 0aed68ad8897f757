#pragma once

// The window in the user's language: the program's own translation (softhyph_LANG.qm, built from
// resources/translations/*.ts into the program) and Qt's own for its dialogs and menus
// (qt_LANG.qm in Qt's translations folder; on Debian, qt6-translations-l10n). The source texts,
// the menu's among them, are English; without a translation they show as they are, so the whole
// window speaks one language under any locale.
//
//   InstallTranslations(QLocale::system());   // before the window is made
//
// Installing again replaces what was installed before; QLocale::c() removes both.

#include <QLocale>

// Whether the program's own translation for `locale` was found.
bool InstallTranslations(const QLocale& locale);
