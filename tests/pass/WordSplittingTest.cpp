/*
 * Checks how a line in the one-byte Cyrillic code page is cut, word after word, from its front.
 * The cutting functions fill strings the caller owns and shorten the caller's view past the word
 * they took, so repeated calls walk the line. The other tests cover the letter and matching checks
 * on a word's bytes, and the replacements of tabs and no-break spaces, which change the string
 * they are given.
 */
#include <gtest/gtest.h>

#include "pass/WordSplitting.h"
#include "tests/support/VisibleText.h"

namespace softhyph {
namespace {

using support::Cp;
using support::Show;

struct SplitCase {
    const char* name;
    const char* word;  // with its space, as cut off the line
    const char* lead;
    const char* core;
    const char* trail;
};

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, CutsOneWordIntoLeadCoreAndTrail) {
    const SplitCase& c = GetParam();
    const std::string line = Cp(c.word) + Cp("дальше ");
    std::string_view rest = line;
    // Filled beforehand so that a part which should come out empty shows whether the call really
    // cleared it.
    std::string core = "x", lead = "x", trail = "x";
    SplitWord(rest, core, lead, trail);
    EXPECT_EQ(Show(lead), c.lead);
    EXPECT_EQ(Show(core), c.core);
    EXPECT_EQ(Show(trail), c.trail);
    EXPECT_EQ(Show(rest), "дальше ") << "the rest of the line stays";
    EXPECT_EQ(lead + core + trail, Cp(c.word));
}

// The core runs from the first to the last Russian letter other than ё: «всё » has the core «вс»
// and the trail «ё », while the ё inside «зелёный» stays. A word without such a letter goes whole
// into the lead, its space included.
INSTANTIATE_TEST_SUITE_P(
    Words, Split,
    ::testing::Values(SplitCase{"Hyphenated", "кто-то ", "", "кто-то", " "},
                      SplitCase{"Quoted", "«Привет», ", "«", "Привет", "», "},
                      SplitCase{"Bracketed", "(Москва) ", "(", "Москва", ") "},
                      SplitCase{"YoAtTheEndIsTrail", "всё ", "", "вс", "ё "},
                      SplitCase{"CapitalYoAtTheStartIsLead", "Ёлка ", "Ё", "лка", " "},
                      SplitCase{"YoInsideStays", "зелёный ", "", "зелёный", " "},
                      SplitCase{"DigitsLead", "3-й ", "3-", "й", " "},
                      SplitCase{"LatinLead", "Paris-Москва ", "Paris-", "Москва", " "},
                      SplitCase{"CapitalA", "А ", "", "А", " "},
                      SplitCase{"Latin", "hello ", "hello ", "", ""},
                      SplitCase{"Number", "1990 ", "1990 ", "", ""},
                      SplitCase{"EmDash", "— ", "— ", "", ""},
                      SplitCase{"LoneSpace", " ", " ", "", ""},
                      SplitCase{"SoftHyphenInside", "аба·жур ", "", "аба·жур", " "},
                      SplitCase{"SoftHyphenAtTheEnds", "·дом· ", "·", "дом", "· "},
                      SplitCase{"TabAndNbspDoNotEndAWord", "а\tб\u00A0в ", "", "а\tб\u00A0в", " "}),
    [](const auto& info) { return info.param.name; });

// Only a space completes a word, so a last word without one is never taken: the outputs are
// emptied and the view does not move.
TEST(Split, ALineWithoutASpaceGivesNothingAndStays) {
    for (const std::string& text : {std::string(), Cp("слово")}) {
        std::string_view line = text;
        std::string core = "x", lead = "x", trail = "x", word = "x";
        SplitWord(line, core, lead, trail);
        EXPECT_EQ(core + lead + trail, "");
        EXPECT_EQ(line, text);
        TakeWord(word, line);
        EXPECT_EQ(word, "");
        EXPECT_EQ(line, text);
    }
}

TEST(Split, CutsWordAfterWordFromTheFront) {
    const std::string text = Cp(" да нет ");
    std::string_view line = text;
    std::string word;
    TakeWord(word, line);
    EXPECT_EQ(word, " ");
    TakeWord(word, line);
    EXPECT_EQ(Show(word), "да ");
    TakeWord(word, line);
    EXPECT_EQ(Show(word), "нет ");
    EXPECT_TRUE(line.empty());
}

// The comparison is strict and by byte: А is 0xC0 and does not count, Я and the small letters lie
// above it, and Ё (0xA8) and ё (0xB8) lie below.
TEST(CharacterClasses, HasLetterCountsOnlyBytesAboveCapitalA) {
    for (const char* word : {"", "А", "А.", "ё", "Ё", "1990", "hello"})
        EXPECT_FALSE(HasLetter(Cp(word))) << word;
    for (const char* word : {"Аб", "Я", "дом", "«а»"})
        EXPECT_TRUE(HasLetter(Cp(word))) << word;
}

// Case is ignored on both sides, and a match inside a longer word is enough, as «он» in «слон». An
// empty core is unmatched, while the cores with an en dash or a tab pass even against «дым».
TEST(CharacterClasses, IsUnmatchedLooksForTheLoweredCoreInsideTheSourceWord) {
    struct Case {
        const char* core;
        const char* sourceWord;
        bool unmatched;
    };
    for (const Case& c :
         {Case{"Дом", "дом, ", false}, Case{"он", "слон ", false}, Case{"дом", "дым ", true},
          Case{"ДОМ", "«Дом» ", false}, Case{"Ёж", "ёж ", false}, Case{"", "дом ", true},
          Case{"дом", "", true}, Case{"сто–сорок", "дым ", false}, Case{"а\tб", "дым ", false}}) {
        EXPECT_EQ(IsUnmatched(Cp(c.core), Cp(c.sourceWord)), c.unmatched)
            << c.core << " in " << c.sourceWord;
    }
}

TEST(Prepare, TabsBecomeTwoSpacesAndNoBreakSpacesOne) {
    std::string text = "a\t\tb\t";
    EXPECT_EQ(TabsToSpaces(text), "a    b  ");
    EXPECT_EQ(text, "a    b  ");
    std::string plain = "abc";
    EXPECT_EQ(TabsToSpaces(plain), "abc");
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xA0 escape.
    std::string nbsp =
        "a\xA0\xA0"
        "b";
    EXPECT_EQ(NbspToSpace(nbsp), "a  b");
    EXPECT_EQ(nbsp.size(), 4u);
}

}  // namespace
}  // namespace softhyph
