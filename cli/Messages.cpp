/*
 * Turns finished English messages into Russian ones when the user's locale asks for it. Messages
 * are thrown and printed elsewhere as plain English text, so a translation is found by matching
 * the whole text against a template and then looking that template up in a sorted catalogue.
 * Localized is the way in that heeds the locale; InRussian translates whatever the locale is. The
 * wording in the templates has to stay the same as in the code that builds the messages: "cannot
 * read the copy of %1: %2", for one, is put together in cli/FictionBook.cpp.
 */
#include "cli/Messages.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/Messages.h"
#include "cli/RussianMessages.h"

// The translation file is made from the sources by Qt's lupdate, which finds a template by this
// marker; here it is the template itself.
#define QT_TRANSLATE_NOOP(context, text) text

namespace softhyph::cli {
namespace {

// What softhyph-cli itself writes, %1, %2, … for the parts that vary; tried before the core's
// templates, whose last one matches any message with a colon.
constexpr const char* kCliTemplates[] = {
    // Usage errors.
    QT_TRANSLATE_NOOP("Messages", "unknown option %1"),
    QT_TRANSLATE_NOOP("Messages", "option %1 needs a value"),
    QT_TRANSLATE_NOOP("Messages", "option %1 takes no value"),
    QT_TRANSLATE_NOOP("Messages", "%1 needs a number of letters from 0 to 20, not \"%2\""),
    QT_TRANSLATE_NOOP("Messages", "unknown answer \"%1\" for %2 (leave or hyphenate)"),
    QT_TRANSLATE_NOOP("Messages", "unknown answer \"%1\" for --unknown-words (leave or patterns)"),
    QT_TRANSLATE_NOOP("Messages", "unknown encoding \"%1\" (%2)"),
    QT_TRANSLATE_NOOP("Messages", "unknown output format \"%1\" (text, rtf or html)"),
    QT_TRANSLATE_NOOP("Messages", "unknown soft hyphen form \"%1\" (entity or char)"),
    QT_TRANSLATE_NOOP("Messages", "--jobs needs a number of cores from 1 to 1024, not \"%1\""),
    QT_TRANSLATE_NOOP("Messages", "--in-place and --output-dir do not go together"),
    QT_TRANSLATE_NOOP("Messages", "--output does not go with %1"),
    QT_TRANSLATE_NOOP("Messages", "--to does not go with %1: each file keeps its format"),
    QT_TRANSLATE_NOOP("Messages", "%1 needs one FILE or more"),
    QT_TRANSLATE_NOOP("Messages", "%1 takes files, not standard input"),
    QT_TRANSLATE_NOOP("Messages",
                      "%1 does not go with --remove: soft hyphens are taken out as they are"),
    QT_TRANSLATE_NOOP("Messages", "more than one INPUT (\"%1\" and \"%2\")"),
    QT_TRANSLATE_NOOP("Messages",
                      "--to does not apply to an office output: its format comes from the "
                      "extension of --output"),
    // Reading and writing.
    QT_TRANSLATE_NOOP("Messages", "cannot read standard input: %1"),
    QT_TRANSLATE_NOOP("Messages", "cannot write to standard output: %1"),
    QT_TRANSLATE_NOOP("Messages", "cannot read \"%1\": %2"),
    QT_TRANSLATE_NOOP("Messages", "\"%1\" changed while it was read"),
    QT_TRANSLATE_NOOP("Messages", "standard input is not a text document"),
    QT_TRANSLATE_NOOP("Messages",
                      "\"%1\" is not a .doc, .docx or .odt document; an office output needs one "
                      "to come in"),
    QT_TRANSLATE_NOOP("Messages",
                      "an office document under a name that does not end in its format's .docx, "
                      ".odt or .doc"),
    QT_TRANSLATE_NOOP("Messages",
                      "\"%1\": %2 byte is not %3 (the first at offset %4); it is kept as in the "
                      "file."),
    QT_TRANSLATE_NOOP("Messages",
                      "\"%1\": %2 bytes are not %3 (the first at offset %4); they are kept as in "
                      "the file."),
    // Several files.
    QT_TRANSLATE_NOOP("Messages", "cannot read the hyphenated copy of \"%1\": %2"),
    QT_TRANSLATE_NOOP("Messages", "the output folder \"%1\" cannot be used: %2 (make it first)"),
    QT_TRANSLATE_NOOP("Messages", "the output folder \"%1\" is not a folder"),
    QT_TRANSLATE_NOOP("Messages", "\"%1\" and \"%2\" would both be written to \"%3\""),
    // Taking soft hyphens out.
    QT_TRANSLATE_NOOP("Messages",
                      "%1 is not a .docx or .odt document; soft hyphens are taken out of those, "
                      "of text, HTML and RTF"),
    QT_TRANSLATE_NOOP("Messages",
                      "the soft hyphens of an office document are taken out into a file: name it "
                      "with --output, or use --in-place"),
    QT_TRANSLATE_NOOP("Messages", "--remove keeps the document's format: \"%1\" names another"),
    // E-books.
    QT_TRANSLATE_NOOP("Messages",
                      "a FictionBook archive is written into a file: name it with --output, or "
                      "use --in-place"),
    QT_TRANSLATE_NOOP("Messages", "--to does not apply to an EPUB book: it comes out as one"),
    QT_TRANSLATE_NOOP("Messages",
                      "an EPUB book is hyphenated into a file: name it with --output, or use "
                      "--in-place"),
    QT_TRANSLATE_NOOP("Messages",
                      "the soft hyphens of an EPUB book are taken out into a file: name it with "
                      "--output, or use --in-place"),
    QT_TRANSLATE_NOOP("Messages",
                      "%1: the book's language is \"%2\", not Russian; it is left as it was"),
    QT_TRANSLATE_NOOP("Messages", "cannot read the copy of %1: %2"),
    QT_TRANSLATE_NOOP("Messages", "standard input"),
};

const std::vector<const char*>& AllTemplates() {
    // Built on the first call and not changed after that. C++ makes the initialization of a local
    // static safe against several threads calling at once, and the vector then lives to the end of
    // the program, so references and spans to it stay good.
    static const std::vector<const char*> all = [] {
        std::vector<const char*> made(std::begin(kCliTemplates), std::end(kCliTemplates));
        const std::span<const char* const> core = CoreMessageTemplates();
        // Added at the end, not the front: the order of this list is the order of trying, and a
        // broad core template placed earlier would take messages meant for a more exact one above.
        made.insert(made.end(), core.begin(), core.end());
        return made;
    }();
    return all;
}

// The first variable that is set and not empty decides alone, even when it is not Russian: with
// LC_ALL=en_US.UTF-8 and LANG=ru_RU.UTF-8 the answer is false. An empty LC_ALL is passed over, and
// LC_MESSAGES is asked next. Only the first two letters count, so "ru" and "ru_RU.UTF-8" both
// match, and with none of the three set the messages stay English.
bool RussianLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return std::string_view(value).starts_with("ru");
    }
    return false;
}

}  // namespace

