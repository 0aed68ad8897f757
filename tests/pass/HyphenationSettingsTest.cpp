// The settings a typesetter gives, applied to each core after its lookup: the fewest letters at a
// break, words in capitals, capitalised words, in either mode; and nothing changed by default.

#include <gtest/gtest.h>

#include "dictionary/Dictionary.h"
#include "hyphenation/BuiltInPatterns.h"
#include "pass/HyphenationSettings.h"
#include "pass/LineRebuilder.h"
#include "tests/support/VisibleText.h"

namespace softhyph {
namespace {

using support::Cp;
using support::Show;
using support::WordListText;

// Made-up breaks, so that a result shows whether it came from the list (на·у·ч·но) or from the
// patterns (на·уч·но).
const Dictionary& Words() {
    // Built on the first call and shared by every case. The list has ел·ка but no spelling with ё,
    // so a break in ЁЛКА without patterns can only come from that entry.
    static const Dictionary dictionary(WordListText({
        "Е",
        "ел·ка",
        "З",
        "за·кон",
        "М",
        "Мо·сква",
        "Н",
        "на·у·ч·но",
        "во-вто·рых",
        "",
    }));
    return dictionary;
}

// Settings that carry patterns, which the case names call the thorough mode; default settings have
// none, so only the list can supply breaks there.
HyphenationSettings Patterns() {
    return HyphenationSettings(&BuiltInPatterns());
}

// The suites print `name` as the test's name, so it must be unique within its suite and made of
// characters gtest accepts.
struct SettingsCase {
    const char* name;
    HyphenationSettings settings;
    const char* line;
    const char* result;
};

class Settings : public ::testing::TestWithParam<SettingsCase> {};

// Each case gets its own rebuilder, so nothing carries over between cases; words repeated inside
// one line do share a rebuilder.
TEST_P(Settings, ShapeEachCoresBreaks) {
    LineRebuilder rebuild(Words(), GetParam().settings);
    EXPECT_EQ(Show(rebuild.Exact(Cp(GetParam().line))), GetParam().result);
}

// The settings come by value, so the changed copy leaves the caller's untouched. A limit of 0 or 1
// removes no break.
HyphenationSettings With(HyphenationSettings settings, int minBefore, int minAfter) {
    settings.minBefore = minBefore;
    settings.minAfter = minAfter;
    return settings;
}

// Overrides the choice that otherwise follows from the patterns: words in capitals are left
// without them and hyphenated with them.
HyphenationSettings With(HyphenationSettings settings, WordsInCapitals capitals) {
    settings.capitals = capitals;
    return settings;
}

HyphenationSettings LeavingCapitalized(HyphenationSettings settings) {
    settings.leaveCapitalized = true;
    return settings;
}

// A limit drops single breaks, not the whole word. With 3 before, на·у·ч·но loses the break after
// на (2 letters) but keeps those after нау and науч; with 3 after, it loses the one before но. In
// ёл·ка the ё counts, or 2 before would drop the break. Шекс·пир has only 3 letters after its
// break, so a limit of 4 leaves the word whole.
INSTANTIATE_TEST_SUITE_P(
    FewestLetters, Settings,
    ::testing::Values(
        SettingsCase{"ByDefaultAsTheListAllows", {}, "научно", "на·у·ч·но"},
        SettingsCase{"BeforeABreak", With({}, 3, 0), "научно", "нау·ч·но"},
        SettingsCase{"AfterABreak", With({}, 0, 3), "научно", "на·у·чно"},
        SettingsCase{"BothAtOnce", With({}, 3, 3), "научно", "нау·чно"},
        SettingsCase{"OneLetterIsNoLimit", With({}, 1, 1), "научно", "на·у·ч·но"},
        SettingsCase{"CountedInTheBreaksPart", With({}, 3, 3), "во-вторых", "во-вто·рых"},
        SettingsCase{"AYoBeforeTheCoreCounts", With(Patterns(), 2, 0), "ёлка", "ёл·ка"},
        SettingsCase{"AndInTheThoroughMode", With(Patterns(), 0, 4), "Шекспир", "Шекспир"},
        SettingsCase{"RepeatedUnknownWordsAnswerAlike", Patterns(), "Шекспир ёлка лка Шекспир ёлка",
                     "Шекс·пир ёл·ка лка Шекс·пир ёл·ка"},
        SettingsCase{"ASoftHyphenOfTheSourceStays", With({}, 9, 9), "на·учно", "на·учно"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only words wholly in capitals fall under this setting: with Leave, Закон still becomes За·кон.
// Hyphenate does not bring in patterns, so ШЕКСПИР, which the list lacks, stays whole.
INSTANTIATE_TEST_SUITE_P(
    Capitals, Settings,
    ::testing::Values(
        SettingsCase{"LeftByTheListAlone", {}, "ЗАКОН", "ЗАКОН"},
        SettingsCase{"BrokenInTheThoroughMode", Patterns(), "ЗАКОН", "ЗА·КОН"},
        SettingsCase{"HyphenatedByTheListAlone", With({}, WordsInCapitals::Hyphenate), "ЗАКОН",
                     "ЗА·КОН"},
        SettingsCase{"ThatTheListLacksStayWithoutPatterns", With({}, WordsInCapitals::Hyphenate),
                     "ШЕКСПИР", "ШЕКСПИР"},
        SettingsCase{"WithAYoBefore", With({}, WordsInCapitals::Hyphenate), "ЁЛКА", "ЁЛ·КА"},
        SettingsCase{"LeftInTheThoroughMode", With(Patterns(), WordsInCapitals::Leave),
                     "ЗАКОН ШЕКСПИР", "ЗАКОН ШЕКСПИР"},
        SettingsCase{"ACapitalisedWordIsNone", With(Patterns(), WordsInCapitals::Leave),
                     "Закон Шекспир", "За·кон Шекс·пир"}),
    [](const auto& info) { return std::string(info.param.name); });

// The capital may be the Ё ahead of the core, and Ёлка is still left. ЗАКОН breaks even here,
// since words in capitals follow their own setting.
INSTANTIATE_TEST_SUITE_P(
    Capitalized, Settings,
    ::testing::Values(SettingsCase{"HyphenatedByDefault", {}, "Москва Закон", "Мо·сква За·кон"},
                      SettingsCase{"Left", LeavingCapitalized({}), "Москва Закон закон",
                                   "Москва Закон за·кон"},
                      SettingsCase{"LeftInTheThoroughMode", LeavingCapitalized(Patterns()),
                                   "Шекспир шекспир", "Шекспир шекс·пир"},
                      SettingsCase{"WithAYoBefore", LeavingCapitalized(Patterns()), "Ёлка", "Ёлка"},
                      SettingsCase{"WordsInCapitalsGoTheirOwnWay", LeavingCapitalized(Patterns()),
                                   "ЗАКОН", "ЗА·КОН"}),
    [](const auto& info) { return std::string(info.param.name); });

// A null pattern pointer counts as no patterns, while patterns, a single limit or the
// capitalised-word flag is each enough to make the settings change something.
TEST(HyphenationSettings, ByDefaultChangeNothing) {
    EXPECT_TRUE(HyphenationSettings().ChangeNothing());
    EXPECT_TRUE(HyphenationSettings(nullptr).ChangeNothing());
    EXPECT_FALSE(Patterns().ChangeNothing());
    EXPECT_FALSE(With({}, 2, 0).ChangeNothing());
    EXPECT_FALSE(LeavingCapitalized({}).ChangeNothing());
    EXPECT_FALSE(HyphenationSettings().HyphenatesCapitals());
    EXPECT_TRUE(Patterns().HyphenatesCapitals());
    EXPECT_FALSE(With(Patterns(), WordsInCapitals::Leave).HyphenatesCapitals());
}

}  // namespace
}  // namespace softhyph
