/*
 * Holds every output editor to one contract by running the same typed tests on the in-memory
 * editor, the Qt editor and the Qt editor hidden from the start. A test appends lines, selects by
 * start and then length, sets a style, and compares the result as readable strings made by
 * Described. Positions count characters, whatever their size in UTF-16, and each line adds one
 * more for its break, the last line too. The tests after the contract look at the Qt editor alone:
 * its view, the hand-over of document and selection when it is hidden or shown, slices, soft
 * hyphen removal and speed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/TextCodec.h"
#include "dictionary/Dictionary.h"
#include "editors/MemoryEditors.h"
#include "editors/Slice.h"
#include "editors/qt/QtOutputEditor.h"
#include "pass/HyphenationPass.h"
#include "tests/support/Documents.h"
#include "tests/support/VisibleText.h"

namespace softhyph {
namespace {

using support::Cp;
using support::Styled;
using support::WordListText;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Range = std::pair<std::int64_t, std::int64_t>;  // selection start, length

constexpr TFontStyles kBold{fsBold};
constexpr TFontStyles kItalic{fsItalic};

// A document as readable lines that compare whole: the text with its foreign characters in place
// and soft hyphens shown as ·, then one hex digit of style bits (b 1, i 2, u 4, s 8) per
// character, then the break's.
std::vector<std::string> Described(const StyledDocument& document) {
    // The four style bits add up to at most 15, so one hex digit holds any set: bold with
    // underline is 1 + 4 = 5.
    static constexpr char kDigits[] = "0123456789abcdef";
    std::vector<std::string> lines;
    for (const StyledLine& line : document) {
        std::string shown = DecodeCp1251(line.text, line.foreign);
        // Both the soft hyphen and the middle dot take two bytes in UTF-8, so the replacement
        // keeps the length. Each round removes one match, and the loop ends when none is left.
        for (std::size_t at = shown.find("\u00AD"); at != std::string::npos;
             at = shown.find("\u00AD"))
            shown.replace(at, 2, "\u00B7");
        shown += '|';
        // One digit per character of the one-byte text, so a foreign character such as an emoji
        // gets a single digit although it takes four bytes in the shown text.
        for (const TFontStyles style : line.styles)
            shown += kDigits[style.Bits()];
        shown += '|';
        shown += kDigits[line.breakStyle.Bits()];
        lines.push_back(std::move(shown));
    }
    return lines;
}

// Each implementation with what the contract reads back: its text with styles, its selection.
struct MemoryEditor {
    // The adapters exist because the editors name their read-back calls differently; the fixture
    // needs one spelling for all of them.
    StyledDocument Snapshot() const { return editor.Document(); }
    Range Selection() const { return {editor.SelStart(), editor.SelLength()}; }
    MemoryOutputEditor editor;
};

struct QtEditor {
    StyledDocument Snapshot() const { return editor.Snapshot(); }
    Range Selection() const { return {editor.Selection().start, editor.Selection().length}; }
    QtOutputEditor editor;
};

// Hidden from the start, as in a pass: the document is away from the view throughout.
struct HiddenQtEditor : QtEditor {
    // Runs after the base has built its editor in the visible state, so the document is moved away
    // from the view before the first line is appended.
    HiddenQtEditor() { editor.SetVisible(false); }
};

// Owns one editor per test and drives it through the adapter. The base class depends on the
// template parameter, which is why the tests reach these members through this->.
template <typename Adapter>
class OutputEditorContract : public ::testing::Test {
  protected:
    void Append(std::initializer_list<const char*> lines) {
        for (const char* line : lines) {
            const Cp1251Text encoded = EncodeCp1251(line);
            editor_->editor.AppendLine(encoded.bytes, encoded.foreign);
        }
    }
    void Style(std::int64_t start, std::int64_t length, TFontStyles styles) {
        // The order matters: setting the start empties the selection, so a length set before it
        // would be lost.
        editor_->editor.SetSelStart(start);
        editor_->editor.SetSelLength(length);
        editor_->editor.SetSelectionStyle(styles);
    }
    std::vector<std::string> Lines() const { return Described(editor_->Snapshot()); }
    // Returns the common interface, so the tests call each implementation as a pass does.
    OutputEditor& Editor() { return editor_->editor; }
    Range Selection() const { return editor_->Selection(); }
    std::int64_t TextLength() const { return editor_->editor.TextLength(); }
    // A fresh editor, for each row of a table.
    void Reset() { editor_ = std::make_unique<Adapter>(); }

  private:
    std::unique_ptr<Adapter> editor_ = std::make_unique<Adapter>();
};

// Gives each instantiation a readable suffix in place of its number.
struct AdapterNames {
    template <typename T>
    static std::string GetName(int) {
        // The types are compared exactly, so HiddenQtEditor is not taken for the QtEditor it
        // derives from. It falls through to the last name, as would any type added without a
        // branch of its own.
        if constexpr (std::is_same_v<T, MemoryEditor>)
            return "Memory";
        if constexpr (std::is_same_v<T, QtEditor>)
            return "Qt";
        return "QtHidden";
    }
};

using Implementations = ::testing::Types<MemoryEditor, QtEditor, HiddenQtEditor>;
TYPED_TEST_SUITE(OutputEditorContract, Implementations, AdapterNames);

TYPED_TEST(OutputEditorContract, ClearRemovesTheTextAndTheSelection) {
    this->Append({"abc", "de"});
    this->Style(1, 2, kBold);
    this->Editor().SetSelStart(2);
    this->Editor().SetSelLength(3);
    this->Editor().Clear();
    EXPECT_TRUE(this->Lines().empty());
    EXPECT_EQ(this->TextLength(), 0);
    EXPECT_EQ(this->Selection(), Range(0, 0));
    // What comes after starts at 0, plain.
    this->Append({"x"});
    // The new text is one character and its break, two positions, so a start of 5 is pulled back
    // to 2. A length left over from before the clearing would show here.
    this->Editor().SetSelStart(5);
    EXPECT_EQ(this->Selection(), Range(2, 0));
    EXPECT_THAT(this->Lines(), ElementsAre("x|0|0"));
}

TYPED_TEST(OutputEditorContract, EachLineTakesItsLengthAndOneBreak) {
    // "abc 12 " at 0, its break 7, the empty line's break 8, "x " at 9, the last break 11.
    struct Row {
        std::int64_t position;
        std::vector<std::string> lines;
    };
    // Positions 7, 8 and 11 are breaks. Styling them changes neither the text beside them nor the
    // break's own digit.
    const std::vector<Row> rows = {
        {0, {"abc 12 |1000000|0", "||0", "x |00|0"}},
        {6, {"abc 12 |0000001|0", "||0", "x |00|0"}},
        {7, {"abc 12 |0000000|0", "||0", "x |00|0"}},
        {8, {"abc 12 |0000000|0", "||0", "x |00|0"}},
        {9, {"abc 12 |0000000|0", "||0", "x |10|0"}},
        {10, {"abc 12 |0000000|0", "||0", "x |01|0"}},
        {11, {"abc 12 |0000000|0", "||0", "x |00|0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.position);
        // Each row needs an unstyled editor, or the bold of the previous row would still be there.
        this->Reset();
        this->Append({"abc 12 ", "", "x "});
        EXPECT_EQ(this->TextLength(), 12);
        this->Style(row.position, 1, kBold);
        EXPECT_EQ(this->Lines(), row.lines);
    }
}

TYPED_TEST(OutputEditorContract, SelectionIsClampedToTheText) {
    struct Row {
        std::int64_t start;
        std::int64_t length;
        Range selection;
    };
    // The start is clamped to 0 to 12 first, and the length then to what is left. So -5 with
    // length 3 gives 0 and 3, not a shortened selection, and 3 with length 10 gives 9. Position
    // 12, just after the last break, is a valid start, and a negative length counts as zero.
    for (const Row& row : {
             Row{-5, 0, {0, 0}},
             Row{-5, 3, {0, 3}},
             Row{0, 12, {0, 12}},
             Row{12, 0, {12, 0}},
             Row{13, 0, {12, 0}},
             Row{1000, 5, {12, 0}},
             Row{3, -1, {3, 0}},
             Row{3, 9, {3, 9}},
             Row{3, 10, {3, 9}},
             Row{3, 1000, {3, 9}},
         }) {
        SCOPED_TRACE(::testing::Message() << row.start << ", " << row.length);
        this->Reset();
        this->Append({"abc 12 ", "", "x "});
        this->Editor().SetSelStart(row.start);
        this->Editor().SetSelLength(row.length);
        EXPECT_EQ(this->Selection(), row.selection);
    }
}

TYPED_TEST(OutputEditorContract, SettingTheStartEmptiesTheSelection) {
    this->Append({"abc 12 "});
    this->Editor().SetSelStart(2);
    this->Editor().SetSelLength(3);
    this->Editor().SetSelStart(5);
    EXPECT_EQ(this->Selection(), Range(5, 0));
}

TYPED_TEST(OutputEditorContract, ASelectionStaysWhereItWasSetAsLinesComeAfterIt) {
    this->Append({"ab"});
    // Position 3 is the end of the text, exactly where the next line is inserted. A QTextCursor
    // standing there moves along with inserted text by default, but the selection must stay at 3.
    this->Editor().SetSelStart(3);
    this->Append({"cd"});
    EXPECT_EQ(this->Selection(), Range(3, 0));
    // Now covers c and d at 3 and 4. Appending the third line must not stretch it.
    this->Editor().SetSelLength(2);
    this->Append({"ef"});
    EXPECT_EQ(this->Selection(), Range(3, 2));
    this->Editor().SetSelectionStyle(kBold);
    EXPECT_THAT(this->Lines(), ElementsAre("ab|00|0", "cd|11|0", "ef|00|0"));
}

TYPED_TEST(OutputEditorContract, AnEmptyEditorHasOnlyPositionZero) {
    this->Editor().SetSelStart(3);
    this->Editor().SetSelLength(2);
    EXPECT_EQ(this->Selection(), Range(0, 0));
    // Styling in an empty editor must not bring a line into being.
    this->Editor().SetSelectionStyle(kBold);
    EXPECT_TRUE(this->Lines().empty());
}

TYPED_TEST(OutputEditorContract, AClampedSelectionStylesEveryCharacterAndNoBreak) {
    this->Append({"ab", "", "c"});
    // The text has six positions, so the selection becomes 0 to 6 and takes in the three breaks,
    // whose digits stay 0.
    this->Style(-3, 1000, TFontStyles{fsStrikeOut});
    EXPECT_THAT(this->Lines(), ElementsAre("ab|88|0", "||0", "c|8|0"));
}

TYPED_TEST(OutputEditorContract, BoldThenItalicLeavesItalicOnly) {
    this->Append({"abc"});
    this->Style(0, 3, kBold);
    // Setting a style replaces the whole set on each character instead of adding to it.
    this->Style(0, 3, kItalic);
    EXPECT_THAT(this->Lines(), ElementsAre("abc|222|0"));
}

TYPED_TEST(OutputEditorContract, SetsExactlyTheGivenSetInEveryCombination) {
    static constexpr char kDigits[] = "0123456789abcdef";
    // Sixteen values cover every subset of the four styles.
    for (std::uint8_t bits = 0; bits < 16; ++bits) {
        SCOPED_TRACE(static_cast<int>(bits));
        this->Reset();
        this->Append({"один два"});
        // Over all four set first, and over plain: every style is both added and taken away.
        this->Style(0, 4, TFontStyles::FromBits(0x0F));
        // Characters 1 to 3 had all four styles and must lose those not in the set, while 4 and 5
        // were plain and must gain those in it. For bits 5 the digits read f5555500.
        this->Style(1, 5, TFontStyles::FromBits(bits));
        const std::string set(5, kDigits[bits]);
        EXPECT_THAT(this->Lines(), ElementsAre("один два|f" + set + "00|0"));
    }
}

TYPED_TEST(OutputEditorContract, ASelectionOverLineBreaksStylesNoBreak) {
    // а 0, б 1, break 2, the empty line's break 3, в 4, г 5, break 6.
    this->Append({"аб", "", "вг"});
    // Positions 1 to 4 take in the last letter of the first line, two breaks and the first letter
    // of the third line.
    this->Style(1, 4, TFontStyles{fsBold, fsUnderline});
    EXPECT_THAT(this->Lines(), ElementsAre("аб|05|0", "||0", "вг|50|0"));
    this->Style(0, 7, kItalic);
    EXPECT_THAT(this->Lines(), ElementsAre("аб|22|0", "||0", "вг|22|0"));
}

TYPED_TEST(OutputEditorContract, ForeignCharactersTakeOnePositionEach) {
    // a 0, 😀 1, é 2, 😀 3, b 4, break 5; x 6, 😀 7, break 8.
    this->Append({"a😀é😀b", "x😀"});
    EXPECT_EQ(this->TextLength(), 9);
    // Position 3 is the second emoji, which in a Qt document begins at UTF-16 unit 4 because the
    // first one takes two units. The Qt editor has to convert between the two counts.
    this->Style(3, 2, kBold);
    this->Style(7, 1, kItalic);
    EXPECT_THAT(this->Lines(), ElementsAre("a😀é😀b|00011|0", "x😀|02|0"));
    this->Editor().SetSelStart(4);
    // Nine positions less a start of 4 leave 5, so the length is cut to that.
    this->Editor().SetSelLength(10);
    EXPECT_EQ(this->Selection(), Range(4, 5));
    this->Editor().SetSelStart(8);
    EXPECT_EQ(this->Selection(), Range(8, 0));
}

// Qt would end a block at the carriage return and the paragraph separator, and it uses U+FDD0 to
// mark the start of a frame. The editor has to keep all three from acting that way and still give
// back the original characters.
TYPED_TEST(OutputEditorContract, LineAndParagraphSeparatorsStayInTheirLine) {
    // A carriage return, a paragraph separator and a frame mark, each one position.
    this->Append({"a\rb\u2029c\uFDD0", "z"});
    EXPECT_EQ(this->TextLength(), 9);
    // Position 1 is the carriage return, 5 the frame mark and 7 the z of the next line, so a
    // character that wrongly split its line or took two positions would shift the digits.
    this->Style(1, 1, kItalic);
    this->Style(5, 1, kBold);
    this->Style(7, 1, kBold);
    EXPECT_THAT(this->Lines(), ElementsAre("a\rb\u2029c\uFDD0|020001|0", "z|1|0"));
}

// A line separator makes Qt start a new visual line inside a block. It must not be read back as
// the end of an appended line, even where it is the line's whole text.
TYPED_TEST(OutputEditorContract, ALineSeparatorStaysInItsLine) {
    this->Append({"a\u2028b", "\u2028", "c"});
    EXPECT_EQ(this->TextLength(), 8);
    this->Style(0, 8, kBold);
    EXPECT_THAT(this->Lines(), ElementsAre("a\u2028b|111|0", "\u2028|1|0", "c|1|0"));
}

// Far more lines than the view puts in one block, short, long and empty, with runs of styles
// that reach over breaks, read back as the in-memory editor holds them.
TYPED_TEST(OutputEditorContract, ManyLinesReadBackAsAppended) {
    // The in-memory editor receives the same calls and serves as the expected result, since a
    // table written by hand would be too long.
    MemoryOutputEditor reference;
    std::int64_t length = 0;
    for (int i = 0; i < 300; ++i) {
        const std::string text =
            i % 7 == 3 ? "" : std::string(static_cast<std::size_t>(i * 37 % 500), 'x');
        // The cast gives both pointers one type, which the braced list needs for its deduction.
        for (OutputEditor* editor : {&this->Editor(), static_cast<OutputEditor*>(&reference)})
            editor->AppendLine(text, {});
        length += static_cast<std::int64_t>(text.size()) + 1;
    }
    // The step of 97 is odd, so the starts modulo 16 go through all sixteen style sets. Every
    // third start is a multiple of 3 and styles up to 600 positions. The longest line takes 500
    // with its break, so such a run crosses at least one break and is partly restyled by the runs
    // after it.
    for (std::int64_t start = 1; start < length; start += 97) {
        for (OutputEditor* editor : {&this->Editor(), static_cast<OutputEditor*>(&reference)}) {
            editor->SetSelStart(start);
            editor->SetSelLength(start % 3 == 0 ? 600 : 5);
            editor->SetSelectionStyle(TFontStyles::FromBits(static_cast<std::uint8_t>(start % 16)));
        }
    }
    EXPECT_EQ(this->TextLength(), length);
    EXPECT_EQ(this->Lines(), Described(reference.Document()));
}

TYPED_TEST(OutputEditorContract, ThePassGivesWhatTheMemoryEditorGets) {
    // Being static in a typed test, the dictionary is built once for each adapter type.
    static const Dictionary dictionary(WordListText({
        "А",
        "аба·жур",
        "К",
        "кни·га·ми",
        "П",
        "при·вет",
        "С",
        "сло·во",
        "",
    }));
    StyledDocument document = {
        Styled({{"Абажур ", kBold}, {"и книгами", kItalic}, {", привет.", {fsUnderline}}}),
        StyledLine::Plain(""),
        Styled({{"слово\tслово", {fsStrikeOut, fsBold}}}),
    };
    // Foreign characters next to words and between them shift positions between Qt's count and the
    // text's, while hyphens are being inserted as well.
    const Cp1251Text foreign = EncodeCp1251("😀 книгами ☺ привет 😀слово");
    document.push_back(StyledLine::Plain(foreign.bytes, foreign.foreign, kItalic));

    MemoryFormattedSource referenceR1(document);
    PlainView referenceR2(document);
    MemoryOutputEditor reference;
    Button5Click(dictionary, referenceR1, referenceR2, reference);
    const std::vector<std::string> expected = Described(reference.Document());
    // Makes sure the reference was really hyphenated; otherwise two editors with untouched text
    // would agree and prove nothing.
    ASSERT_THAT(expected.at(0), HasSubstr("Аба·жур"));

    // Twice: the second pass starts over in an editor that already holds a document.
    for (int pass = 0; pass < 2; ++pass) {
        // The sources are built anew for each pass, so what the output editor still holds is the
        // one thing carried over from the first.
        MemoryFormattedSource R1(document);
        PlainView R2(document);
        Button5Click(dictionary, R1, R2, this->Editor());
        EXPECT_EQ(this->Lines(), expected) << "pass " << pass;
        // For the adapter that starts hidden this shows that the pass itself makes the editor
        // visible at its end.
        EXPECT_TRUE(this->Editor().Visible());
    }
}

TYPED_TEST(OutputEditorContract, FlagsReadBackAsSet) {
    // The hidden adapter is hidden already, so hiding twice must do no harm.
    this->Editor().SetVisible(false);
    EXPECT_FALSE(this->Editor().Visible());
    this->Editor().SetVisible(true);
    EXPECT_TRUE(this->Editor().Visible());
    this->Editor().SetReadOnly(true);
    EXPECT_TRUE(this->Editor().ReadOnly());
    this->Editor().SetReadOnly(false);
    EXPECT_FALSE(this->Editor().ReadOnly());
    this->Editor().SetReadOnly(true);
    EXPECT_TRUE(this->Editor().ReadOnly());
}

TYPED_TEST(OutputEditorContract, ReadOnlyDoesNotStopTheProgram) {
    // Read-only binds the user at the keyboard; appending and styling through the interface go on
    // working.
    this->Editor().SetReadOnly(true);
    this->Append({"ab"});
    this->Style(1, 1, kBold);
    EXPECT_THAT(this->Lines(), ElementsAre("ab|01|0"));
}

// ---- the Qt view ----------------------------------------------------------------------------

void AppendText(QtOutputEditor& editor, const char* text) {
    const Cp1251Text encoded = EncodeCp1251(text);
    editor.AppendLine(encoded.bytes, encoded.foreign);
}

// The flags of a read-only view: text can be selected with mouse or keyboard, but the editable
// flag is absent.
constexpr auto kSelectable = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;

TEST(QtOutputEditor, StartsVisibleAndReadOnlyYetSelectable) {
    QtOutputEditor editor;
    EXPECT_TRUE(editor.Visible());
    EXPECT_TRUE(editor.ReadOnly());
    EXPECT_EQ(editor.View()->textInteractionFlags(), kSelectable);
    EXPECT_EQ(editor.View()->document(), editor.Document());
}

TEST(QtOutputEditor, ReadOnlyKeepsSelectionByKeyboardAndStopsTyping) {
    QtOutputEditor editor;
    AppendText(editor, "abcd");
    editor.SetReadOnly(false);
    EXPECT_TRUE(editor.View()->textInteractionFlags() & Qt::TextEditable);
    editor.SetReadOnly(true);
    // QPlainTextEdit's own read-only mode leaves selection by mouse alone, so the keyboard flag
    // has to be set in addition.
    EXPECT_EQ(editor.View()->textInteractionFlags(), kSelectable);

    editor.SetSelStart(1);
    // Starting from the cursor that SetSelStart placed at 1, two steps with Shift select the
    // characters 1 and 2. The editor must then report the view's selection, not the empty one it
    // set.
    QTest::keyClick(editor.View(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(editor.View(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(editor.Selection(), (QtOutputEditor::Range{1, 2}));
    QTest::keyClicks(editor.View(), "zz");
    EXPECT_THAT(Described(editor.Snapshot()), ElementsAre("abcd|0000|0"));
}

TEST(QtOutputEditor, SetsUpTheViewForOutput) {
    QPlainTextEdit given;
    QPalette before = given.palette();
    // The active and inactive colours start out different, so the equality checked at the end can
    // come just from the editor's constructor.
    before.setColor(QPalette::Active, QPalette::Highlight, Qt::darkBlue);
    before.setColor(QPalette::Inactive, QPalette::Highlight, Qt::lightGray);
    before.setColor(QPalette::Active, QPalette::HighlightedText, Qt::white);
    before.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    given.setPalette(before);

    const QtOutputEditor editor(&given);
    const QPlainTextEdit& view = *editor.View();
    EXPECT_EQ(view.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // It lays out the blocks in sight, never the whole document at once.
    EXPECT_NE(qobject_cast<QPlainTextDocumentLayout*>(editor.Document()->documentLayout()),
              nullptr);
    // The selection looks the same when the view loses the focus.
    EXPECT_EQ(view.palette().color(QPalette::Inactive, QPalette::Highlight), QColor(Qt::darkBlue));
    EXPECT_EQ(view.palette().color(QPalette::Inactive, QPalette::HighlightedText),
              QColor(Qt::white));
}

TEST(QtOutputEditor, KeepsTheViewOnAGivenWidget) {
    QPlainTextEdit view;
    {
        // The inner scope destroys the editor before the view, which must keep both itself and its
        // document. The closing break of the last line is part of the text, hence the final line
        // feed in the comparison.
        QtOutputEditor editor(&view);
        EXPECT_EQ(editor.View(), &view);
        AppendText(editor, "ab");
    }
    // The view outlives the editor, with the text it was shown.
    EXPECT_EQ(view.toPlainText(), "ab\n");
}

TEST(QtOutputEditor, StylingLeavesSizeFamilyAndColourAsTheyWere) {
    QtOutputEditor editor;
    AppendText(editor, "abcdef");
    // Formats the document directly, without the editor, to give it attributes that TFontStyles
    // does not describe. The text is ASCII, so Qt's positions equal the editor's here.
    QTextCursor cursor(editor.Document());
    cursor.setPosition(0);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    QTextCharFormat other;
    other.setFontPointSize(20);
    other.setFontFamilies({"Serif"});
    other.setForeground(Qt::red);
    cursor.mergeCharFormat(other);

    editor.SetSelStart(1);
    editor.SetSelLength(3);
    editor.SetSelectionStyle(TFontStyles{fsBold, fsUnderline});
    editor.SetSelStart(2);
    editor.SetSelLength(1);
    // Takes the styles off c again, between b and d, which leaves five runs: a, b, c, d and ef.
    editor.SetSelectionStyle({});

    std::vector<std::pair<QString, int>> weights;
    // The line's own characters; its break comes after them.
    for (auto it = editor.Document()->begin().begin(); !it.atEnd() && it.fragment().position() < 6;
         ++it) {
        // A fragment is a run of characters with equal format, so the list of weights also shows
        // where the runs are split.
        const QTextCharFormat format = it.fragment().charFormat();
        SCOPED_TRACE(it.fragment().text().toStdString());
        EXPECT_EQ(format.fontPointSize(), 20);
        EXPECT_EQ(format.fontFamilies().toStringList(), QStringList{"Serif"});
        EXPECT_EQ(format.foreground().color(), QColor(Qt::red));
        weights.emplace_back(it.fragment().text(), format.fontWeight());
    }
    EXPECT_THAT(weights, ElementsAre(std::pair<QString, int>{"a", QFont::Normal},
                                     std::pair<QString, int>{"b", QFont::Bold},
                                     std::pair<QString, int>{"c", QFont::Normal},
                                     std::pair<QString, int>{"d", QFont::Bold},
                                     std::pair<QString, int>{"ef", QFont::Normal}));
}

TEST(QtOutputEditor, HiddenTheDocumentStaysAwayFromTheViewAndUnlaidOut) {
    QtOutputEditor editor;
    AppendText(editor, "before");
    editor.SetVisible(false);
    // While hidden, the view is given another document to show, so changes to the real one cause
    // it no work.
    QTextDocument* const shownWhileHidden = editor.View()->document();
    EXPECT_NE(shownWhileHidden, editor.Document());
    EXPECT_TRUE(editor.View()->isHidden());

    editor.Clear();
    for (int i = 0; i < 100; ++i)
        AppendText(editor, "строка 😀 текста");
    editor.SetSelStart(3);
    editor.SetSelLength(40);
    // Each line takes 16 positions with its break, so positions 3 to 42 reach from the first line
    // into the third.
    editor.SetSelectionStyle(kBold);
    EXPECT_EQ(editor.View()->document(), shownWhileHidden);
    EXPECT_TRUE(shownWhileHidden->isEmpty());
    // Looks among the document's children because asking for documentLayout() would create a
    // layout if there were none, and so spoil what is being checked.
    EXPECT_TRUE(editor.Document()->findChildren<QAbstractTextDocumentLayout*>().isEmpty());

    editor.SetVisible(true);
    EXPECT_EQ(editor.View()->document(), editor.Document());
    EXPECT_FALSE(editor.View()->isHidden());
    // The text appended before hiding was cleared, and the empty block after the last break is not
    // counted as a line.
    EXPECT_EQ(editor.Snapshot().size(), 100u);
    // Tens of thousands of format changes would otherwise each leave an undo step.
    EXPECT_FALSE(editor.Document()->isUndoRedoEnabled());
    EXPECT_EQ(editor.Selection(), (QtOutputEditor::Range{3, 40}));
}

TEST(QtOutputEditor, ReportsTheSelectionTheUserMadeInTextPositions) {
    QtOutputEditor editor;
    AppendText(editor, "😀ab😀c");
    // In UTF-16 units: 😀 0-1, a 2, b 3, 😀 4-5, c 6.
    QTextCursor cursor(editor.Document());
    cursor.setPosition(2);
    // Units 2 to 6 are a, b and the second emoji. In text positions that is a start of 1, since
    // the first emoji is one character, and a length of 3.
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    editor.View()->setTextCursor(cursor);
    EXPECT_EQ(editor.Selection(), (QtOutputEditor::Range{1, 3}));
    // Hiding takes the document from the view and showing gives it back; the user's selection has
    // to survive both.
    editor.SetVisible(false);
    editor.SetVisible(true);
    EXPECT_EQ(editor.Selection(), (QtOutputEditor::Range{1, 3}));
}

// What a copy of the selection takes, read from the lines it touches alone, is the slice of the
// whole text: across characters beyond U+FFFF, stand-ins, soft hyphens shown as dots or not, a
// last line typed after the last break, and ranges that reach past the end.
TEST(QtOutputEditor, ASliceReadsAsTheSliceOfTheWholeText) {
    for (const bool marks : {false, true}) {
        SCOPED_TRACE(marks ? "soft hyphens shown" : "soft hyphens hidden");
        QtOutputEditor editor;
        editor.ShowMarks(marks);
        const Cp1251Text first = EncodeCp1251("😀аба\u00ADжур");
        editor.AppendLine(first.bytes, first.foreign);
        AppendText(editor, "");
        const Cp1251Text third = EncodeCp1251("a\u2029b😀");
        editor.AppendLine(third.bytes, third.foreign);
        // Ends the bold just before the soft hyphen, so that the style changes inside a word next
        // to a mark.
        editor.SetSelStart(0);
        editor.SetSelLength(4);
        editor.SetSelectionStyle(kBold);
        editor.SetReadOnly(false);
        QTextCursor end(editor.Document());
        end.movePosition(QTextCursor::End);
        end.insertText("кни\u00ADга");  // typed by the user after the last break
        // Taken after the typing, so the unbroken last line is in the reference too.
        const StyledDocument whole = editor.Snapshot();
        const std::int64_t length = editor.TextLength();
        // Goes through every start up to one past the end, and for each every length that reaches
        // at most two past it, so empty and overlong ranges are compared as well.
        for (std::int64_t start = 0; start <= length + 1; ++start) {
            for (std::int64_t count = 0; start + count <= length + 2; ++count) {
                EXPECT_EQ(Described(editor.SliceOf({start, count})),
                          Described(Slice(whole, start, count)))
                    << start << "+" << count;
            }
        }
    }
}

// The slice handed over in runs of blocks is the slice whole, wherever the range begins and ends
// beside the runs' edges: a range that ends at a run's last break opens the next run's first line.
TEST(QtOutputEditor, ASliceInRunsJoinsToTheSliceWhole) {
    QtOutputEditor editor;
    for (int i = 0; i < 100; ++i) {
        // Mixes empty lines, emoji, soft hyphens and paragraph separators, so that the edges of
        // blocks fall beside different kinds of line.
        if (i % 9 == 4)
            AppendText(editor, "");
        else
            AppendText(editor, i % 5 == 0 ? "😀аба\u00ADжур" : "кни\u00ADга\u2029");
    }
    editor.SetSelStart(10);
    editor.SetSelLength(300);
    editor.SetSelectionStyle(kBold);
    const std::int64_t length = editor.TextLength();
    // Without several blocks there would be no edges between runs, and the comparisons below would
    // hold trivially.
    ASSERT_GT(editor.Document()->blockCount(), 3);
    for (const int blocksPerRun : {1, 2}) {
        for (std::int64_t start = 0; start <= length + 1; start += 3) {
            // The last two lengths reach the end of the text and one past it. For the largest
            // starts they come to zero or below, so ranges that hold nothing are tried too.
            for (std::int64_t count : {std::int64_t{1}, std::int64_t{7}, std::int64_t{300},
                                       length - start, length - start + 1}) {
                StyledDocument joined;
                editor.SliceInRuns(
                    {start, count},
                    [&](StyledDocument&& run) {
                        // A run handed over has at least one line; the callback must not be called
                        // with nothing.
                        EXPECT_FALSE(run.empty());
                        // The runs are joined by plain appending, so no line may be divided
                        // between two of them.
                        joined.insert(joined.end(), run.begin(), run.end());
                    },
                    blocksPerRun);
                EXPECT_EQ(Described(joined), Described(editor.SliceOf({start, count})))
                    << start << "+" << count << ", " << blocksPerRun << " block(s) a run";
            }
        }
    }
    // Each single position, the breaks at the runs' edges among them.
    for (std::int64_t start = 0; start < length; ++start) {
        StyledDocument joined;
        editor.SliceInRuns(
            {start, 1},
            [&](StyledDocument&& run) { joined.insert(joined.end(), run.begin(), run.end()); }, 1);
        EXPECT_EQ(Described(joined), Described(editor.SliceOf({start, 1}))) << start;
    }
}

// Soft hyphens taken out of the view: the text and styles are the snapshot's without them, its
// positions counted afresh across characters beyond U+FFFF and stand-ins, the dots shown or not.
TEST(QtOutputEditor, TakesTheSoftHyphensOutAndCountsTheRestAfresh) {
    for (const bool marks : {false, true}) {
        SCOPED_TRACE(marks ? "soft hyphens shown" : "soft hyphens hidden");
        QtOutputEditor editor;
        editor.ShowMarks(marks);
        const Cp1251Text first = EncodeCp1251("😀аба\u00ADжур·\uFFFD");
        editor.AppendLine(first.bytes, first.foreign);
        const Cp1251Text second = EncodeCp1251("кни\u00ADга\u00ADми 😀");
        editor.AppendLine(second.bytes, second.foreign);
        editor.SetSelStart(1);
        // Positions 1 to 4 are the three letters after the emoji and the soft hyphen, so a styled
        // mark is removed along with its style and three bold letters remain.
        editor.SetSelLength(4);
        editor.SetSelectionStyle(kBold);
        StyledDocument expected = editor.Snapshot();
        // Builds the expected lines by dropping each soft hyphen's byte together with its style.
        // The foreign lists stay as they are, because the soft hyphen is a character of
        // Windows-1251 itself.
        for (StyledLine& line : expected) {
            std::string text;
            std::vector<TFontStyles> styles;
            for (std::size_t i = 0; i < line.text.size(); ++i) {
                if (line.text[i] == '\xAD')
                    continue;
                text += line.text[i];
                if (i < line.styles.size())
                    styles.push_back(line.styles[i]);
            }
            line.text = text;
            line.styles = styles;
        }
        // The return value counts the marks removed, one in the first line and two in the second.
        EXPECT_EQ(editor.RemoveSoftHyphens(), 3);
        EXPECT_EQ(Described(editor.Snapshot()), Described(expected));
        // Each line now has nine characters and a break. Before the removal the lines took 11 and
        // 12 positions, 23 in all.
        EXPECT_EQ(editor.TextLength(), 20);
        // With nothing left to remove the call returns zero and leaves the text unchanged.
        EXPECT_EQ(editor.RemoveSoftHyphens(), 0);
        EXPECT_EQ(Described(editor.Snapshot()), Described(expected));
    }
}

TEST(QtOutputEditor, HandsTheViewTheSelectionSetWhileShown) {
    QtOutputEditor editor;
    AppendText(editor, "😀ab😀c");
    editor.SetSelStart(3);
    editor.SetSelLength(2);
    // Position 3 is the second emoji. Before it come two units for the first emoji and one each
    // for a and b, which gives 4; the emoji and the c add three more.
    EXPECT_EQ(editor.View()->textCursor().selectionStart(), 4);
    EXPECT_EQ(editor.View()->textCursor().selectionEnd(), 7);
}

TEST(QtOutputEditor, OpensAtTheTopAfterAPassAndKeepsItsSelection) {
    QtOutputEditor editor;
    editor.SetVisible(false);
    AppendText(editor, "один");
    AppendText(editor, "два");
    editor.SetSelStart(5);
    editor.SetSelLength(2);
    editor.SetVisible(true);
    // The view opens with its cursor at the top, while the editor remembers the range set when
    // hidden. The two differ on purpose until the user moves the cursor.
    EXPECT_EQ(editor.View()->textCursor().position(), 0);
    EXPECT_EQ(editor.Selection(), (QtOutputEditor::Range{5, 2}));
    // The style goes to the remembered range at 5, the first two letters of the second line, not
    // to the view's cursor at 0.
    editor.SetSelectionStyle(kBold);
    EXPECT_THAT(Described(editor.Snapshot()), ElementsAre("один|0000|0", "два|110|0"));
    // Once the user moves the view's cursor, theirs is the selection.
    QTest::keyClick(editor.View(), Qt::Key_Right, Qt::ShiftModifier);
    // The step started from the view's own cursor at 0, so the remembered range has been dropped.
    EXPECT_EQ(editor.Selection(), (QtOutputEditor::Range{0, 1}));
}

TEST(QtOutputEditor, TheDocumentTakesTheViewsFontWhenShown) {
    QtOutputEditor editor;
    editor.SetVisible(false);
    QFont font = editor.View()->font();
    font.setPointSize(31);
    // The view has another document while hidden, so the new font does not reach the editor's
    // document until it is shown.
    editor.View()->setFont(font);
    editor.SetVisible(true);
    EXPECT_EQ(editor.Document()->defaultFont().pointSize(), 31);
}

TEST(QtOutputEditor, ALongPassWhileHiddenCostsNoLayout) {
    // 20,000 lines of 80 characters and 100,000 styles: laid out line by line, this takes
    // minutes; the figure is kept in the test's record.
    const std::string line =
        Cp("Съешь же ещё этих мягких французских булок, да выпей чаю, ну или что-нибудь ещё.");
    // The runs below rely on this length: five runs of 16 cover the line exactly.
    ASSERT_EQ(line.size(), 80u);
    QtOutputEditor editor;
    QElapsedTimer timer;
    timer.start();
    editor.SetVisible(false);
    std::int64_t start = 0;
    for (int i = 0; i < 20000; ++i) {
        editor.AppendLine(line, {});
        for (int run = 0; run < 5; ++run) {
            editor.SetSelStart(start + run * 16);
            editor.SetSelLength(16);
            editor.SetSelectionStyle(TFontStyles::FromBits(static_cast<std::uint8_t>(run)));
        }
        // The break takes a position too, so each line moves the start by 81, and in the end it
        // must equal the whole text length, 1,620,000.
        start += static_cast<std::int64_t>(line.size()) + 1;
    }
    // Showing falls within the measured time, so work put off until then counts against the limit
    // as well.
    editor.SetVisible(true);
    const qint64 milliseconds = timer.elapsed();
    ::testing::Test::RecordProperty("milliseconds", static_cast<int>(milliseconds));
    EXPECT_EQ(editor.TextLength(), start);
    EXPECT_LT(milliseconds, 5000);
}

}  // namespace
}  // namespace softhyph
