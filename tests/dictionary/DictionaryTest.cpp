#include <gtest/gtest.h>

#include "base/Error.h"
#include "dictionary/Dictionary.h"
#include "tests/support/VisibleText.h"

namespace softhyph {
namespace {

using support::Cp;
using support::Show;
using support::WordListText;

// A word list in the built-in list's format, small enough to reason about line by line. The
// line numbers matter to the index tests below.
const std::string& FixtureText() {
    static const std::string text = WordListText({
        "А",                  // 0   slot 1 "а " starts here
        "аба·жур",            // 1   slot 2 аб
        "Ав·ст·ро-Вен·грия",  // 2   slot 3 ав; a capital after the hyphen
        "Ав·стрия",           // 3
        "Ак·ро·поль",         // 4   slot 4 ак; the same key on two lines,
        "акро·поль",          // 5   the later one with other breaks
        "а-ля",               // 6   prefix "а-" opens nothing
        "Б",                  // 7   heading: key "б ", opens nothing
        "бе·ре·за",           // 8   slot 5 бе
        "В",                  // 9
        "в виде",             // 10  prefix "в " opens nothing
        "в-тре·тьих",         // 11  prefix "в-" opens nothing
        "вру·чишЬ",           // 12  slot 6 вр; stored with a capital Ь
        "Д",                  // 13
        "да",                 // 14  slot 7 да
        "К",                  // 15
        "кни·га·ми",          // 16  slot 8 кн
        "ком·пью·тер",        // 17  slot 9 ко
        "ком·пью·тер·ный",    // 18
        "М",                  // 19
        "Мос·ква",            // 20  slot 10 мо
        "Н",                  // 21
        "не·бо",              // 22  slot 11 не
        "нё·бо",              // 23  slot 12 нё
        "О",                  // 24
        "об·вер·тят",         // 25  slot 13 об
        "об·вёрт·ка",         // 26
        "П",                  // 27
        "по-рус·ски",         // 28  slot 14 по
        "С",                  // 29
        "сто·ла",             // 30  slot 15 ст
        "Я",                  // 31
        "ящик",               // 32  slot 16 ящ, the last letter group
        "ящи·ком",            // 33
        "",                   // 34  slot 17 " ": closes the last group
    });
    return text;
}

const Dictionary& Fixture() {
    static const Dictionary dictionary(FixtureText());
    return dictionary;
}

TEST(DictionaryLoad, KeepsTheLinesAsStoredAndDerivesOneKeyPerLine) {
    const Dictionary& d = Fixture();
    ASSERT_EQ(d.HyphenList().Count(), 35);
    ASSERT_EQ(d.KeyList().Count(), 35);
    EXPECT_EQ(d.HyphenList().Text(), FixtureText());

    struct Row {
        std::int64_t line;
        const char* key;
    };
    for (const Row& row : {
             Row{0, "а "},              // a heading gets a space: two characters
             Row{1, "абажур"},          // soft hyphens go
             Row{2, "австро-венгрия"},  // every capital is lowered, not only the first
             Row{7, "б "}, Row{12, "вручишь"}, Row{20, "москва"}, Row{23, "нёбо"},  // ё stays
             Row{34, " "},  // the empty line: a single space
         }) {
        EXPECT_EQ(Show(d.KeyList().Line(row.line)), row.key) << "line " << row.line;
    }
    EXPECT_EQ(d.HyphenList().Line(34), "");
}

TEST(DictionaryLoad, KeysLowerEveryCapitalOfTheCodePage) {
    const Dictionary d(Cp("ЁЖИК\r\nЂЉЊЌЋЏЎЈҐЄЇІЅ\r\nABC\r\n"));
    EXPECT_EQ(Show(d.KeyList().Line(0)), "ёжик");
    EXPECT_EQ(Show(d.KeyList().Line(1)), "ђљњќћџўјґєїіѕ");
    EXPECT_EQ(d.KeyList().Line(2), "abc");
}

TEST(DictionaryIndex, OpensOneSlotPerPrefixRun) {
    const Dictionary& d = Fixture();
    struct Slot {
        int slot;
        const char* prefix;
        std::int32_t start;
    };
    const Slot expected[] = {
        {1, "а ", 0},   {2, "аб", 1},   {3, "ав", 2},   {4, "ак", 4},   {5, "бе", 8},
        {6, "вр", 12},  {7, "да", 14},  {8, "кн", 16},  {9, "ко", 17},  {10, "мо", 20},
        {11, "не", 22}, {12, "нё", 23}, {13, "об", 25}, {14, "по", 28}, {15, "ст", 30},
        {16, "ящ", 32}, {17, " ", 34},
    };
    ASSERT_EQ(d.SlotCount(), 17);
    for (const Slot& s : expected) {
        EXPECT_EQ(Show(d.PrefixTable(s.slot)), s.prefix) << "slot " << s.slot;
        EXPECT_EQ(d.PrefixStart(s.slot), s.start) << "slot " << s.slot;
    }
    for (int slot = 18; slot <= Dictionary::kSlots; ++slot) {
        EXPECT_EQ(d.PrefixTable(slot), "");
        EXPECT_EQ(d.PrefixStart(slot), 0);
    }
}

TEST(DictionaryIndex, ABrokenRunOpensItsPrefixAgain) {
    const Dictionary d(WordListText({"А", "аба", "ава", "абы", ""}));
    ASSERT_EQ(d.SlotCount(), 5);
    EXPECT_EQ(Show(d.PrefixTable(2)), "аб");
    EXPECT_EQ(Show(d.PrefixTable(4)), "аб");
    // Only the first slot of a prefix is searched: абы, in the second run, is never found.
    std::string word = Cp("абы");
    EXPECT_EQ(Show(d.HyphenateWord(word)), "абы");
}

// Lists of `groups` two-letter prefix groups after slot 1.
std::string ListWithGroups(int groups) {
    std::string text = Cp("А") + "\r\n";
    const std::string firsts =
        Cp("абвгдежзийклмнопрстуфхцчшщъыьэюя") + "abcdefghijklmnopqrstuvwxyz0123456789";
    const std::string seconds = Cp("абвгдежзийклмнопрстуфхцчшщъыьэюя");
    for (int g = 0; g < groups; ++g) {
        text += firsts.at(g / seconds.size());
        text += seconds[g % seconds.size()];
        text += "\r\n";
    }
    return text;
}

TEST(DictionaryIndex, HoldsTwoThousandSlotsAndRefusesAListThatOpensMore) {
    EXPECT_EQ(Dictionary(ListWithGroups(1999)).SlotCount(), 2000);
    try {
        Dictionary d(ListWithGroups(2000));
        FAIL() << "a list of 2001 groups was taken";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "The word list opens more than 2000 prefix groups, more than the dictionary "
                     "can index.");
    }
}

struct LookupCase {
    const char* name;
    const char* word;
    const char* result;
};

class Lookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(Lookup, IndexedAndScanningLookupsGiveTheDefinedAnswer) {
    const LookupCase& c = GetParam();
    std::string indexed = Cp(c.word);
    std::string scanned = indexed;
    EXPECT_EQ(Show(Fixture().HyphenateWord(indexed)), c.result);
    EXPECT_EQ(Show(indexed), c.result) << "the result is left in the word too";
    EXPECT_EQ(Show(Fixture().HyphenateWordByScan(scanned)), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Fixture, Lookup,
    ::testing::Values(
        LookupCase{"Exact", "абажур", "аба·жур"},
        LookupCase{"ExactWithTwoBreaks", "книгами", "кни·га·ми"},
        LookupCase{"CapitalFirstLetterIsKept", "Абажур", "Аба·жур"},
        LookupCase{"CapitalsBeyondTheFirstLetterAreNotFolded", "АБАЖУР", "АБАЖУР"},
        LookupCase{"KeyPlusOneLetter", "компьютеру", "ком·пью·теру"},
        LookupCase{"KeyPlusTwoLetters", "столами", "сто·лами"},
        LookupCase{"LastTwoLettersReplaced", "компьютерная", "ком·пью·тер·ная"},
        LookupCase{"FirstLineThatPassesAnyTestWins", "обвертка", "об·вер·тка"},
        LookupCase{"ExactBeatsAnEarlierEndingMatch", "обвёртка", "об·вёрт·ка"},
        LookupCase{"OneLetter", "в", "в"}, LookupCase{"OneCapitalLetter", "В", "В"},
        LookupCase{"OneLetterOfTheLastGroup", "я", "я"},
        LookupCase{"TwoLettersExactOnly", "да", "да"}, LookupCase{"TwoLettersCapital", "Да", "Да"},
        LookupCase{"HeadingLetterSmall", "б", "б"}, LookupCase{"HeadingLetterCapital", "Б", "Б"},
        LookupCase{"HyphenAsSecondCharacterIsNeverFound", "в-третьих", "в-третьих"},
        LookupCase{"StoredCapitalLastLetter", "вручишь", "вру·чишь"},
        LookupCase{"AllCapitals", "ВРУЧИШЬ", "ВРУЧИШЬ"},
        LookupCase{"CapitalAfterHyphenIsNotFolded", "Австро-Венгрия", "Австро-Венгрия"},
        LookupCase{"LettersAfterTheFirstStayAsWritten", "австро-венгрия", "ав·ст·ро-вен·грия"},
        LookupCase{"SmallWordOfACapitalisedEntry", "австрия", "ав·стрия"},
        LookupCase{"ProperName", "Москва", "Мос·ква"},
        LookupCase{"ProperNameInSmallLetters", "москва", "мос·ква"},
        LookupCase{"YoMatchesYo", "нёбо", "нё·бо"}, LookupCase{"YeMatchesYe", "небо", "не·бо"},
        LookupCase{"YoDoesNotMatchYe", "берёза", "берёза"}, LookupCase{"Ye", "береза", "бе·ре·за"},
        LookupCase{"HyphenatedCompoundWhole", "по-русски", "по-рус·ски"},
        LookupCase{"EarlierOfTwoEqualKeys", "акрополь", "ак·ро·поль"},
        LookupCase{"EarlierOfTwoEqualKeysCapital", "Акрополь", "Ак·ро·поль"},
        LookupCase{"SoftHyphenInsideMatchesNoKey", "аба·жур", "аба·жур"},
        LookupCase{"LastGroupIsClosedByTheEmptyLine", "ящиком", "ящи·ком"},
        LookupCase{"LastGroupWithoutBreak", "ящик", "ящик"},
        LookupCase{"UnknownWord", "столик", "столик"},
        LookupCase{"PrefixThatOpensNoGroup", "хлеб", "хлеб"},
        LookupCase{"ShortWordsSkipTheThirdTest", "стопа", "стопа"}),
    [](const auto& info) { return info.param.name; });

// A word found by an ending test takes its form's breaks only where the list's rules allow them
// in the word as written. Each form is the built-in list's line that gave a word of real prose
// a wrong break before the rules were asked.
const Dictionary& FormsFixture() {
    static const Dictionary dictionary(WordListText({
        "А",         "Б",
        "бе·ше·ная", "Д",
        "дво·и·ми",  "К",
        "кни·га",    "Л",
        "лок·аут",   "М",
        "ма·ма·ша",  "Мос·квой",
        "Н",         "но·во·ис·пе·чён·на",
        "П",         "плин·фа",
        "Р",         "рас·ту·ше·ва·на",
        "С",         "со·фо·ра",
        "",
    }));
    return dictionary;
}

class EndingAnswer : public ::testing::TestWithParam<LookupCase> {};

TEST_P(EndingAnswer, KeepsOnlyTheFormsBreaksTheRulesAllow) {
    const LookupCase& c = GetParam();
    std::string indexed = Cp(c.word);
    std::string scanned = indexed;
    bool found = false;
    EXPECT_EQ(Show(FormsFixture().HyphenateWord(indexed, found)), c.result);
    EXPECT_TRUE(found) << "a word whose breaks are dropped is still found";
    EXPECT_EQ(Show(FormsFixture().HyphenateWordByScan(scanned)), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    DroppedBreaks, EndingAnswer,
    ::testing::Values(
        // рас·ту·ше·ва·на: the break before ть stands before ь and before the last letter.
        LookupCase{"BeforeSoftSignAndLastLetter", "Растушевать", "Рас·ту·ше·вать"},
        // со·фо·ра: кл, the new ending, would be a syllable without a vowel.
        LookupCase{"NewEndingWithoutAVowel", "Софокл", "Со·фокл"},
        // дво·и·ми: the break before чн goes, the one before ичн stays.
        LookupCase{"OnlyTheOffendingBreakGoes", "двоичн", "дво·ичн"},
        // ма·ма·ша: no break beside a hyphen-minus of the new ending.
        LookupCase{"BesideAHyphenOfTheNewEnding", "мама-я", "ма·ма-я"},
        // лок·аут, плин·фа, но·во·ис·пе·чён·на: a consonant at the seam of the form's letters
        // and the word's own goes with the vowel after it, so no break stands between them.
        LookupCase{"ConsonantBeforeAVowelOfTheForm", "локали", "локали"},
        LookupCase{"ConsonantBeforeANewVowel", "Плиний", "Плиний"},
        LookupCase{"ConsonantBeforeANewVowelAfterYo", "Новоиспечёная", "Но·во·ис·пе·чёная"},
        // бе·ше·ная: нн, its second н new, is parted (бе·шен·но), never left whole.
        LookupCase{"DoubleConsonantTogether", "бешенно", "бе·шенно"}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    KeptBreaks, EndingAnswer,
    ::testing::Values(LookupCase{"KeyPlusOneLetter", "книгах", "кни·гах"},
                      LookupCase{"KeyPlusTwoLetters", "книгами", "кни·гами"},
                      // Мос·квой: кв has no vowel of its own, the word's ending gives it one.
                      LookupCase{"TheEndingGivesTheVowel", "Москвою", "Мос·квою"},
                      // ё is a vowel: пе·чё keeps the break before ч.
                      LookupCase{"YoIsAVowel", "Новоиспечёная", "Но·во·ис·пе·чёная"},
                      // A consonant before a vowel away from the seam is the form's own syllable.
                      LookupCase{"AConsonantBeforeAVowelAwayFromTheSeam", "локаутом", "лок·аутом"}),
    [](const auto& info) { return info.param.name; });

TEST(Lookup, WithoutTheEmptyLastLineTheLastGroupIsNeverFound) {
    std::string text = FixtureText();
    text.resize(text.size() - 2);  // CR LF CR LF becomes CR LF
    const Dictionary d(text);
    ASSERT_EQ(d.PrefixStart(17), 0);
    std::string word = Cp("ящиком");
    EXPECT_EQ(Show(d.HyphenateWord(word)), "ящиком");
    word = Cp("ящиком");
    EXPECT_EQ(Show(d.HyphenateWordByScan(word)), "ящиком");
}

TEST(Lookup, AnEmptyWordComesBackEmpty) {
    std::string word;
    EXPECT_EQ(Fixture().HyphenateWord(word), "");
    EXPECT_EQ(Fixture().HyphenateWordByScan(word), "");
    EXPECT_EQ(Dictionary().HyphenateWord(word), "");
}

TEST(Lookup, FailsOnAnEmptyDictionary) {
    const Dictionary unloaded;
    const Dictionary empty{std::string()};
    for (const Dictionary* d : {&unloaded, &empty}) {
        for (const char* visible : {"абажур", "а", "А"}) {
            for (const bool scan : {false, true}) {
                std::string word = Cp(visible);
                try {
                    scan ? d->HyphenateWordByScan(word) : d->HyphenateWord(word);
                    ADD_FAILURE() << visible << " was looked up";
                } catch (const Error& e) {
                    EXPECT_STREQ(e.what(), "List index out of bounds (0)");
                }
            }
        }
    }
}

TEST(Lookup, SaysWhetherAndHowItFoundTheWord) {
    using Match = Dictionary::Match;
    const struct {
        const char* word;
        Match match;
    } cases[] = {
        {"абажур", Match::Exact},           // an equal key
        {"ящик", Match::Exact},             // an equal key, and no break
        {"компьютеру", Match::ByEnding},    // the key and one letter more
        {"столами", Match::ByEnding},       // the key and two letters more
        {"компьютерная", Match::ByEnding},  // the key with other last two letters
        {"столик", Match::None},
        {"АБАЖУР", Match::None},
        {"в-третьих", Match::None},
        {"", Match::None},
    };
    for (const auto& c : cases) {
        std::string word = Cp(c.word);
        bool found = c.match == Match::None;
        Fixture().HyphenateWord(word, found);
        EXPECT_EQ(found, c.match != Match::None) << c.word;
        const std::string answer = word;
        word = Cp(c.word);
        Match match = c.match == Match::None ? Match::Exact : Match::None;
        EXPECT_EQ(Fixture().HyphenateWord(word, match), answer) << c.word;
        EXPECT_EQ(match, c.match) << c.word;
    }
}

// The keys are the forms lowered, so a list's form in capitals answers a word in small letters;
// the word keeps its own letters and takes only the form's breaks, by both lookups.
TEST(Lookup, AWordKeepsItsOwnLettersWhateverTheFormsCase) {
    const Dictionary d(WordListText({"Г", "ГО·СТИ·НИ·ЦА", "М", "Мос·ква", ""}));
    const struct {
        const char* word;
        const char* result;
    } cases[] = {
        {"гостиница", "го·сти·ни·ца"},  // an equal key
        {"Гостиница", "Го·сти·ни·ца"},  // its first letter as written
        {"гостиницы", "го·сти·ни·цы"},  // the key and other last letters
        {"москва", "мос·ква"},
        {"ГОСТИНИЦА", "ГОСТИНИЦА"},  // capitals inside: no key is written so
    };
    for (const auto& c : cases) {
        for (const bool scan : {false, true}) {
            std::string word = Cp(c.word);
            EXPECT_EQ(Show(scan ? d.HyphenateWordByScan(word) : d.HyphenateWord(word)), c.result)
                << c.word << (scan ? " by scan" : "");
        }
    }
}

TEST(Lookup, TheWordNulGivesItselfBack) {
    // Its folded form " " equals the key of the empty line, whose stored form is empty.
    const Dictionary d(WordListText({"", "ab"}));
    std::string word(1, '\0');
    EXPECT_EQ(d.HyphenateWord(word), std::string(1, '\0'));
    word.assign(1, '\0');
    EXPECT_EQ(d.HyphenateWordByScan(word), std::string(1, '\0'));
}

}  // namespace
}  // namespace softhyph
