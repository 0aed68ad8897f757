#pragma once

// The messages of the core, which has no Qt and writes them in English, in the user's language
// as the loaded translations give it (context "Messages"), matched and filled by
// base/Messages.h:
//
//   under Russian:  Cannot open file "/home/anna/a.txt". It is not a regular file
//              ->   Не удаётся открыть файл «/home/anna/a.txt». Это не обычный файл
//
// A message that no template matches, and any message without a translation loaded, comes back
// as it is.

#include <QString>
#include <QStringList>

QString TranslatedMessage(const QString& message);

// The templates the messages are matched against, in the order they are tried: "Cannot open
// file \"%1\". %2", … (for a check that each one has its translation).
QStringList MessageTemplates();
