// Matching a message against the templates it is written from, and filling in the translation:
// what both the window and softhyph-cli say their messages in Russian by.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/Messages.h"

namespace {

constexpr const char* kTemplates[] = {
    "Cannot open file \"%1\". %2",
    "It is not a regular file",
    "\"%1\" and \"%2\" would both be written to \"%3\"",
    "line %1: %2",
    "the entry holds a space",
    "%2 before %1",
    "untranslated %1",
    "%1: %2",
};

// "untranslated %1" has no entry here on purpose of the row that needs it: its lookup has to fail.
// "%2 before %1" turns its parts round, so "x before y" gives %2 = x and %1 = y and comes out as
// "y после x".
const std::map<std::string, std::string> kRussian = {
    {"Cannot open file \"%1\". %2", "Не удаётся открыть файл «%1». %2"},
    {"It is not a regular file", "Это не обычный файл"},
    {"\"%1\" and \"%2\" would both be written to \"%3\"",
     "«%1» и «%2» оба были бы записаны в «%3»"},
    {"line %1: %2", "строка %1: %2"},
    {"the entry holds a space", "в слове есть пробел"},
    {"%2 before %1", "%1 после %2"},
    {"%1: %2", "%1: %2"},
};

std::string InRussian(const std::string& message) {
    // The callback is asked for the translation of a template, not of a finished message. When the
    // map has none it hands the template back, so the parts are then filled into the English text.
    return softhyph::TranslatedMessage(message, kTemplates, [](const char* source) {
        const auto found = kRussian.find(source);
        return found != kRussian.end() ? found->second : std::string(source);
    });
}

TEST(MessageTranslation, FillsTheTranslationOfTheFirstTemplateThatMatchesWhole) {
    const struct {
        const char* name;
        const char* message;
        const char* expected;
    } cases[] = {
        {"a message without parts", "It is not a regular file", "Это не обычный файл"},
        {"a part that is a message itself",
         "Cannot open file \"/home/a.txt\". It is not a regular file",
         "Не удаётся открыть файл «/home/a.txt». Это не обычный файл"},
        {"a part that no template knows", "Cannot open file \"/a\". Gremlins",
         "Не удаётся открыть файл «/a». Gremlins"},
        {"a name holding the text between the parts",
         "\"a\" and \"b\" and \"c\" would both be written to \"d\"",
         "«a» и «b\" and \"c» оба были бы записаны в «d»"},
        {"parts in another order in the translation", "x before y", "y после x"},
        {"nested through the last, widest template",
         "/srv/list.txt: line 3: the entry holds a space",
         "/srv/list.txt: строка 3: в слове есть пробел"},
        {"a template with no translation is filled as it is written", "untranslated Это",
         "untranslated Это"},
        {"a part holding a placeholder is taken as it is", "Cannot open file \"%2\". %1",
         "Не удаётся открыть файл «%2». %1"},
        {"a message no template matches", "Something else went wrong", "Something else went wrong"},
        {"only the whole message matches", "It is not a regular file!",
         "It is not a regular file!"},
        {"the empty message", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InRussian(c.message), c.expected);
    }
}

TEST(MessageTranslation, EveryCoreTemplateHasOnlyPlaceholdersFromOneToNine) {
    for (const std::string_view source : softhyph::CoreMessageTemplates()) {
        SCOPED_TRACE(source);
        // The search goes on one character after each percent sign, so a doubled sign is not
        // skipped: the second one stands where a digit must be and fails the check below.
        for (std::size_t at = source.find('%'); at != std::string_view::npos;
             at = source.find('%', at + 1)) {
            // This has to be an ASSERT: a template ending in a percent sign has no character at
            // the next index, and the line below would read past its end.
            ASSERT_LT(at + 1, source.size());
            EXPECT_TRUE(source[at + 1] >= '1' && source[at + 1] <= '9');
        }
    }
}

}  // namespace
