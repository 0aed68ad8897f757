#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>

#include "base/Error.h"
#include "base/TextCodec.h"
#include "dictionary/Dictionary.h"
#include "editors/MemoryEditors.h"
#include "pass/HyphenationPass.h"
#include "pass/StyleCarryOver.h"
#include "tests/support/Documents.h"
#include "tests/support/OwnStyleCases.h"
#include "tests/support/VisibleText.h"

namespace softhyph {
namespace {

using support::Cp;
using support::PlainDocument;
using support::RecordingOutput;
using support::RecordingSource;
using support::RunsOf;
using support::Styled;
using support::TextOf;
using support::WordListText;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Pair;
using Set = RecordingOutput::StyleSet;

constexpr TFontStyles kPlain{};
constexpr TFontStyles kBold{fsBold};
constexpr TFontStyles kItalic{fsItalic};

const Dictionary& Words() {
    static const Dictionary dictionary(WordListText({
        "А",    "аба·жур", "Б",       "бы",        "Д",        "да",     "де·ло", "два", "Г",
        "год",  "К",       "как",     "кни·га·ми", "М",        "мир",    "Н",     "нет", "О",
        "один", "П",       "при·вет", "С",         "ска·зать", "сло·во", "Т",     "три", "",
    }));
    return dictionary;
}

// The pass over a formatted and a plain copy of a document.
struct PassRun {
    PassRun(StyledDocument formatted, StyledDocument plain, const Dictionary& dictionary = Words())
        : R1(std::move(formatted)), R2(std::move(plain)) {
        Button5Click(dictionary, R1, R2, Rx2);
    }
    // The same document on both sides, as a paste gives it.
    explicit PassRun(StyledDocument document) : PassRun(document, document) {}

    const StyledLine& Line(std::size_t i) const { return Rx2.editor.Document().at(i); }

