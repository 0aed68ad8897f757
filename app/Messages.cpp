#include "app/Messages.h"

#include <QCoreApplication>

#include "base/Messages.h"

QString TranslatedMessage(const QString& message) {
    const std::string translated = softhyph::TranslatedMessage(
        message.toStdString(), softhyph::CoreMessageTemplates(), [](const char* source) {
            return QCoreApplication::translate("Messages", source).toStdString();
        });
    return QString::fromStdString(translated);
}

QStringList MessageTemplates() {
    QStringList templates;
    for (const char* source : softhyph::CoreMessageTemplates())
        templates << QString::fromUtf8(source);
    return templates;
}
