// The pass's second step for the cores the dictionary does not know: parts of a hyphenated core,
// capitals, a ё before the core, then the built-in patterns; and nothing of it without the option.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dictionary/Dictionary.h"
#include "editors/MemoryEditors.h"
#include "hyphenation/BuiltInPatterns.h"
#include "pass/HyphenationPass.h"
#include "pass/UnknownWords.h"
#include "tests/support/Documents.h"
#include "tests/support/VisibleText.h"

namespace softhyph {
namespace {

using support::Cp;
using support::PlainDocument;
using support::Show;
using support::TextOf;
using support::WordListText;
using ::testing::ElementsAre;

// The breaks here are made up, so that a result shows whether it came from the list or from the
// patterns (which break закон as за·кон and научно as на·уч·но).
const Dictionary& Words() {
    static const Dictionary dictionary(WordListText({
        "А", "аба·жур", "Б", "бе·лье",       "Ж", "жизнь",
        "З", "зак·он",  "Е", "ело·чки",      "Н", "нау·чно",
        "С", "сок",     "Т", "техни·ческих", "Ч", "чело·век-неви·димка",
        "Ш", "шко·ла",  "",
    }));
    return dictionary;
}

struct StepCase {
    const char* name;
    const char* lead;
    const char* core;
    const char* result;
    const char* trail = "";
};

class SecondStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(SecondStep, BreaksACoreTheDictionaryDidNotFind) {
    UnknownWords step(Words(), BuiltInPatterns());
    std::string core = Cp(GetParam().core);
    step.Hyphenate(Cp(GetParam().lead), core, Cp(GetParam().trail));
    EXPECT_EQ(Show(core), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    UnknownWords, SecondStep,
    ::testing::Values(
        StepCase{"EachPartOfAHyphenatedCoreLookedUp", "", "научно-технических",
                 "нау·чно-техни·ческих"},
        StepCase{"APartTheListLacksByThePatterns", "", "научно-школьных", "нау·чно-школь·ных"},
        StepCase{"CapitalPartsOfAHyphenatedCore", "", "НАУЧНО-ТЕХНИЧЕСКИХ", "НАУ·ЧНО-ТЕХНИ·ЧЕСКИХ"},
        StepCase{"CapitalsLookedUpInSmallLetters", "", "ЗАКОН", "ЗАК·ОН"},
        StepCase{"ACapitalisedWordIsNoWordInCapitals", "", "Закон", "Зак·он"},
        StepCase{"WithoutAYoBeforeItTheCoreIsAWordOfItsOwn", "", "лочки", "лоч·ки"},
        StepCase{"YoInTheLead", "«ё", "лочки", "ло·чки"},
        StepCase{"CapitalYoInTheLead", "Ё", "ЛОЧКИ", "ЛО·ЧКИ"},
        StepCase{"YoNeverBreaksRightAfterIt", "ё", "ж", "ж"},
        StepCase{"UnknownByThePatterns", "", "Шекспир", "Шекс·пир"},
        StepCase{"UnknownInCapitalsByThePatterns", "", "ЛИХТЕНБЕРГ", "ЛИХ·ТЕН·БЕРГ"},
        StepCase{"AFoundPartWithoutBreaksKeepsNone", "", "жизнь-школа", "жизнь-шко·ла"},
        StepCase{"PartsJoinedByASlash", "", "научно/школьных", "нау·чно/школь·ных"},
        StepCase{"PartsJoinedByAnUnderscore", "", "имя_пакета", "имя_па·ке·та"},
        StepCase{"PartsJoinedByALatinLetterOrADigit", "", "шекспирZшекспир1шекспир",
                 "шекс·пирZшекс·пир1шекс·пир"},
        StepCase{"NoBreakBesideTheBytesBetweenParts", "", "шек/спир", "шек/спир"},
        StepCase{"PartsJoinedByFullStops", "", "Л.Н.Школа", "Л.Н.Шко·ла"},
        StepCase{"PartsJoinedByABracket", "", "школа(жизнь", "шко·ла(жизнь"},
        StepCase{"PartsJoinedByAQuotationMark", "", "школа\"жизнь", "шко·ла\"жизнь"},
        StepCase{"AWholeCompoundInCapitalsLookedUpInSmallLetters", "", "ЧЕЛОВЕК-НЕВИДИМКА",
                 "ЧЕЛО·ВЕК-НЕВИ·ДИМКА"},
        StepCase{"ACompoundInCapitalsWithYoBeforeIt", "Ё", "ЛОЧКИ-ШКОЛА", "ЛО·ЧКИ-ШКО·ЛА"},
        StepCase{"EmptyParts", "", "а--б", "а--б"}, StepCase{"OneLetter", "", "я", "я"},
        // сокет passes an ending test by сок, which gives it no break: the list does not know
        // it, and the patterns have it. абажуры takes абажур's breaks: the list's answer.
        StepCase{"AnEndingTestWithoutABreakIsNoAnswer", "", "сокет", "со·кет"},
        StepCase{"AnEndingTestsBreaksAreTheLists", "", "абажуры", "аба·журы"},
        StepCase{"AWordOfTheListWithoutABreakKeepsNone", "", "жизнь", "жизнь"},
        StepCase{"YoInTheTrail", "", "бель", "бе·ль", "ё"},
        StepCase{"CapitalYoInTheTrail", "", "БЕЛЬ", "БЕ·ЛЬ", "Ё,"},
        StepCase{"YoNeverBreaksRightBeforeIt", "", "ж", "ж", "ё"}),
    [](const auto& info) { return std::string(info.param.name); });

// Russian rules never break an abbreviation; one written in both cases is told by its letters,
// and the patterns would break it as a word (ГО·СТа, Ча·Во).
INSTANTIATE_TEST_SUITE_P(
    Abbreviations, SecondStep,
    ::testing::Values(StepCase{"CapitalAfterASmallLetter", "", "ЧаВо", "ЧаВо"},
                      StepCase{"SmallLetterAfterTwoCapitals", "", "ГОСТа", "ГОСТа"},
                      StepCase{"BothAtOnce", "", "КЗоТ", "КЗоТ"},
                      StepCase{"BeginningSmall", "", "вУЗе", "вУЗе"},
                      StepCase{"LongerOnes", "", "ГОСТами", "ГОСТами"},
                      StepCase{"OnePartOfACompound", "", "ГОСТа-Шекспир", "ГОСТа-Шекс·пир"},
                      StepCase{"InitialsAreNoAbbreviation", "", "Л.Н.Шекспир", "Л.Н.Шекс·пир"},
                      StepCase{"ACapitalisedWordIsNone", "", "Шекспир", "Шекс·пир"},
                      StepCase{"NorAWordInCapitals", "", "ЛИХТЕНБЕРГ", "ЛИХ·ТЕН·БЕРГ"},
                      // Three capitals with one vowel before an ending, as ВУЗами: the list's
                      // школа does not make an abbreviation a word.
                      StepCase{"ThoughTheListHoldsItInSmallLetters", "", "ШКОла", "ШКОла"}),
    [](const auto& info) { return std::string(info.param.name); });

// What looks like an abbreviation in both cases and is not: a list word in an odd case, and
// words glued together at a capital, as man pages and menus write them.
INSTANTIATE_TEST_SUITE_P(
    NoAbbreviations, SecondStep,
    ::testing::Values(StepCase{"CapitalsOfTwoSyllablesBeforeAnEnding", "", "аБАЖУР", "аБА·ЖУР"},
                      StepCase{"TwoCapitalsSetOffBeforeAWord", "", "ШКола", "ШКо·ла"},
                      StepCase{"AnOddCaseTheListLacks", "", "аШКОЛА", "аШКОЛА"},
                      StepCase{"GluedWordsOfTheList", "", "ШколаЖизнь", "Шко·ла·Жизнь"},
                      StepCase{"AGluedWordByThePatterns", "", "школаШекспир", "шко·ла·Шекс·пир"},
                      StepCase{"ThreeGluedWords", "", "ЖизньШколаЖизнь", "Жизнь·Шко·ла·Жизнь"},
                      StepCase{"APieceOfTwoLettersIsNoWord", "", "ЖизньЖи", "ЖизньЖи"},
                      StepCase{"NorAPieceWithTwoCapitals", "", "ШколаЖИзнь", "ШколаЖИзнь"}),
    [](const auto& info) { return std::string(info.param.name); });

// A list whose forms of a stem break where the word itself does not (окне, held whole), or where
// the patterns do not break a word the list lacks (TeX's leave плане whole).
const Dictionary& Forms() {
    static const Dictionary dictionary(WordListText({
        "Л",    "ле·са",  "лес·ом", "лесу",   "О",      "ок·на", "ок·но", "окне",
        "П",    "пла·на", "С",      "сок·ом", "сокам",  "У",     "ум·на", "ум·но",
        "умну", "Ч",      "ча·сто", "частой", "частая", "",
    }));
    return dictionary;
}

struct FormsCase {
    const char* name;
    const char* core;
    const char* result;
    bool listed = true;  // the list holds the core: else the pass's second step takes it
};

class StemsForms : public ::testing::TestWithParam<FormsCase> {};

TEST_P(StemsForms, GiveAWordWithoutABreakTheirBreaks) {
    UnknownWords step(Forms(), BuiltInPatterns());
    std::string core = Cp(GetParam().core);
    if (GetParam().listed)
        step.HyphenateAListWord("", core, "");
    else
        step.Hyphenate("", core, "");
    EXPECT_EQ(Show(core), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    UnknownWords, StemsForms,
    ::testing::Values(FormsCase{"AListWordTakesTheBreakOfItsForms", "окне", "ок·не"},
                      FormsCase{"Capitalised", "Окне", "Ок·не"},
                      FormsCase{"InCapitalsLookedUpInSmallLetters", "ОКНЕ", "ОК·НЕ", false},
                      FormsCase{"AWordTheListLacksAndThePatternsLeaveWhole", "плане", "пла·не",
                                false},
                      FormsCase{"AFormWithABreakOfItsOwnRefusesOne", "лесу", "лесу"},
                      FormsCase{"AFormWithoutABreakSaysNothing", "частая", "ча·стая"},
                      FormsCase{"NoBreakBetweenAConsonantAndAVowelAtTheSeam", "сокам", "сокам"},
                      FormsCase{"NorAWordEndingInNoEnding", "окнаш", "окнаш"},
                      FormsCase{"NorAWordOfTeXsExceptions", "умну", "умну"},
                      FormsCase{"NorACoreOfTwoParts", "окне-окне", "окне-окне"},
                      FormsCase{"NorAWordTheRulesCannotBreak", "окн", "окн"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ShapeCase {
    const char* name;
    const char* word;
    bool inCapitals;
    bool mixedCase;
};

class WordShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(WordShapes, AreToldByTheirLetters) {
    EXPECT_EQ(InCapitals(Cp(GetParam().word)), GetParam().inCapitals);
    EXPECT_EQ(IsMixedCaseAbbreviation(Cp(GetParam().word)), GetParam().mixedCase);
}

INSTANTIATE_TEST_SUITE_P(
    UnknownWords, WordShapes,
    ::testing::Values(ShapeCase{"Capitals", "ЗАКОН", true, false},
                      ShapeCase{"CapitalsWithYo", "ЁЛКИ", true, false},
                      ShapeCase{"CapitalsBetweenOtherBytes", "Л.Н.", true, false},
                      ShapeCase{"OneCapitalIsNoWordInCapitals", "Я", false, false},
                      ShapeCase{"Capitalised", "Москва", false, false},
                      ShapeCase{"Small", "школа", false, false},
                      ShapeCase{"SmallYoAfterCapitals", "ЗАКОНё", false, true},
                      ShapeCase{"Mixed", "ЧаВо", false, true},
                      ShapeCase{"Empty", "", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnknownWords, TellWhetherTheRulesAllowABreakAnywhere) {
    for (const char* breakable : {"школа", "этот", "аист-школа", "ШКОЛА"})
        EXPECT_TRUE(RulesAllowSomeBreak(Cp(breakable))) << breakable;
    for (const char* whole : {"жизнь", "аист", "аист-жизнь", "во-вто", "", "я"})
        EXPECT_FALSE(RulesAllowSomeBreak(Cp(whole))) << whole;
}

TEST(UnknownWords, TakeAnEndingTestsAnswerWithoutABreakForNone) {
    using Match = Dictionary::Match;
    const struct {
        Match match;
        const char* answer;
        bool listsOwn;
    } cases[] = {
        {Match::Exact, "жизнь", true},     {Match::Exact, "этот", true},
        {Match::ByEnding, "со·кет", true}, {Match::ByEnding, "аист", true},
        {Match::ByEnding, "сокет", false}, {Match::None, "сокет", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsTheListsOwnAnswer(c.match, Cp(c.answer)), c.listsOwn) << c.answer;
}

std::vector<std::string> PassOutput(const char* text, const RussianPatternSets* unknownWords) {
    MemoryFormattedSource R1(PlainDocument({text}));
    MemoryPlainSource R2(PlainDocument({text}));
    MemoryOutputEditor Rx2;
    Button5Click(Words(), R1, R2, Rx2, nullptr, unknownWords);
    return TextOf(Rx2.Document());
}

TEST(UnknownWordsInThePass, OnlyTheCoresTheDictionaryDoesNotFind) {
    // жизнь is found without a break, and keeps none; абажуры is found by an ending test.
    EXPECT_THAT(PassOutput("Шекспир, жизнь и абажуры (ЗАКОН) «ёлочки»", &BuiltInPatterns()),
                ElementsAre("Шекс·пир, жизнь и аба·журы (ЗАК·ОН) «ёло·чки» "));
}

TEST(UnknownWordsInThePass, WithoutTheOptionTheyStayAsTheyAre) {
    EXPECT_THAT(PassOutput("Шекспир, жизнь и абажуры (ЗАКОН) «ёлочки»", nullptr),
                ElementsAre("Шекспир, жизнь и аба·журы (ЗАКОН) «ёлочки» "));
}

TEST(UnknownWordsInThePass, AbbreviationsInBothCasesStayWhole) {
    EXPECT_THAT(PassOutput("ГОСТа и ЧаВо", &BuiltInPatterns()), ElementsAre("ГОСТа и ЧаВо "));
}

TEST(UnknownWordsInThePass, AWordWithAYoAtItsEndIsLookedUpWithIt) {
    // бель, as the core of бельё, would be found by an ending test (бе·лье less one letter).
    EXPECT_THAT(PassOutput("бельё, БЕЛЬЁ и всё", &BuiltInPatterns()),
                ElementsAre("бе·льё, БЕ·ЛЬЁ и всё "));
    EXPECT_THAT(PassOutput("бельё, БЕЛЬЁ и всё", nullptr), ElementsAre("бельё, БЕЛЬЁ и всё "));
}

TEST(UnknownWordsInThePass, AnEndingTestWithoutABreakGoesOnToThePatterns) {
    EXPECT_THAT(PassOutput("сокет, Сокет и соки", &BuiltInPatterns()),
                ElementsAre("со·кет, Со·кет и со·ки "));
    EXPECT_THAT(PassOutput("сокет, Сокет и соки", nullptr), ElementsAre("сокет, Сокет и соки "));
}

}  // namespace
}  // namespace softhyph
