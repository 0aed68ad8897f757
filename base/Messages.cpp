/*
 * Puts a message already written in English into another language by working backwards from its
 * text. TranslatedMessage tries the templates in order; Matches cuts a template at its
 * placeholders and, through SplitByLiterals, finds which pieces of the message stand for them.
 * Each piece is translated in the same way, as it may itself be a message, and is then set into
 * the translation that the caller's function gives for the template. A text that matches no
 * template, such as a plain number, comes back as it was. Nothing is kept between calls.
 */
#include "base/Messages.h"

#include <algorithm>
#include <vector>

// The translation file is made from the sources by Qt's lupdate, which finds a template by this
// marker; here it is the template itself.
#define QT_TRANSLATE_NOOP(context, text) text

namespace softhyph {
namespace {

// The texts of the messages the core writes, %1, %2, … standing for the parts that vary; the
// first that matches a message whole is taken. They must match what the core writes: a message
// that no longer matches comes out in English, and the message tests drive each kind of failure
// under Russian, through the window and through softhyph-cli, to catch it.
constexpr const char* kCoreTemplates[] = {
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
    // libzip's module, loaded when a document first needs it (intake/ZipOnDemand.h).
    QT_TRANSLATE_NOOP("Messages",
                      "The module \"%1\", which reads and writes .docx, .odt and EPUB archives, "
                      "cannot be loaded: %2."),
    QT_TRANSLATE_NOOP("Messages",
                      "The module \"%1\", which reads and writes .docx, .odt and EPUB archives, "
                      "is of another build of the program."),
    // The data file (base/DataFile.h): where it was looked for, or the file and what is wrong with
    // it; the more particular wording first.
    QT_TRANSLATE_NOOP(
        "Messages",
        "The data file softhyph-ru.dict was not found (looked for %1); SOFTHYPH_DATA may name it."),
    QT_TRANSLATE_NOOP("Messages", "The data file \"%1\" %2."),
    QT_TRANSLATE_NOOP("Messages",
                      "is not a softhyph data file (it does not begin with \"softhyph\")"),
    QT_TRANSLATE_NOOP("Messages", "is truncated: it has %1 bytes, fewer than its header"),
    QT_TRANSLATE_NOOP("Messages", "is in big-endian byte order; data files are little-endian"),
    QT_TRANSLATE_NOOP("Messages", "has a damaged header (its byte order mark is wrong)"),
    QT_TRANSLATE_NOOP("Messages", "is of format version %1; this program reads version %2"),
    QT_TRANSLATE_NOOP("Messages", "has a damaged header (its checksum does not match)"),
    QT_TRANSLATE_NOOP("Messages", "has a header of another layout"),
    QT_TRANSLATE_NOOP("Messages", "is truncated: it has %1 bytes of %2"),
    QT_TRANSLATE_NOOP("Messages", "is too long: it has %1 bytes of %2"),
    QT_TRANSLATE_NOOP("Messages", "has a damaged header (its %1 section is missing)"),
    QT_TRANSLATE_NOOP("Messages", "is damaged: its %1 section lies past the end of the file"),
    QT_TRANSLATE_NOOP("Messages", "is damaged: its %1 section is out of place"),
    QT_TRANSLATE_NOOP("Messages", "is damaged: its %1 section does not match its checksum"),
    QT_TRANSLATE_NOOP("Messages", "is damaged: %1"),
    QT_TRANSLATE_NOOP("Messages", "cannot be opened: %1"),
    QT_TRANSLATE_NOOP("Messages", "cannot be mapped: %1"),
    QT_TRANSLATE_NOOP("Messages", "is not a file"),
    QT_TRANSLATE_NOOP("Messages", "word list"),
    QT_TRANSLATE_NOOP("Messages", "index image"),
    QT_TRANSLATE_NOOP("Messages", "hyphen-ru patterns"),
    QT_TRANSLATE_NOOP("Messages", "TeX patterns"),
    QT_TRANSLATE_NOOP("Messages", "TeX exceptions"),
    QT_TRANSLATE_NOOP("Messages", "the index image does not fit its word list (%1)"),
    QT_TRANSLATE_NOOP("Messages", "too short"),
    QT_TRANSLATE_NOOP("Messages", "misaligned"),
    QT_TRANSLATE_NOOP("Messages", "another layout"),
    QT_TRANSLATE_NOOP("Messages", "another word list"),
    QT_TRANSLATE_NOOP("Messages", "a damaged section"),
    QT_TRANSLATE_NOOP("Messages", "a damaged header"),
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
    // E-books: EPUB books and FictionBooks hyphenated in place.
    QT_TRANSLATE_NOOP("Messages", "%1 is not an EPUB book: its first entry is not the mimetype %2"),
    QT_TRANSLATE_NOOP("Messages", "%1 is not a valid EPUB book: %2"),
    QT_TRANSLATE_NOOP("Messages", "it has no META-INF/container.xml"),
    QT_TRANSLATE_NOOP("Messages", "its META-INF/container.xml names no package document"),
    QT_TRANSLATE_NOOP("Messages", "its package document %1 is missing"),
    QT_TRANSLATE_NOOP("Messages", "its package document %1 is not well-formed XML"),
    QT_TRANSLATE_NOOP("Messages",
                      "its package document names the page %1, which the book does not hold"),
    QT_TRANSLATE_NOOP("Messages", "%1 is protected by DRM: its META-INF/encryption.xml is damaged"),
    QT_TRANSLATE_NOOP("Messages",
                      "%1 is protected by DRM: META-INF/encryption.xml says that %2 is encrypted"),
    QT_TRANSLATE_NOOP("Messages",
                      "the book is in UTF-16, which is not supported; save it as UTF-8"),
    QT_TRANSLATE_NOOP("Messages",
                      "the book declares no encoding, which means UTF-8, but is not UTF-8 (byte "
                      "%1); correct its XML declaration"),
    QT_TRANSLATE_NOOP("Messages",
                      "the book declares the encoding UTF-8 but is not UTF-8 (byte %1); correct "
                      "its XML declaration"),
    QT_TRANSLATE_NOOP("Messages",
                      "the book declares the encoding %1 but begins with UTF-8's byte-order mark"),
    QT_TRANSLATE_NOOP("Messages",
                      "the book declares the encoding %1 but is in UTF-8; correct its XML "
                      "declaration"),
    QT_TRANSLATE_NOOP("Messages",
                      "the book is in the encoding \"%1\"; books in UTF-8 and Windows-1251 are "
                      "hyphenated"),
    QT_TRANSLATE_NOOP("Messages", "the book is not well-formed XML (%1 at line %2, byte %3)"),
    QT_TRANSLATE_NOOP("Messages",
                      "the book is XML, but not a FictionBook: its root element is <%1>"),
    QT_TRANSLATE_NOOP("Messages", "the book is too large to hyphenate in place (at most 1 GB)"),
    QT_TRANSLATE_NOOP("Messages", "%1 is a ZIP archive with no FictionBook (.fb2) in it"),
    QT_TRANSLATE_NOOP("Messages",
                      "%1 holds %2 FictionBooks (%3, %4…); an archive of one book is hyphenated"),
    // Last, as they match any message with a colon: a file named before what went wrong with it
    // (a word list's path before its refusal, a file of several before its failure).
    QT_TRANSLATE_NOOP("Messages", "\"%1\": %2"),
    QT_TRANSLATE_NOOP("Messages", "%1: %2"),
};

// `message` split by `literals`, the texts between the placeholders of a template, into the
// parts that stand for them: each part as short as it can be for the rest to match, the last
// literal ending the message (as ^L0(.*?)L1(.*?)L2$ would match).
bool SplitByLiterals(std::string_view message, const std::vector<std::string_view>& literals,
                     std::size_t next, std::size_t at, std::vector<std::string_view>& parts) {
    // On entry the literals before `next` have been found and `at` is just past the last of them,
    // where the part now sought begins. `next` must be a valid index, so there has to be at least
    // one literal. On failure `parts` is left as it was, which the loop below relies on; on
    // success one part has been added for each literal from `next` on.
    const std::string_view literal = literals[next];
    // The last literal is tied to the end of the message rather than searched for. The length test
    // keeps it from using characters already taken: the ten characters " is empty end just as the
    // template "%1" is empty does, but their quote has already served as the opening one, so `at`
    // is 1, and 1 + 10 is more than 10.
    if (next + 1 == literals.size()) {
        if (message.size() < at + literal.size() || !message.ends_with(literal))
            return false;
        // What lies between is the part, however long, and it may be empty. A template that ends
        // in a placeholder has an empty last literal, which any message ends with, so the part
        // runs to the end.
        parts.push_back(message.substr(at, message.size() - literal.size() - at));
        return true;
    }
    // Occurrences are tried from the left, which gives the shortest part first: for %1: %2 the
    // message a: b: c splits into a and b: c, not into a: b and c. Moving on by one character, not
    // by the literal's length, also tries occurrences that overlap. An empty literal, as between
    // two placeholders written side by side, is found at `at` itself and makes an empty part.
    for (std::size_t found = message.find(literal, at); found != std::string_view::npos;
         found = message.find(literal, found + 1)) {
        parts.push_back(message.substr(at, found - at));
        if (SplitByLiterals(message, literals, next + 1, found + literal.size(), parts))
            return true;
        parts.pop_back();
    }
    return false;
}

// The parts of `message` that the placeholders of `source` stand for, the part of %1 first
// whatever the order they are written in; false when the message is not written from the
// template.
bool Matches(std::string_view message, std::string_view source,
             std::vector<std::string_view>& parts) {
    // There is one literal more than there are placeholders, empty ones included. The template "is
    // of format version %1; this program reads version %2" gives the literals "is of format
    // version ", "; this program reads version " and an empty one, and the numbers 0 and 1.
    std::vector<std::string_view> literals;
    std::vector<std::size_t> numbers;  // of the placeholders, in the order they are written
    std::size_t from = 0;
    // Stops one short of the end, as a placeholder takes two characters. Only one digit from 1 to
    // 9 is read, so %10 would be %1 followed by a 0, and a % before anything else, such as %0,
    // stays in the literal.
    for (std::size_t at = 0; at + 1 < source.size(); ++at) {
        if (source[at] == '%' && source[at + 1] >= '1' && source[at + 1] <= '9') {
            literals.push_back(source.substr(from, at - from));
            numbers.push_back(static_cast<std::size_t>(source[at + 1] - '1'));
            from = at + 2;
            ++at;
        }
    }
    literals.push_back(source.substr(from));
    // The caller uses one vector for all templates, so what an earlier one left must go. It stays
    // empty for a template without placeholders, which has to equal the message whole.
    parts.clear();
    if (numbers.empty())
        return message == source;
    std::vector<std::string_view> written;
    // The first literal must begin the message, which settles templates with another opening
    // without a search. At least one placeholder means at least two literals, so index 1 exists.
    // The pieces are gathered in `written` in the order of the text, and reach `parts` only once
    // the whole message has matched.
    if (!message.starts_with(literals.front()) ||
        !SplitByLiterals(message, literals, 1, literals.front().size(), written))
        return false;
    // Sized by the highest number and not by the count, so that each number can index it. A
    // template %2 of %1 has the numbers 1 and 0; from 5 of 10 come the pieces 5 and 10, and
    // `parts` ends as 10, 5. A number that the template skips keeps an empty part, and of one
    // written twice the later piece stays. The parts are views on `message` and last no longer
    // than its characters.
    parts.assign(*std::max_element(numbers.begin(), numbers.end()) + 1, std::string_view());
    for (std::size_t i = 0; i < numbers.size(); ++i)
        parts[numbers[i]] = written[i];
    return true;
}

}  // namespace

std::span<const char* const> CoreMessageTemplates() {
    return kCoreTemplates;
}

// A message such as: The data file "/tmp/x.dict" is truncated: it has 4096 bytes of 59904000.
// matches the template with %1 for the name and %2 for the rest. The name matches nothing and
// stays; the rest goes through the table again and matches "is truncated: it has %1 bytes of %2",
// whose two numbers stay. Each template must hold some text besides its placeholders: one that is
// only %1 would match with the message itself as its part, and the recursion would not end.
std::string TranslatedMessage(std::string_view message, std::span<const char* const> templates,
                              const TemplateTranslation& translation) {
    std::vector<std::string_view> parts;
    for (const char* source : templates) {
        if (!Matches(message, source, parts))
            continue;
        std::vector<std::string> translatedParts;
        translatedParts.reserve(parts.size());
        for (const std::string_view part : parts)
            translatedParts.push_back(TranslatedMessage(part, templates, translation));
        // The function is asked for the template, never for the message, so its keys are the
        // strings in `templates`. Its result may place the parts in another order: %2 (%1) with
        // the parts a and b gives b (a).
        const std::string translated = translation(source);
        std::string filled;
        filled.reserve(translated.size() + message.size());
        // Filled in one pass over the translation, with the parts copied across and not scanned.
        // Replacing one placeholder after another would also hit a %2 that came in with a part, as
        // from a file named 50%2.txt.
        for (std::size_t at = 0; at < translated.size(); ++at) {
            // The length is tested before the next character is read, so a % at the very end is
            // copied as it is. A number above the parts the template has is no placeholder: with
            // two parts, %3 comes out as written.
            if (translated[at] == '%' && at + 1 < translated.size() && translated[at + 1] >= '1' &&
                translated[at + 1] <= '9' &&
                static_cast<std::size_t>(translated[at + 1] - '1') < translatedParts.size()) {
                filled += translatedParts[static_cast<std::size_t>(translated[at + 1] - '1')];
                ++at;
            } else {
                filled += translated[at];
            }
        }
        return filled;
    }
    // Reached when no template matches, as with the numbers and names inside a message; this is
    // also where the recursion into the parts ends.
    return std::string(message);
}

}  // namespace softhyph