// The environment is read once, at the first call; a later change to it has no effect, so one run
// does not mix languages.
bool MessagesInRussian() {
    static const bool russian = RussianLocale();
    return russian;
}

std::span<const char* const> MessageTemplates() {
    return AllTemplates();
}

// Looks up a template, not a finished message: `source` must still have its %1 and %2. The binary
// search needs RussianMessages() sorted by `source` in string_view order, byte by byte; an entry
// out of order may not be found, and its message would then quietly stay English. Gives nullptr
// when there is no translation.
const char* RussianOf(std::string_view source) {
    const std::span<const MessageTranslation> catalogue = RussianMessages();
    const auto found = std::lower_bound(
        catalogue.begin(), catalogue.end(), source,
        [](const MessageTranslation& entry, std::string_view key) { return entry.source < key; });
    // lower_bound gives the first entry not less than the key, which may be a different template
    // or the end, so both are ruled out here. The translation is handed out as a bare pointer and
    // read as a C string, so it must end in a null character.
    return found != catalogue.end() && found->source == source ? found->translation.data()
                                                               : nullptr;
}

// A template without a translation stands for itself, so a gap in the catalogue gives the English
// wording and no error.
std::string InRussian(std::string_view message) {
    return TranslatedMessage(message, MessageTemplates(), [](const char* source) {
        const char* russian = RussianOf(source);
        return std::string(russian != nullptr ? russian : source);
    });
}

// Takes the message as it was thrown or said, with its parts already filled in. Outside a Russian
// locale it comes back as an unchanged copy, and no template is tried.
std::string Localized(std::string_view message) {
    return MessagesInRussian() ? InRussian(message) : std::string(message);
}

}  // namespace softhyph::cli
