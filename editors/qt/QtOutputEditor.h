#pragma once

// Rx2 in a window: the output editor on a QPlainTextEdit, with the positions, selection and styling
// of MemoryOutputEditor (see MemoryEditors.h), so the pass gives the same text and styles on both.
//
// Lines share the document's blocks, up to 32 lines to a block: a line ends at a line separator
// (U+2028) or at its block's end, and either is the line break's one position. A block to each
// line cost some 500 bytes a line in the blocks' layouts. The last line's break is in the
// document too, so the position after it (the text's length) is a cursor position as well; the
// user's Enter (a new block) and Shift+Enter (a line separator) both break a line.
//
// Contract positions and QTextCursor positions differ only where a character lies beyond U+FFFF:
// the editor counts it once, Qt twice (two UTF-16 units). The editor keeps where such characters
// are and maps every position it is given or reports.
//
// The view lays out only the blocks it shows (and keeps those it has shown): a block not yet laid
// out counts as one line in its scroll bar until it is, so a document of any length is shown and
// scrollable at once, and a zoom step lays out a screenful. Hidden, the editor keeps its document
// away from the view and unlaid-out, so appending and styling cost no layout; SetVisible(true)
// hands the document to the view. The view opens at the top: the selection set while hidden is
// kept and reported, but not shown until the program sets another or the user moves the view's
// cursor, since showing it would scroll the view to where the pass last styled.
//
// The editor follows every change to its document, its own and the user's (Rx2 stays writable
// after a failed intake, and what is typed there is copied with the rest): positions, the
// selection and Snapshot() always describe the text the view shows. Typed into the empty last
// block, text is a last line without a break.

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "editors/Editors.h"
#include "formats/StyledText.h"

class QRect;
class QPointF;
class QTextDocument;

namespace softhyph {

class QtOutputEditor final : public OutputEditor {
  public:
    // The most text positions the editor holds: a QTextDocument counts in UTF-16 units, in an
    // int, and a character beyond U+FFFF takes two.
    static constexpr std::int64_t kTextLimit = (std::numeric_limits<int>::max() - 2) / 2;

    struct Range {
        std::int64_t start = 0;
        std::int64_t length = 0;
        friend bool operator==(const Range&, const Range&) = default;
    };

    // Makes its own view, which it owns.
    QtOutputEditor();
    // Works on `view`, which the caller (the window) owns and which must outlive the editor. The
    // view's content is replaced; it is set up as an output view (read-only, selectable, wrapping
    // at its width).
    explicit QtOutputEditor(QPlainTextEdit* view);
    ~QtOutputEditor() override;
    QtOutputEditor(const QtOutputEditor&) = delete;
    QtOutputEditor& operator=(const QtOutputEditor&) = delete;

    QPlainTextEdit* View() const { return view_; }
    // The document that holds the text; the view shows it only while the editor is visible.
    QTextDocument* Document() const { return document_; }

    void Clear() override;
    void AppendLine(std::string_view line, const ForeignCharacters& foreign) override;
    void SetSelStart(std::int64_t position) override;
    void SetSelLength(std::int64_t length) override;
    // Sets font weight (bold or normal), italic, underline and strikeout on the selected
    // characters, merged into their formats, and on nothing else: a selected line break's
    // separator keeps its format.
    void SetSelectionStyle(TFontStyles styles) override;
    void SetVisible(bool visible) override;
    bool Visible() const override { return visible_; }
    // Read-only still lets the user select, by mouse and by keyboard.
    void SetReadOnly(bool readOnly) override;
    bool ReadOnly() const override;

    // Text positions: each character one, each line break one.
    std::int64_t TextLength() const { return length_; }
    // The selection in text positions: the last one set, or the user's once they move the view's
    // cursor.
    Range Selection() const;
    // The text read back from the document: Windows-1251 lines with their foreign characters,
    // one style per character, and each line's break style from its separator's format. It is the
    // text appended, provided each 0x98 came with its code point and each code point was one
    // that Windows-1251 has no byte for (as EncodeCp1251 gives them).
    StyledDocument Snapshot() const;
    // Slice(Snapshot(), range.start, range.length) (editors/Slice.h), read from the lines the
    // range touches alone: what a copy of the selection takes.
    StyledDocument SliceOf(Range range) const;
    // The same slice handed to `take` a run of lines at a time, in order, each run read from
    // `blocksPerRun` blocks of the document (32 lines each at most): the runs joined are
    // SliceOf(range), and no more than three runs are held at once (the one handed over, and two
    // made into lines on threads of their own meanwhile). A copy of a large text takes it so.
    void SliceInRuns(Range range, const std::function<void(StyledDocument&&)>& take,
                     int blocksPerRun = 128) const;

