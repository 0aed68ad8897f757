/*
 * Turns the core's English messages into the language of the window. kTemplates lists the English
 * texts, Templates() compiles each into an anchored pattern on first use, and TranslatedMessage()
 * tries these in list order, taking the first that matches. The translation of that template is
 * then filled with the captured parts, each of which has gone through TranslatedMessage() itself,
 * so a reason nested in a message is translated too. The order of the list therefore decides the
 * result, and specific texts must stand before general ones. MessageTemplates() hands out the same
 * English texts in the same order.
 */
#include "app/Messages.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <vector>

namespace {

// The texts of the messages the core writes that the window can show, %1, %2, … standing for the
// parts that vary; the first that matches a message whole is taken. They must match what the
// core writes: a message that no longer matches is shown in English, and the window's tests
// drive each kind of failure through the window under Russian to catch it.
constexpr const char* kTemplates[] = {
    // Files.
    QT_TRANSLATE_NOOP("Messages", "Cannot open file \"%1\". %2"),
    QT_TRANSLATE_NOOP("Messages", "It is not a regular file"),
    QT_TRANSLATE_NOOP("Messages", "Invalid file name - %1"),
    QT_TRANSLATE_NOOP(
        "Messages",
        "The document \"%1\" has %2 characters, more than the %3 that an editor holds."),
    QT_TRANSLATE_NOOP("Messages",
                      "\"%1\": %2 byte is not %3 (the first at offset %4); it is kept as in the "
                      "file, and shown as U+FFFD in the view, RTF and HTML."),
    QT_TRANSLATE_NOOP("Messages",
                      "\"%1\": %2 bytes are not %3 (the first at offset %4); they are kept as in "
                      "the file, and shown as U+FFFD in the view, RTF and HTML."),
    // The system's words for the failures of opening and reading a file, where its own are
    // English (strerror without the C library's translations).
    QT_TRANSLATE_NOOP("Messages", "No such file or directory"),
    QT_TRANSLATE_NOOP("Messages", "Is a directory"),
    QT_TRANSLATE_NOOP("Messages", "Not a directory"),
    QT_TRANSLATE_NOOP("Messages", "Permission denied"),
    QT_TRANSLATE_NOOP("Messages", "Operation not permitted"),
    QT_TRANSLATE_NOOP("Messages", "File name too long"),
    QT_TRANSLATE_NOOP("Messages", "Too many levels of symbolic links"),
    QT_TRANSLATE_NOOP("Messages", "Input/output error"),
    QT_TRANSLATE_NOOP("Messages", "No space left on device"),
    QT_TRANSLATE_NOOP("Messages", "Read-only file system"),
    QT_TRANSLATE_NOOP("Messages", "Disk quota exceeded"),
    QT_TRANSLATE_NOOP("Messages", "Too many open files"),
    QT_TRANSLATE_NOOP("Messages", "Cannot allocate memory"),
    QT_TRANSLATE_NOOP("Messages", "std::bad_alloc"),
    // Office documents, checked before LibreOffice is asked.
    QT_TRANSLATE_NOOP("Messages", "\"%1\" is empty"),
    QT_TRANSLATE_NOOP("Messages", "\"%1\" is not a Word document"),
    QT_TRANSLATE_NOOP("Messages", "\"%1\" is not an OpenDocument text"),
    QT_TRANSLATE_NOOP("Messages", "\"%1\" is protected by a password"),
    QT_TRANSLATE_NOOP("Messages", "\"%1\" is not a text document"),
    QT_TRANSLATE_NOOP("Messages", "\"%1\" is a damaged ZIP archive: %2"),
    QT_TRANSLATE_NOOP("Messages", "it holds %1 twice"),
    QT_TRANSLATE_NOOP("Messages", "the entries %1 and %2 name one part"),
    // The conversion by LibreOffice.
    QT_TRANSLATE_NOOP("Messages",
                      "Word and OpenDocument files are converted by LibreOffice, and LibreOffice's "
                      "soffice was not found. Install LibreOffice Writer (on Debian and Ubuntu: "
                      "sudo apt install libreoffice-writer-nogui) and try again."),
    QT_TRANSLATE_NOOP("Messages",
                      "Word and OpenDocument files are converted by LibreOffice, and LibreOffice's "
                      "soffice (\"%1\") was not found. Install LibreOffice Writer (on Debian and "
                      "Ubuntu: sudo apt install libreoffice-writer-nogui) and try again."),
    QT_TRANSLATE_NOOP("Messages", "The office program cannot be started."),
    QT_TRANSLATE_NOOP(
        "Messages",
        "LibreOffice did not finish converting \"%1\" within 1 second and was stopped."),
    QT_TRANSLATE_NOOP(
        "Messages",
        "LibreOffice did not finish converting \"%1\" within %2 seconds and was stopped."),
    QT_TRANSLATE_NOOP("Messages", "LibreOffice cannot open \"%1\": %2"),
    QT_TRANSLATE_NOOP("Messages", "source file could not be loaded."),
    QT_TRANSLATE_NOOP("Messages",
                      "LibreOffice failed to convert \"%1\" (it was ended by a signal)."),
    QT_TRANSLATE_NOOP("Messages", "LibreOffice failed to convert \"%1\" (exit status %2)."),
    QT_TRANSLATE_NOOP("Messages", "LibreOffice wrote nothing for \"%1\"."),
    QT_TRANSLATE_NOOP("Messages", "What LibreOffice wrote for \"%1\" is not RTF."),
    QT_TRANSLATE_NOOP("Messages", "Cannot read LibreOffice's conversion of \"%1\". %2."),
    QT_TRANSLATE_NOOP("Messages", "Cannot run \"%1\". %2."),
    QT_TRANSLATE_NOOP("Messages", "Cannot make a temporary folder in \"%1\". %2."),
    QT_TRANSLATE_NOOP("Messages", "Cannot write a temporary file in \"%1\". %2."),
    QT_TRANSLATE_NOOP("Messages", "Cannot write LibreOffice's conversion of \"%1\". %2."),
    QT_TRANSLATE_NOOP("Messages", "Stopped by signal %1."),
    QT_TRANSLATE_NOOP("Messages", "Method '%1' not supported by automation object"),
    QT_TRANSLATE_NOOP("Messages", "The text is not an RTF document."),
    // The dictionary, and word lists from outside: the rule broken, after the file and line.
    QT_TRANSLATE_NOOP("Messages", "List index out of bounds (%1)"),
    QT_TRANSLATE_NOOP("Messages", "The word list has too many lines."),
    QT_TRANSLATE_NOOP("Messages", "The word list is too large to be indexed."),
    QT_TRANSLATE_NOOP(
        "Messages",
        "The word list opens more than %1 prefix groups, more than the dictionary can "
        "index."),
    QT_TRANSLATE_NOOP("Messages",
                      "The text is too large to be held as a list of lines (more than 4 GiB)."),
    QT_TRANSLATE_NOOP("Messages",
                      "The built-in dictionary index does not fit its word list (%1); the program "
                      "was built wrongly."),
    QT_TRANSLATE_NOOP("Messages", "the word list is empty"),
    QT_TRANSLATE_NOOP("Messages",
                      "a NUL byte at offset %1: this is no word list in Windows-1251 text"),
    QT_TRANSLATE_NOOP("Messages",
                      "the word list does not end with an empty line, which closes its last letter "
                      "group"),
    QT_TRANSLATE_NOOP("Messages", "line %1: %2"),
    QT_TRANSLATE_NOOP("Messages", "the entry begins with a soft hyphen"),
    QT_TRANSLATE_NOOP("Messages", "the entry ends with a soft hyphen"),
    QT_TRANSLATE_NOOP("Messages", "the entry holds two soft hyphens in a row"),
    QT_TRANSLATE_NOOP("Messages", "the entry has a soft hyphen beside a hyphen-minus"),
    QT_TRANSLATE_NOOP("Messages", "the line is longer than %1 bytes: this is no word list"),
    QT_TRANSLATE_NOOP("Messages",
                      "the letter group \"%1\" begins again here (it began on line %2): the lookup "
                      "finds only the lines of its first run"),
    QT_TRANSLATE_NOOP("Messages",
                      "the word list opens %1 letter groups, more than the %2 that the lookup "
                      "searches; the first one beyond begins here"),
    QT_TRANSLATE_NOOP("Messages", "\"%1\" has no Windows-1251 byte, and the dictionary holds none"),
    QT_TRANSLATE_NOOP("Messages", "the word list holds no entry, only line breaks"),
    QT_TRANSLATE_NOOP("Messages", "the byte 0x98 is no character in Windows-1251"),
    QT_TRANSLATE_NOOP("Messages", "the entry holds a space"),
    QT_TRANSLATE_NOOP("Messages", "the entry holds the control character %1"),
    QT_TRANSLATE_NOOP("Messages", "the line is UTF-8, and the rest of the list Windows-1251"),
    // Documents hyphenated in place ("Сохранить как…" of a .docx, an .odt or a page).
    QT_TRANSLATE_NOOP("Messages", "the page is too large to hyphenate in place (at most 1 GB)"),
    QT_TRANSLATE_NOOP("Messages", "the page could not be parsed"),
    QT_TRANSLATE_NOOP("Messages",
                      "the page is in the encoding \"%1\", which cannot be kept: only UTF-8, "
                      "UTF-16 and Windows-1251 pages are hyphenated in place"),
    QT_TRANSLATE_NOOP("Messages", "its XML is in the encoding %1, not UTF-8"),
    QT_TRANSLATE_NOOP("Messages", "it is UTF-16 XML, which is not supported"),
    QT_TRANSLATE_NOOP("Messages", "it is too large to hyphenate in place"),
    QT_TRANSLATE_NOOP("Messages", "its output came out another size than measured"),
    QT_TRANSLATE_NOOP("Messages", "cannot open \"%1\": %2"),
    QT_TRANSLATE_NOOP("Messages", "cannot read \"%1\": %2"),
    QT_TRANSLATE_NOOP("Messages", "cannot write \"%1\": %2"),
    QT_TRANSLATE_NOOP("Messages",
                      "%1 is encrypted; remove its password in the word processor first"),
    QT_TRANSLATE_NOOP("Messages", "%1 is not a .docx or .odt document (not a valid ZIP archive)"),
    QT_TRANSLATE_NOOP("Messages", "\"%1\" is not a .doc, .docx or .odt document"),
    // Last, as it matches any message with a colon: a file named before what went wrong with it
    // (a word list's path before its refusal).
    QT_TRANSLATE_NOOP("Messages", "%1: %2"),
};

// One entry of kTemplates made ready for matching. Built once in Templates() and only read
// afterwards.
struct Template {
    // Points to the string literal in kTemplates, which lives as long as the program, so nothing
    // is copied or freed. It is also the key for the translation lookup and must stay the exact
    // English text, not the escaped pattern.
    const char* source;
    // Captures are numbered by their position in the English text, not by the digit after the
    // percent sign. The two agree because the templates number their placeholders from left to
    // right; a new template has to do the same, or its parts would land in each other's places.
    QRegularExpression pattern;  // the whole message, each %n a captured part
};

// "Cannot open file \"%1\". %2" -> ^Cannot open file "(.*?)"\. (.*?)$
const std::vector<Template>& Templates() {
    // Compiled on the first call and kept, since a lookup may run through the whole list and
    // recurses for the parts. The patterns depend on the English texts alone, so they stay valid
    // when the language changes.
    static const std::vector<Template> templates = [] {
        std::vector<Template> made;
        static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
        // The order of kTemplates is carried over unchanged; TranslatedMessage() relies on it to
        // reach "%1: %2" last.
        for (const char* source : kTemplates) {
            const QString text = QString::fromUtf8(source);
            QString pattern = QStringLiteral("^");
            // Start of the literal text not yet copied into the pattern. For "%1: %2" it goes 0,
            // 2, 6: an empty piece, a group, the piece ": ", a group, and an empty tail.
            qsizetype at = 0;
            for (auto match = placeholder.globalMatch(text); match.hasNext();) {
                const QRegularExpressionMatch found = match.next();
                // The literal text holds characters that mean something in a pattern, such as the
                // brackets and full stop of "(exit status %2).", so it is escaped. The
                // placeholders are cut out first and never reach escape().
                pattern += QRegularExpression::escape(text.mid(at, found.capturedStart() - at));
                // Lazy, so a part ends at the first place where the rest of the template can
                // follow: "%1: %2" splits "a: b: c" into "a" and "b: c". A greedy group would give
                // "a: b" and "c", and the inner message could no longer be recognised.
                pattern += QStringLiteral("(.*?)");
                at = found.capturedEnd();
            }
            // The text after the last placeholder, or the whole template if it has none. In
            // "Cannot run \"%1\". %2." this is the closing full stop, which thus stays out of the
            // second part and does not spoil its own match.
            pattern += QRegularExpression::escape(text.mid(at)) + QStringLiteral("$");
            // With this option the dot also matches line breaks, so a part that contains one, as a
            // file name may, is still captured.
            made.push_back({source, QRegularExpression(
                                        pattern, QRegularExpression::DotMatchesEverythingOption)});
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
        // Looked up on every call, so the translators installed at that moment apply. The context
        // has to be the "Messages" given in QT_TRANSLATE_NOOP; where no translation is found,
        // translate() returns the English source, which is then filled in the same way.
        const QString translated = QCoreApplication::translate("Messages", candidate.source);
        QStringList parts;
        // Group 0 is the whole message, so the parts start at 1. A template without placeholders
        // gives a last index of 0, and the loop does not run.
        for (int i = 1; i <= match.lastCapturedIndex(); ++i)
            parts << TranslatedMessage(match.captured(i));
        // Filled in one pass, so that a part holding "%1" is taken as it is.
        static const QRegularExpression placeholder(QStringLiteral("%([1-9])"));
        // The same walk as in Templates(), over the translated text this time and with the digit
        // captured, because a translation may put %2 before %1 or use a part twice.
        QString filled;
        qsizetype at = 0;
        for (auto found = placeholder.globalMatch(translated); found.hasNext();) {
            const QRegularExpressionMatch next = found.next();
            // The digit is 1 to 9, so the index is 0 to 8 and never negative. Only one digit is
            // read: "%10" would be part 1 followed by a 0.
            const auto index = next.captured(1).toInt() - 1;
            filled += translated.mid(at, next.capturedStart() - at);
            // A number beyond the captured parts, such as %3 where the template has two, stays in
            // the text as written instead of reading past the end of the list.
            filled += index < parts.size() ? parts[index] : next.captured();
            at = next.capturedEnd();
        }
        return filled + translated.mid(at);
    }
    // No template matched. This is the usual end for parts such as file names, line numbers and
    // offsets, and also for an empty part, which no template matches.
    return message;
}

// The untranslated texts with their placeholders still in them, built anew on each call.
QStringList MessageTemplates() {
    QStringList templates;
    for (const char* source : kTemplates)
        templates << QString::fromUtf8(source);
    return templates;
}
