#include "app/Messages.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <vector>

namespace {

// The texts of the messages the core writes that a user meets, %1, %2, … standing for the parts
// that vary. They must match what the core writes; a message that no longer matches is shown in
// English (the window's tests check the common ones under Russian).
constexpr const char* kTemplates[] = {
    QT_TRANSLATE_NOOP("Messages", "Cannot open file \"%1\". %2"),
    QT_TRANSLATE_NOOP("Messages", "It is not a regular file"),
    QT_TRANSLATE_NOOP("Messages", "Invalid file name - %1"),
    QT_TRANSLATE_NOOP("Messages",
                      "The document \"%1\" has %2 characters, more than the %3 that an editor holds."),
    QT_TRANSLATE_NOOP("Messages",
                      "\"Word.Application\" cannot be created: LibreOffice's soffice was not found. "
                      "Install LibreOffice Writer (on Debian and Ubuntu: sudo apt install "
                      "libreoffice-writer-nogui) and try again."),
    QT_TRANSLATE_NOOP("Messages",
                      "\"Word.Application\" cannot be created: LibreOffice's soffice (%1) was not "
                      "found. Install LibreOffice Writer (on Debian and Ubuntu: sudo apt install "
                      "libreoffice-writer-nogui) and try again."),
    QT_TRANSLATE_NOOP("Messages", "LibreOffice did not finish converting %1 within %2 and was stopped."),
    QT_TRANSLATE_NOOP("Messages", "LibreOffice cannot open %1: %2"),
    QT_TRANSLATE_NOOP("Messages", "LibreOffice failed to convert %1 (it was ended by a signal)."),
    QT_TRANSLATE_NOOP("Messages", "LibreOffice failed to convert %1 (exit status %2)."),
    QT_TRANSLATE_NOOP("Messages", "LibreOffice wrote nothing for %1."),
    QT_TRANSLATE_NOOP("Messages", "What LibreOffice wrote for %1 is not RTF."),
    QT_TRANSLATE_NOOP("Messages", "Cannot read LibreOffice's conversion of %1. %2."),
    QT_TRANSLATE_NOOP("Messages", "Cannot run \"%1\". %2."),
    QT_TRANSLATE_NOOP("Messages", "List index out of bounds (%1)"),
    QT_TRANSLATE_NOOP("Messages", "Method '%1' not supported by automation object"),
    QT_TRANSLATE_NOOP("Messages", "The text is not an RTF document."),
};

struct Template {
    const char* source;
    QRegularExpression pattern;  // the whole message, each %n a captured part
};

// "Cannot open file \"%1\". %2" -> ^Cannot open file "(.*?)"\. (.*?)$
const std::vector<Template>& Templates() {
    static const std::vector<Template> templates = [] {
        std::vector<Template> made;
        static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
        for (const char* source : kTemplates) {
            const QString text = QString::fromUtf8(source);
            QString pattern = QStringLiteral("^");
            qsizetype at = 0;
            for (auto match = placeholder.globalMatch(text); match.hasNext();) {
                const QRegularExpressionMatch found = match.next();
                pattern += QRegularExpression::escape(text.mid(at, found.capturedStart() - at));
                pattern += QStringLiteral("(.*?)");
                at = found.capturedEnd();
            }
            pattern += QRegularExpression::escape(text.mid(at)) + QStringLiteral("$");
            made.push_back({source, QRegularExpression(pattern,
                                                       QRegularExpression::DotMatchesEverythingOption)});
        }
        return made;
    }();
    return templates;
}

}  // namespace

QString TranslatedMessage(const QString& message) {
    for (const Template& candidate : Templates()) {
        const QRegularExpressionMatch match = candidate.pattern.match(message);
        if (!match.hasMatch())
            continue;
        QString translated = QCoreApplication::translate("Messages", candidate.source);
        // Filled in one step, so that a part holding "%1" is taken as it is.
        QStringList parts;
        for (int i = 1; i <= match.lastCapturedIndex(); ++i)
            parts << TranslatedMessage(match.captured(i));
        switch (parts.size()) {
            case 0:
                return translated;
            case 1:
                return translated.arg(parts[0]);
            case 2:
                return translated.arg(parts[0], parts[1]);
            default:
                return translated.arg(parts[0], parts[1], parts[2]);
        }
    }
    return message;
}