    // Whether the view shows its work: a dot in the accent colour under each soft hyphen and a wavy
    // underline under the unknown words. The marks are painted over the lines in sight and are no
    // part of the document, so turning them on or off is a repaint, on a text of any length: the
    // text, its styles, the positions, the selection, Snapshot() and every copy stay as they are.
    void ShowMarks(bool shown);
    // Takes every soft hyphen out of the document, every other character and its styles kept;
    // the unknown words' underlines move with their words. Gives how many went (none from a
    // document that has none, which stays as it is). On a large text it calls WhileWaiting()
    // (base/Wait.h) about every kWaitTick, the edits so far in the document; the hook must not
    // touch the editor. What the hook throws passes through, the soft hyphens after the place
    // reached gone and the rest still in.
    std::int64_t RemoveSoftHyphens();
    bool MarksShown() const { return softHyphensShown_; }
    // The words the dictionary did not know, in text positions, rising and apart; Clear()
    // forgets them.
    void SetUnknownWords(std::vector<Range> words);
    // What the view paints over the lines in sight (of the blocks it has laid out), in text
    // positions, rising: each soft hyphen's dot, and each unknown word's underline cut to the
    // blocks in sight. Nothing while the marks are off or the view does not hold the document.
    //   "аба\u00ADжур Шекспир" with Шекспир unknown: softHyphens {3}, unknownWords {{8, 7}}.
    struct MarksInSight {
        std::vector<std::int64_t> softHyphens;
        std::vector<Range> unknownWords;
    };
    MarksInSight Marks() const;

  private:
    int CursorPosition(std::int64_t position) const;
    std::int64_t TextPosition(int cursorPosition) const;
    bool Shown() const;
    QTextCursor CurrentSelection() const;
    void Select(std::int64_t start, std::int64_t end);
    void Attach();
    void Detach();
    // While hidden, all changes form one edit block: they are reported once, when the view takes
    // the document back, and a cursor skips working out its on-screen place after each move.
    void OpenBatch();
    void CloseBatch();
    // A change the editor did not make: `removed` and `added` cursor positions at `position`.
    void FollowEdit(int position, int removed, int added);
    // The bookkeeping made afresh from the document, when a reported change does not add up.
    void Recount();
    // The blocks from `first` up to `stop` (null: the document's end) as read from the document,
    // on the editor's thread: each one's text, a style for each UTF-16 unit, and the style of its
    // break; what LinesOf makes lines of, on any thread, while the document stays as it is.
    struct ReadBlock {
        QString text;
        std::vector<TFontStyles> unitStyles;
        TFontStyles breakStyle;
        bool last = false;  // the document's last block
    };
    struct ReadBlocks {
        std::int64_t position = 0;  // the text position of the first block
        std::vector<ReadBlock> blocks;
        // Whether they make no line: none, or the document's last block with nothing in it.
        bool HoldNoLine() const;
    };
    ReadBlocks Read(QTextBlock first, QTextBlock stop) const;
    StyledDocument LinesOf(const ReadBlocks& read) const;
    // The lines of the blocks from `first` up to `stop` (null: the document's end).
    StyledDocument Lines(QTextBlock first, QTextBlock stop) const;
    // Calls visit(block, its origin in the viewport) for each laid-out block that meets `area`.
    template <typename Visit>
    void ForEachBlockInSight(const QRect& area, const Visit& visit) const;
    MarksInSight Marks(const QRect& area) const;
    void PaintMarks(const QRect& area) const;

    std::unique_ptr<QPlainTextEdit> ownView_;  // the view, when the editor made it
    QPlainTextEdit* view_;
    QTextDocument* document_;     // a child of the view
    QTextDocument* placeholder_;  // what the view holds while the editor is hidden
    QTextCursor end_;             // at the document's end, where lines go
    QTextCursor selection_;       // the selection while the view does not hold the document
    QTextCursor styler_;
    std::array<QTextCharFormat, 16> styleFormats_;  // by TFontStyles::Bits()
    // Text positions of the characters beyond U+FFFF, rising, and their cursor positions.
    std::vector<std::int64_t> wide_;
    std::vector<std::int64_t> wideCursor_;
    // Characters that the document cannot hold as themselves within a line (carriage returns,
    // line feeds, line and paragraph separators, frame marks, values beyond Unicode): their text
    // positions, rising, and their code points. The document holds U+FFFD in their place.
    std::vector<std::pair<std::int64_t, char32_t>> standIns_;
    std::int64_t length_ = 0;
    // The cursor positions of the last line appended, from its start to its break, while no
    // edit of the user's has come after it.
    std::pair<int, int> lastLine_{-1, -1};
    // The lines and UTF-16 units appended to the last block so far.
    int blockLines_ = 0;
    int blockUnits_ = 0;
    bool visible_ = true;
    bool batch_ = false;
    // Whether the selection is the view's cursor, or, while the view has not been given it,
    // selection_.
    bool viewHoldsSelection_ = true;
    QMetaObject::Connection userMovedCursor_;
    QMetaObject::Connection userSelected_;
    QMetaObject::Connection userEdited_;
    // Above 0 while the editor changes its document itself.
    int ownEdits_ = 0;
    bool softHyphensShown_ = false;
    std::vector<Range> unknownWords_;
    std::unique_ptr<QObject> marksPainter_;  // filters the viewport's paint events
    friend class OwnEdit;
    friend class MarksPainter;
};

}  // namespace softhyph
