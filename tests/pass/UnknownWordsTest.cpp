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
        "А",
        "аба·жур",
        "Ж",
        "жизнь",
        "З",
        "зак·он",
        "Е",
        "ело·чки",
        "Н",
        "нау·чно",
        "Т",
        "техни·ческих",
        "Ч",
        "чело·век-неви·димка",
        "Ш",
        "шко·ла",
        "",
    }));
    return dictionary;
}

struct StepCase {
    const char* name;
    const char* lead;
    const char* core;
    const char* result;
};

class SecondStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(SecondStep, BreaksACoreTheDictionaryDidNotFind) {
    UnknownWords step(Words(), BuiltInPatterns());
    std::string core = Cp(GetParam().core);
    step.Hyphenate(Cp(GetParam().lead), core);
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
        StepCase{"EmptyParts", "", "а--б", "а--б"}, StepCase{"OneLetter", "", "я", "я"}),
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
                      StepCase{"NorAWordInCapitals", "", "ЛИХТЕНБЕРГ", "ЛИХ·ТЕН·БЕРГ"}),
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

}  // namespace
}  // namespace softhyph
