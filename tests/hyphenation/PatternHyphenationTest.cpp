// Liang's algorithm, the readers of the pattern files, the rules of Russian hyphenation, and the
// built-in pattern files, which must give every entry of the built-in word list its breaks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Error.h"
#include "hyphenation/BuiltInPatterns.h"
#include "hyphenation/LiangPatterns.h"
#include "hyphenation/RussianHyphenation.h"
#include "tests/support/VisibleText.h"

namespace softhyph {
namespace {

using support::Cp;
using support::Show;

std::vector<int> LevelsOf(const LiangPatterns& patterns, std::string_view visibleWord) {
    std::vector<std::uint8_t> levels;
    patterns.Levels(Cp(visibleWord), levels);
    return {levels.begin(), levels.end()};
}

TEST(LiangPatterns, AppliesEveryMatchingPatternByItsHighestDigit) {
    const LiangPatterns patterns({Pattern::Parse(Cp(".аб1р")), Pattern::Parse(Cp("б2р")),
                                  Pattern::Parse(Cp("1ри")), Pattern::Parse(Cp("с1.")),
                                  Pattern::Parse(Cp("б3р"))});
    // ".аб1р" and "б2р", "б3р" meet between б and р: 3 wins; "с1." stands at the end only.
    EXPECT_EQ(LevelsOf(patterns, "абрис"), (std::vector<int>{0, 0, 3, 0, 0, 1}));
    EXPECT_EQ(LevelsOf(patterns, "брис"), (std::vector<int>{0, 3, 0, 0, 1}));
    EXPECT_EQ(LevelsOf(patterns, ""), (std::vector<int>{0}));
    EXPECT_EQ(LevelsOf(LiangPatterns({}), "абрис"), (std::vector<int>(6, 0)));
}

TEST(LiangPatterns, RefusesTextThatIsNoPattern) {
    for (const char* text : {"", "12", "аб12в", "аБв", "a1b", "а.б"})
        EXPECT_THROW(Pattern::Parse(Cp(text)), Error) << text;
}

TEST(PatternFiles, ReadersNameTheFileAndLineOfWhatTheyDoNotUnderstand) {
    try {
        ReadTexPatterns("hyph-ru.pat.txt", "аб1\n1б23\n");
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "hyph-ru.pat.txt:2: two digits in a row");
    }
    EXPECT_THROW(ReadTexExceptions("x", "а--б\n"), Error);
    EXPECT_THROW(ReadTexExceptions("x", "а-б\nаб\n"), Error);  // a word listed twice
    EXPECT_THROW(ReadTexExceptions("x", "аб-\n"), Error);
    EXPECT_THROW(ReadHyphenDic("x", "ISO8859-5\n\xD0\n"), Error);
}

TEST(PatternFiles, HyphenDicIsReadInTheEncodingItsFirstLineNames) {
    // KOI8-R: а is 0xC1, б 0xC2, р 0xD2; the keyword line and the \hyphenation block are passed
    // over.
    const HyphenDicPatterns read =
        ReadHyphenDic("hyph.dic",
                      "KOI8-R\nLEFTHYPHENMIN 2\n% a comment\n.\xC1\xC2\x31\xD2\n"
                      "\\hyphenation{\n\xC1-\xC2\xD2\n}\n");
    ASSERT_EQ(read.patterns.size(), 1u);
    EXPECT_EQ(Show(read.patterns[0].letters), ".абр");
    EXPECT_EQ(read.skipped_exceptions, 1u);
}

struct RuleCase {
    const char* name;
    const char* part;
    std::size_t at;
    bool allowed;
};

class Rules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(Rules, AllowABreakOnlyWhereRussianHyphenationDoes) {
    EXPECT_EQ(RulesAllowBreak(Cp(GetParam().part), GetParam().at), GetParam().allowed);
}

INSTANTIATE_TEST_SUITE_P(RussianHyphenation, Rules,
                         ::testing::Values(RuleCase{"BetweenSyllables", "книга", 3, true},
                                           RuleCase{"OneLetterLeftOfIt", "окно", 1, false},
                                           RuleCase{"OneLetterRightOfIt", "книга", 4, false},
                                           RuleCase{"NoVowelLeftOfIt", "вздох", 3, false},
                                           RuleCase{"NoVowelRightOfIt", "монстр", 3, false},
                                           RuleCase{"BeforeSoftSign", "польза", 3, false},
                                           RuleCase{"BeforeHardSign", "подъезд", 3, false},
                                           RuleCase{"BeforeShortI", "майка", 2, false},
                                           RuleCase{"AfterShortI", "майка", 3, true},
                                           RuleCase{"InCapitals", "КНИГА", 3, true},
                                           RuleCase{"AtTheEdge", "книга", 0, false},
                                           RuleCase{"PastTheEnd", "книга", 9, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class RulesInAWord : public ::testing::TestWithParam<RuleCase> {};

// The rules over a whole word, as the lookup asks them of the breaks it takes from another form:
// each break judged within its hyphen-free part.
TEST_P(RulesInAWord, JudgeEachBreakWithinItsPart) {
    EXPECT_EQ(RulesAllowBreakInWord(Cp(GetParam().part), GetParam().at), GetParam().allowed);
}

INSTANTIATE_TEST_SUITE_P(
    RussianHyphenation, RulesInAWord,
    ::testing::Values(RuleCase{"WithoutAHyphen", "растушевать", 7, true},
                      RuleCase{"BeforeSoftSignAtTheEnd", "растушевать", 9, false},
                      RuleCase{"InTheSecondPart", "по-русски", 6, true},
                      RuleCase{"BeforeTheHyphen", "по-русски", 2, false},
                      RuleCase{"AfterTheHyphen", "по-русски", 3, false},
                      RuleCase{"OneLetterAfterTheHyphen", "по-русски", 4, false},
                      RuleCase{"VowelOnlyInAnotherPart", "то-вздох", 5, false},
                      RuleCase{"YoIsAVowel", "пчёлы", 3, true},
                      RuleCase{"AtTheStart", "книга", 0, false},
                      RuleCase{"AtTheEnd", "книга", 5, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct SeamCase {
    const char* name;
    const char* word;
    std::size_t at;
    std::size_t newFrom;  // the word's own letters, after the form's
    bool allowed;
};

class RulesAtASeam : public ::testing::TestWithParam<SeamCase> {};

// The breaks a word takes from a list form, judged at the seam where the form's letters end.
TEST_P(RulesAtASeam, KeepTheFormsSyllablesWhole) {
    const SeamCase& c = GetParam();
    EXPECT_EQ(RulesAllowBreakInWord(Cp(c.word), c.at, c.newFrom), c.allowed);
}

INSTANTIATE_TEST_SUITE_P(
    RussianHyphenation, RulesAtASeam,
    ::testing::Values(
        // Each from a word of real text and the form the lookup took its breaks from.
        SeamCase{"ConsonantBeforeAVowelAtTheSeam", "Плиний", 4, 4, false},    // плин·фа
        SeamCase{"AndOneLetterBeforeIt", "локали", 3, 4, false},              // лок·аут
        SeamCase{"InCapitals", "ЛОКАЛИ", 3, 4, false},                        // лок·аут
        SeamCase{"ADoubledConsonantWithANewSecond", "бешенно", 4, 5, false},  // бе·ше·ная
        SeamCase{"AConsonantBeforeAVowelAwayFromIt", "локали", 3, 6, true},   // лок·аут
        SeamCase{"AVowelBeforeAConsonant", "книгами", 3, 5, true},            // кни·га
        SeamCase{"AConsonantBeforeAConsonant", "мастерами", 3, 7, true},      // мас·тер
        SeamCase{"ADoubledConsonantOfTheFormsOwn", "ванная", 2, 5, true},     // ва·нна
        SeamCase{"AShortIBeforeAVowelIsNoConsonant", "пайетки", 3, 3, true},
        SeamCase{"TheOtherRulesStillHold", "растушевать", 9, 9, false},  // ·ва·на
        SeamCase{"NoNewLettersAddNothing", "локаут", 3, 6, true},
        SeamCase{"NorASeamPastTheEnd", "локаут", 3, 99, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RussianHyphenator, BreaksOnlyWhereBothSetsAgreeAndExceptionsComeFirst) {
    // hyphen-ru breaks кни-га and книг-а; TeX only кни-га.
    const LiangPatterns hyphenRu({Pattern::Parse(Cp("и1г")), Pattern::Parse(Cp("г1а"))});
    const LiangPatterns tex({Pattern::Parse(Cp("и1г"))});
    HyphenationExceptions exceptions;
    exceptions[Cp("бездна")] = {0, 0, 0, 0, 1, 0, 0};  // безд-на, against every pattern
    RussianHyphenator hyphenator(hyphenRu, tex, exceptions);
    EXPECT_EQ(Show(hyphenator.Hyphenate(Cp("книга"))), "кни·га");
    EXPECT_EQ(Show(hyphenator.Hyphenate(Cp("Книга"))), "Кни·га");
    EXPECT_EQ(Show(hyphenator.Hyphenate(Cp("бездна"))), "безд·на");
    // Each part on its own; nothing beside the hyphen-minus.
    EXPECT_EQ(Show(hyphenator.Hyphenate(Cp("книга-книга"))), "кни·га-кни·га");
    EXPECT_EQ(Show(hyphenator.Hyphenate(Cp("и-г"))), "и-г");
    EXPECT_EQ(Show(hyphenator.Hyphenate("")), "");
    EXPECT_EQ(hyphenator.GetCounts().from_exceptions, 1u);
}

TEST(RussianHyphenator, FindsAnExceptionByItsWordWithYoWrittenIe) {
    const LiangPatterns none({});
    HyphenationExceptions exceptions;
    exceptions[Cp("вздремнешь")] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    RussianHyphenator hyphenator(none, none, exceptions);
    EXPECT_EQ(Show(hyphenator.Hyphenate(Cp("вздремнёшь"))), "вздрем·нёшь");
    EXPECT_EQ(hyphenator.GetCounts().from_exceptions_by_yo, 1u);
}

TEST(BuiltInPatterns, HyphenateWordsNoDictionaryHolds) {
    RussianHyphenator hyphenator = BuiltInPatterns().Hyphenator();
    EXPECT_EQ(Show(hyphenator.Hyphenate(Cp("компьютерная"))), "ком·пью·тер·ная");
    EXPECT_EQ(Show(hyphenator.Hyphenate(Cp("по-русски"))), "по-рус·ски");
    EXPECT_GT(BuiltInPatterns().hyphen_ru.Size(), 4000u);
    EXPECT_GT(BuiltInPatterns().tex.Size(), 7000u);
    EXPECT_GT(BuiltInPatterns().exceptions.size(), 100u);
}

}  // namespace
}  // namespace softhyph
