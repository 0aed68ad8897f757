/*
 * Checks that lowering, the letter and digit tests and prefix matching act on ASCII characters
 * alone, so that bytes from 0x80 up pass through unchanged whatever encoding they belong to.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/Ascii.h"

namespace softhyph {
namespace {

TEST(Ascii, LowersOnlyTheAsciiCapitals) {
    struct Case {
        const char* name;
        std::string text;
        std::string lowered;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"capitals and the bytes beside them", "@AZ[`az{", "@az[`az{"},
        {"utf-8 letters stay", "Отчёт.DOCX", "Отчёт.docx"},
        {"windows-1251 capitals stay", "\xC0\xD1\xA8", "\xC0\xD1\xA8"},
        {"latin-1 capitals stay", "\xC9T\xC9", "\xC9t\xC9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AsciiLowered(c.text), c.lowered) << c.name;
}

TEST(Ascii, TellsLettersAndDigits) {
    for (const char c : std::string("azAZ"))
        EXPECT_TRUE(IsAsciiLetter(c) && IsAsciiAlnum(c)) << c;
    for (const char c : std::string("09"))
        EXPECT_TRUE(!IsAsciiLetter(c) && IsAsciiAlnum(c)) << c;
    // The first six stand just outside the ranges: @ and [ around A-Z, the backquote and { around
    // a-z, / and : around 0-9. The bytes after them are negative where char is signed.
    for (const char c : std::string("@[`{/:-\xE0\xC0\xD0"))
        EXPECT_FALSE(IsAsciiAlnum(c)) << c;
}

TEST(Ascii, StartsWithALowerPrefixInAnyCase) {
    EXPECT_TRUE(AsciiStartsWithNoCase("<META charset=utf-8>", "<meta"));
    EXPECT_TRUE(AsciiStartsWithNoCase("ru", "ru"));
    EXPECT_TRUE(AsciiStartsWithNoCase("anything", ""));
    EXPECT_FALSE(AsciiStartsWithNoCase("<met", "<meta"));
    EXPECT_FALSE(AsciiStartsWithNoCase("<mEtA", "<META"));  // the prefix is given lowered
    // D0 A0 is the UTF-8 capital Р and D1 80 the small р, so Cyrillic case is not folded.
    EXPECT_FALSE(AsciiStartsWithNoCase("\xD0\xA0U", "\xD1\x80u"));
}

}  // namespace
}  // namespace softhyph