    RecordingSource R1;
    MemoryPlainSource R2;
    RecordingOutput Rx2;
};

// ---- the text of the output -------------------------------------------------------------

struct TextCase {
    const char* name;
    std::vector<const char*> plain;
    std::vector<const char*> output;
};

class PassText : public ::testing::TestWithParam<TextCase> {};

TEST_P(PassText, GivesOneOutputLinePerPlainLine) {
    const TextCase& c = GetParam();
    StyledDocument plain;
    for (const char* line : c.plain)
        plain.push_back(StyledLine::Plain(Cp(line)));
    const PassRun run(plain);
    EXPECT_THAT(TextOf(run.Rx2.editor), ElementsAreArray(c.output));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PassText,
    ::testing::Values(
        TextCase{"EmptyDocument", {}, {}},
        TextCase{"FinalSpaceAddedAndEmptyLineKept", {"abc 12", "", "x"}, {"abc 12 ", "", "x "}},
        TextCase{"NoSecondFinalSpace", {"abc "}, {"abc "}},
        TextCase{"SpacesOnly", {"   ", " "}, {"   ", " "}},
        TextCase{"TabStaysATab", {"a\tb"}, {"a\tb "}},
        TextCase{"NoBreakSpaceStays", {"a\u00A0b"}, {"a\u00A0b "}},
        TextCase{
            "ALineEndingInATabOrANoBreakSpaceGetsNoSpace", {"a\t", "b\u00A0"}, {"a\t", "b\u00A0"}},
        TextCase{"TabsAndNoBreakSpacesStillSplitWords",
                 {"книгами\tабажур\u00A0книгами"},
                 {"кни·га·ми\tаба·жур\u00A0кни·га·ми "}},
        TextCase{"WordsAroundPunctuation", {"«Привет», мир!"}, {"«При·вет», мир! "}},
        TextCase{"KnownWordsHyphenated", {"Абажур и книгами."}, {"Аба·жур и кни·га·ми. "}},
        TextCase{"UnknownWordsAsTheyCame", {"дом\tи\u00A0сад"}, {"дом\tи\u00A0сад "}},
        TextCase{"TwoSpacesStayTwo", {"да  нет"}, {"да  нет "}},
        TextCase{"SoftHyphensAlreadyThereStay", {"аба·жур·чик"}, {"аба·жур·чик "}}),
    [](const auto& info) { return info.param.name; });

TEST(Pass, KnownWordsGrowOnlyByTheirSoftHyphens) {
    const PassRun run(PlainDocument({"Абажур и книгами."}));
    EXPECT_EQ(run.R2.Line(0).size(), 17u);
    EXPECT_EQ(run.Line(0).text.size(), 21u);
}

TEST(Pass, AppliesEachLinesStylesAtItsOutputPosition) {
    // With nothing captured, each non-empty line is set as a whole: at 0, then 8 (after
    // "abc 12 " and its break, and the empty line's break), then 9.
    const PassRun run(StyledDocument{}, PlainDocument({"abc 12", "", "x", "y"}));
    EXPECT_THAT(run.Rx2.styleSets, ElementsAre(Set{0, 7, 0}, Set{9, 2, 0}, Set{12, 2, 0}));
}

TEST(Pass, ALineWithoutLettersMakesNoLookupAndMovesNoCursor) {
    // An empty dictionary fails on any lookup.
    const Dictionary none;
    const PassRun run(PlainDocument({"hello, 1990 — ok"}), PlainDocument({"hello, 1990 — ok"}),
                      none);
    EXPECT_THAT(TextOf(run.Rx2.editor), ElementsAre("hello, 1990 — ok "));
    // R1 is read for the line's own 16 characters alone: the cursor captures no word.
    std::vector<std::int64_t> own(16);
    std::iota(own.begin(), own.end(), 0);
    EXPECT_EQ(run.R1.reads, own);
}

TEST(Pass, ShowsTheOutputAtTheEndAndHidesTheSources) {
    PassRun run(PlainDocument({"да"}));
    EXPECT_TRUE(run.Rx2.Visible());
    EXPECT_FALSE(run.R1.source.Visible());
    EXPECT_FALSE(run.R2.Visible());
    Button5Click(Words(), run.R1, run.R2, run.Rx2);
    EXPECT_EQ(run.Rx2.editor.Document().size(), 1u) << "each pass starts from an empty output";
}

TEST(Pass, AFailingLookupLeavesTheLinesSoFarHidden) {
    MemoryFormattedSource R1;
    MemoryPlainSource R2(PlainDocument({"123", "слово", "456"}));
    MemoryOutputEditor Rx2;
    const Dictionary none;
    EXPECT_THROW(Button5Click(none, R1, R2, Rx2), Error);
    EXPECT_THAT(TextOf(Rx2), ElementsAre("123 "));
    EXPECT_FALSE(Rx2.Visible());
}

TEST(Pass, HandsEachLinesForeignCharactersOn) {
    StyledDocument plain;
    const auto encoded = EncodeCp1251("é абажур ☺");
    plain.push_back(StyledLine::Plain(encoded.bytes, encoded.foreign));
    const PassRun run(plain);
    EXPECT_EQ(DecodeCp1251(run.Line(0).text, run.Line(0).foreign), "é аба\u00ADжур ☺ ");
}

// ---- the styles where the copies agree: each character its own ------------------------------

class OwnStyles : public ::testing::TestWithParam<support::OwnStyleCase> {};

TEST_P(OwnStyles, EachOutputCharacterTakesTheStyleOfItsSourceCharacter) {
    const support::OwnStyleCase& c = GetParam();
    static const Dictionary words(support::OwnStyleWords());
    const PassRun run({Styled(c.source)}, {Styled(c.source)}, words);
    EXPECT_EQ(RunsOf(run.Line(0)), c.output);
}

INSTANTIATE_TEST_SUITE_P(Rows, OwnStyles, ::testing::ValuesIn(support::OwnStyleCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CarryOver, StylesOfOwnCharactersLinesTheOutputUpWithItsSource) {
    // One hex digit of style bits a character (1 bold, 2 italic, 4 underline, 8 strikeout).
    const auto styles = [](std::string_view bits) {
        std::vector<TFontStyles> list;
        for (const char bit : bits)
            list.push_back(TFontStyles::FromBits(
                static_cast<std::uint8_t>(std::stoi(std::string(1, bit), nullptr, 16))));
        return list;
    };
    struct Row {
        const char* name;
        const char* plain;
        const char* plainBits;
        const char* out;
        const char* outBits;
    };
    for (const Row& row : {
             Row{"the same text", "аб", "12", "аб", "12"},
             Row{"soft hyphens put in", "абв", "124", "а·б·в", "11224"},
             Row{"a soft hyphen of the source kept", "а·б", "148", "а·б", "148"},
             Row{"a soft hyphen of the source left out", "а·б", "148", "аб", "18"},
             Row{"the added space", "аб", "1c", "аб ", "1c0"},
             Row{"the added space after bold italic", "а", "f", "а ", "f3"},
             Row{"styles missing are plain", "абв", "1", "абв ", "1000"},
         }) {
        std::vector<TFontStyles> out;
        StylesOfOwnCharacters(Cp(row.plain), styles(row.plainBits), Cp(row.out), out);
        EXPECT_EQ(out, styles(row.outBits)) << row.name;
    }
}

TEST(CarryOver, LineStartCountsTwoPositionsPerLineBreak) {
    MemoryFormattedSource R1(PlainDocument({"ab", "", "cde"}));
    const EditorSource source(R1);
    EXPECT_THAT(source.LineStarts(), ElementsAre(0, 4, 6, 11, 13));
}

TEST(CarryOver, TheBoldMiddleWordOpensARunOfItsOwn) {
    const PassRun run({Styled({{"один ", kPlain}, {"два", kBold}, {" три", kPlain}})});
    EXPECT_THAT(RunsOf(run.Line(0)),
                ElementsAre(Pair("один ", ""), Pair("два", "b"), Pair(" три ", "")));
    EXPECT_THAT(run.Rx2.styleSets, ElementsAre(Set{0, 5, 0}, Set{5, 3, 1}, Set{8, 5, 0}));
}

TEST(CarryOver, EachStyleTravelsAndEveryLineStartsAfresh) {
    const StyledDocument formatted = {
        Styled({{"один ", {fsItalic}}, {"два ", {fsUnderline}}, {"три", {fsStrikeOut, fsBold}}}),
        Styled({{"один", {fsItalic}}}),
    };
    const PassRun run(formatted, PlainDocument({"один два три", "один"}));
    // The space added after три keeps its bold, not its strikeout.
    EXPECT_THAT(RunsOf(run.Line(0)), ElementsAre(Pair("один ", "i"), Pair("два ", "u"),
                                                 Pair("три", "bs"), Pair(" ", "b")));
    EXPECT_THAT(run.Rx2.styleSets.back(), (Set{14, 5, fsItalic}));
}

TEST(CarryOver, ALineWithoutLettersKeepsItsOwnStyle) {
    const PassRun run({Styled({{"один", kBold}}), Styled({{"123", kPlain}})},
                      PlainDocument({"один", "123"}));
    EXPECT_THAT(RunsOf(run.Line(1)), ElementsAre(Pair("123 ", "")));
}

TEST(CarryOver, ALineKeepsEveryOneOfItsStyleChanges) {
    // 150 words in turn bold and plain: 150 runs, beyond any fixed table.
    std::vector<std::pair<std::string, TFontStyles>> pieces;
    std::string plain;
    for (int k = 0; k < 150; ++k) {
        pieces.emplace_back("да ", k % 2 ? kBold : kPlain);
        plain += "да ";
    }
    const PassRun run({Styled(pieces)}, PlainDocument({plain.c_str()}));
    EXPECT_EQ(run.Rx2.styleSets.size(), 150u);
    EXPECT_EQ(RunsOf(run.Line(0)).size(), 150u);
}

// ---- the styles where the copies differ: the words matched --------------------------------

// The plain copy of `lines` apart from the formatted one, as an office program's may be: a
// space at the end of each line. The output text and the words are the same, but no line is
// R1's text, so the carry-over matches the words.
StyledDocument SpaceAtLineEnds(StyledDocument lines) {
    for (StyledLine& line : lines)
        line = StyledLine::Plain(line.text + ' ', line.foreign);
    return lines;
}

TEST(CarryOver, ALineOfOneStyleGetsOneRunFromItsFirstCapturedWord) {
    // The source has a line after this one, so that rule 1 may skip the number.
    const PassRun run({Styled({{"1990 один два три", kBold}}), StyledLine::Plain("")},
                      SpaceAtLineEnds(PlainDocument({"1990 один два три"})));
    // The number lies in no run and stays as it was appended: plain.
    EXPECT_THAT(RunsOf(run.Line(0)), ElementsAre(Pair("1990 ", ""), Pair("один два три ", "b")));
    EXPECT_THAT(run.Rx2.styleSets, ElementsAre(Set{5, 13, kBold.Bits()}));
}

TEST(CarryOver, OnTheLastSourceLineAWordWithoutLettersIsNotSkipped) {
    // один meets "1990 ", is not captured, and два steps over один by rule 2.
    const PassRun run({Styled({{"1990 один два три", kBold}})},
                      SpaceAtLineEnds(PlainDocument({"1990 один два три"})));
    EXPECT_THAT(run.Rx2.styleSets, ElementsAre(Set{10, 8, kBold.Bits()}));
}

TEST(CarryOver, AMatchedWordTakesItsStyleOverItsTrailAndTheSpaceAfter) {
    const StyledDocument formatted = {
        Styled({{"один ", {fsItalic}}, {"два", {fsUnderline}}, {", три", {fsStrikeOut}}})};
    const PassRun run(formatted, SpaceAtLineEnds(PlainDocument({"один два, три"})));
    EXPECT_THAT(RunsOf(run.Line(0)),
                ElementsAre(Pair("один ", "i"), Pair("два, ", "u"), Pair("три ", "s")));
}

TEST(CarryOver, TheStyleComesFromTheSecondCharacterOfTheSourceWord) {
    // «Слово» is read at С; the one-letter word и at the space after it.
    const StyledDocument formatted = {
        Styled({{"«", kPlain}, {"Слово» ", kBold}, {"и", kBold}, {" да", kPlain}})};
    const PassRun run(formatted, SpaceAtLineEnds(PlainDocument({"«Слово» и да"})));
    EXPECT_THAT(RunsOf(run.Line(0)), ElementsAre(Pair("«Сло·во» ", "b"), Pair("и да ", "")));
    EXPECT_THAT(run.R1.reads, ElementsAre(1, 9, 11));
}

TEST(CarryOver, WithAnEmptySourceEveryLineIsSetPlain) {
    const PassRun run(StyledDocument{}, PlainDocument({"один", "", "два"}));
    EXPECT_TRUE(run.R1.reads.empty());
    EXPECT_THAT(run.Rx2.styleSets, ElementsAre(Set{0, 5, 0}, Set{7, 4, 0}));
}

TEST(CarryOver, ALineWithoutCaptureTakesTheStyleReadLast) {
    const PassRun run({Styled({{"один", kBold}}), Styled({{"123", kPlain}})},
                      SpaceAtLineEnds(PlainDocument({"один", "123"})));
    EXPECT_THAT(RunsOf(run.Line(1)), ElementsAre(Pair("123 ", "b")));
}

TEST(CarryOver, ATabInALineLoadedFirstJoinsTwoSourceWords) {
    // As line 0, "да<tab>год" is one source word: год is held, not captured, and stays in the
    // run of да. Loaded by a refill, the tab is a space and год is captured bold.
    const StyledLine tabbed = Styled({{"да\t", kPlain}, {"год", kBold}});
    const PassRun first({tabbed}, SpaceAtLineEnds(PlainDocument({"да\tгод"})));
    EXPECT_THAT(RunsOf(first.Line(0)), ElementsAre(Pair("да\tгод ", "")));

    const PassRun refilled({Styled({{"x", kPlain}}), tabbed},
                           SpaceAtLineEnds(PlainDocument({"x", "да\tгод"})));
    EXPECT_THAT(RunsOf(refilled.Line(1)), ElementsAre(Pair("да\t", ""), Pair("год ", "b")));
}

TEST(CarryOver, Rule1SkipsAWordWithoutLettersExceptOnTheLastLine) {
    const StyledLine dash = Styled({{"сло·во — ", kPlain}, {"дело", kBold}});
    const PassRun last({dash}, PlainDocument({"слово — дело"}));
    EXPECT_THAT(RunsOf(last.Line(0)), ElementsAre(Pair("сло·во — де·ло ", "")));

    const PassRun notLast({dash, StyledLine::Plain("")}, PlainDocument({"слово — дело"}));
    EXPECT_THAT(RunsOf(notLast.Line(0)), ElementsAre(Pair("сло·во — ", ""), Pair("де·ло ", "b")));
}

TEST(CarryOver, Rule2StepsOverASourceWordThatHoldsThePreviousCore) {
    const PassRun run({Styled({{"да да ", kPlain}, {"нет", kBold}, {" вот", kPlain}})},
                      PlainDocument({"да нет вот"}));
    // нет is read at column 6 (its second character at 7).
    EXPECT_EQ(run.R1.reads.at(1), 7);
    EXPECT_THAT(RunsOf(run.Line(0)),
                ElementsAre(Pair("да ", ""), Pair("нет ", "b"), Pair("вот ", "")));
}

TEST(CarryOver, Rule3HoldsTheCursorForACoreFoundInThePreviousSourceWord) {
    const StyledDocument document = {Styled({{"как\u00A0бы ", kBold}, {"сказать", kPlain}})};
    const PassRun run(document, SpaceAtLineEnds(document));
    // как at column 0, сказать at column 7; бы is not captured and stays in the run of как.
    EXPECT_THAT(run.R1.reads, ElementsAre(1, 8));
    EXPECT_THAT(RunsOf(run.Line(0)), ElementsAre(Pair("как\u00A0бы ", "b"), Pair("ска·зать ", "")));
}

TEST(CarryOver, EachLineIsStyledByItsOwnWayAsItsCopiesAgreeOrDiffer) {
    // Line 0 differs (a space at its end): matched, its bold word's run spans the space. Line 1
    // agrees: its own characters. Line 2 differs and captures nothing: the style read last,
    // from line 0's words, as the cursor walked line 1's too.
    const StyledDocument formatted = {Styled({{"да ", kPlain}, {"нет", kBold}}),
                                      Styled({{"сло", kItalic}, {"во", kPlain}}),
                                      Styled({{"42", kPlain}})};
    const PassRun run(formatted, PlainDocument({"да нет ", "слово", "42 "}));
    EXPECT_THAT(RunsOf(run.Line(0)), ElementsAre(Pair("да ", ""), Pair("нет ", "b")));
    EXPECT_THAT(RunsOf(run.Line(1)), ElementsAre(Pair("сло·", "i"), Pair("во ", "")));
    EXPECT_THAT(RunsOf(run.Line(2)), ElementsAre(Pair("42 ", "i")));
}

}  // namespace
}  // namespace softhyph

// ---- what the pass reports about its words ----------------------------------------------

namespace softhyph {
namespace {

TEST(WordReport, NeverCountsAWordOfOneLetterAsUnknown) {
    struct Case {
        const char* name;
        const char* core;  // Windows-1251 bytes, as the pass reports them
        bool found;
        std::int64_t unknown;
    };
    for (const Case& c : {
             Case{"AConjunction", "\xe8", false, 0},       // и
             Case{"APreposition", "\xe2", false, 0},       // в
             Case{"ACapital", "\xd1", false, 0},           // С
             Case{"TwoLetters", "\xe2\xee", false, 1},     // во
             Case{"AKnownWord", "\xec\xe8\xf0", true, 0},  // мир
         }) {
        SCOPED_TRACE(c.name);
        WordFigures figures;
        figures.Word(4, c.core, c.found);
        EXPECT_EQ(figures.words, 1);
        EXPECT_EQ(figures.unknown, c.unknown);
        EXPECT_EQ(figures.unknownWords.size(), static_cast<std::size_t>(c.unknown));
    }
}

TEST(WordReport, CountsTheWordsAndPlacesTheUnknownOnes) {
    // Шекспир and Лондон are not in the list; да, мир and два are, without a break; 42 and "ok"
    // have no core. The third line starts at 29 (27 characters and a break on the first, then
    // the empty line's break), and Лондон, after its bracket, at 30. The tabs stay one
    // character each in the output.
    StyledDocument plain;
    for (const char* line : {"Абажур да Шекспир, 42 ok.", "", "(Лондон)\tкнигами, два\tмир"})
        plain.push_back(StyledLine::Plain(Cp(line)));
    MemoryFormattedSource R1(plain);
    MemoryPlainSource R2(plain);
    RecordingOutput Rx2;
    WordFigures figures;
    Button5Click(Words(), R1, R2, Rx2, &figures);
    EXPECT_EQ(figures.words, 7);
    EXPECT_EQ(figures.hyphenated, 2);
    EXPECT_EQ(figures.unknown, 2);
    EXPECT_THAT(figures.unknownWords,
                ElementsAre(WordFigures::Span{11, 7}, WordFigures::Span{30, 6}));
    // Every word, read back from the output at the place reported.
    struct Recorder final : WordObserver {
        void Word(std::int64_t position, std::string_view core, bool) override {
            words.emplace_back(position, std::string(core));
        }
        std::vector<std::pair<std::int64_t, std::string>> words;
    } recorder;
    Button5Click(Words(), R1, R2, Rx2, &recorder);
    std::string text;
    for (const StyledLine& line : Rx2.editor.Document())
        text += line.text + '\n';
    ASSERT_EQ(recorder.words.size(), 7u);
    for (const auto& [position, core] : recorder.words)
        EXPECT_EQ(text.substr(static_cast<std::size_t>(position), core.size()), core) << position;
    EXPECT_THAT(TextOf(Rx2.editor),
                ElementsAre("Аба·жур да Шекспир, 42 ok. ", "", "(Лондон)\tкни·га·ми, два\tмир "));

    // The same output without an observer.
    RecordingOutput alone;
    MemoryFormattedSource R1again(plain);
    MemoryPlainSource R2again(plain);
    Button5Click(Words(), R1again, R2again, alone);
    EXPECT_EQ(TextOf(alone.editor), TextOf(Rx2.editor));
}

}  // namespace
}  // namespace softhyph
