#include "editors/qt/QtOutputEditor.h"

#include <QCoreApplication>
#include <QFont>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <algorithm>
#include <chrono>
#include <deque>
#include <future>
#include <optional>

#include "base/TextCodec.h"
#include "base/Wait.h"
#include "editors/Slice.h"
#include "formats/qt/HtmlImport.h"

namespace softhyph {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr QChar kLineSeparator(0x2028);

// Lines share a block up to this many lines, or until the block holds this many UTF-16 units: a
// block costs its layout's bookkeeping, some 500 bytes, and a block to each line of a large
// document made that most of the view's memory. A block stays short enough to lay out at once.
constexpr int kLinesPerBlock = 32;
constexpr int kUnitsPerBlock = 2048;

// QTextCursor::insertText starts a new block at these, U+2028 is the break between two lines of
// a block, and a QString cannot hold a value beyond Unicode.
bool NeedsStandIn(char32_t c) {
    return c == U'\r' || c == U'\n' || c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1 ||
           c > 0x10FFFF;
}

}  // namespace

// Marks the editor's own changes to its document, which its bookkeeping makes as it goes, apart
// from the user's, which it follows afterwards.
class OwnEdit {
  public:
    explicit OwnEdit(QtOutputEditor& editor) : editor_(editor) { ++editor_.ownEdits_; }
    ~OwnEdit() { --editor_.ownEdits_; }
    OwnEdit(const OwnEdit&) = delete;
    OwnEdit& operator=(const OwnEdit&) = delete;

  private:
    QtOutputEditor& editor_;
};

// Paints the marks over the lines in sight, once the view has painted its text: a paint event of
// the viewport is handed on to the view first, then the marks go on top.
class MarksPainter final : public QObject {
  public:
    explicit MarksPainter(QtOutputEditor& editor) : editor_(editor) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || painting_ || !editor_.softHyphensShown_ ||
            !editor_.Shown())
            return false;
        painting_ = true;
        QCoreApplication::sendEvent(watched, event);
        painting_ = false;
        editor_.PaintMarks(static_cast<const QPaintEvent*>(event)->rect());
        return true;
    }

  private:
    QtOutputEditor& editor_;
    bool painting_ = false;
};

QtOutputEditor::QtOutputEditor() : QtOutputEditor(new QPlainTextEdit) {
    ownView_.reset(view_);
}

QtOutputEditor::QtOutputEditor(QPlainTextEdit* view)
    : view_(view), document_(new QTextDocument(view)), placeholder_(new QTextDocument(view)) {
    // A pass sets tens of thousands of formats: an undo stack would keep every one.
    document_->setUndoRedoEnabled(false);
    placeholder_->setUndoRedoEnabled(false);
    // The view lays out only the blocks in sight (and those it has shown): a QPlainTextEdit takes
    // only a document with the plain layout.
    placeholder_->setDocumentLayout(new QPlainTextDocumentLayout(placeholder_));
    end_ = QTextCursor(document_);
    selection_ = QTextCursor(document_);
    styler_ = QTextCursor(document_);
    for (std::uint8_t bits = 0; bits < styleFormats_.size(); ++bits) {
        const TFontStyles styles = TFontStyles::FromBits(bits);
        QTextCharFormat& format = styleFormats_[bits];
        format.setFontWeight(styles.Contains(fsBold) ? QFont::Bold : QFont::Normal);
        format.setFontItalic(styles.Contains(fsItalic));
        format.setFontUnderline(styles.Contains(fsUnderline));
        format.setFontStrikeOut(styles.Contains(fsStrikeOut));
    }
    userMovedCursor_ = QObject::connect(view_, &QPlainTextEdit::cursorPositionChanged,
                                        [this] { viewHoldsSelection_ = true; });
    // Select all with the cursor already at the end moves no cursor, but changes the selection.
    userSelected_ = QObject::connect(view_, &QPlainTextEdit::selectionChanged,
                                     [this] { viewHoldsSelection_ = true; });
    userEdited_ = QObject::connect(document_, &QTextDocument::contentsChange,
                                   [this](int position, int removed, int added) {
                                       if (ownEdits_ == 0)
                                           FollowEdit(position, removed, added);
                                   });

    view_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The selection stays in sight when the user turns to another control.
    QPalette palette = view_->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setBrush(QPalette::Inactive, role, palette.brush(QPalette::Active, role));
    view_->setPalette(palette);
    marksPainter_ = std::make_unique<MarksPainter>(*this);
    view_->viewport()->installEventFilter(marksPainter_.get());
    Attach();
    SetReadOnly(true);
}

QtOutputEditor::~QtOutputEditor() {
    QObject::disconnect(userMovedCursor_);
    QObject::disconnect(userSelected_);
    QObject::disconnect(userEdited_);
    CloseBatch();
}

void QtOutputEditor::OpenBatch() {
    if (!batch_)
        end_.beginEditBlock();
    batch_ = true;
}

void QtOutputEditor::CloseBatch() {
    const OwnEdit own(*this);
    if (batch_)
        end_.endEditBlock();
    batch_ = false;
}

void QtOutputEditor::FollowEdit(int position, int removed, int added) {
    lastLine_ = {-1, -1};
    const std::int64_t textStart = TextPosition(position);
    const std::int64_t textRemoved = TextPosition(position + removed) - textStart;

    // The wide characters: those in the removed stretch go, those after it move, and those in
    // the added stretch come in.
    const auto firstGone = std::lower_bound(wideCursor_.begin(), wideCursor_.end(), position);
    const auto firstKept =
        std::lower_bound(firstGone, wideCursor_.end(), std::int64_t{position} + removed);
    const auto gone = firstGone - wideCursor_.begin();
    const auto goneCount = firstKept - firstGone;
    wideCursor_.erase(firstGone, firstKept);
    wide_.erase(wide_.begin() + gone, wide_.begin() + gone + goneCount);

    QTextCursor stretch(document_);
    stretch.setPosition(position);
    stretch.setPosition(std::min(position + added, document_->characterCount() - 1),
                        QTextCursor::KeepAnchor);
    const QString text = stretch.selectedText();
    std::vector<std::int64_t> newWide;
    std::vector<std::int64_t> newWideCursor;
    std::int64_t textAdded = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++textAdded) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            newWide.push_back(textStart + textAdded);
            newWideCursor.push_back(position + i);
            ++i;
        }
    }
    const std::int64_t cursorShift = std::int64_t{added} - removed;
    const std::int64_t textShift = textAdded - textRemoved;
    for (auto i = static_cast<std::size_t>(gone); i < wide_.size(); ++i) {
        wide_[i] += textShift;
        wideCursor_[i] += cursorShift;
    }
    wide_.insert(wide_.begin() + gone, newWide.begin(), newWide.end());
    wideCursor_.insert(wideCursor_.begin() + gone, newWideCursor.begin(), newWideCursor.end());

    // The stand-ins in the removed stretch are gone; what the user typed stands as itself. A
    // stretch that keeps its length may only have changed its look: a stand-in whose place still
    // holds U+FFFD stays.
    const bool sameLength = textAdded == textRemoved;
    std::erase_if(standIns_, [&](const auto& standIn) {
        if (standIn.first < textStart || standIn.first >= textStart + textRemoved)
            return false;
        return !sameLength ||
               document_->characterAt(CursorPosition(standIn.first)) != QChar(kReplacement);
    });
    for (auto& standIn : standIns_) {
        if (standIn.first >= textStart + textRemoved)
            standIn.first += textShift;
    }
    length_ += textShift;

    // Qt may report a stretch larger than the one changed; the counts must still add up to the
    // document's, and are made afresh when they do not.
    if (length_ + static_cast<std::int64_t>(wide_.size()) != document_->characterCount() - 1)
        Recount();
}

void QtOutputEditor::Recount() {
    wide_.clear();
    wideCursor_.clear();
    std::int64_t position = 0;
    std::int64_t cursor = 0;
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (qsizetype i = 0; i < text.size(); ++i, ++position, ++cursor) {
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                wide_.push_back(position);
                wideCursor_.push_back(cursor);
                ++i;
                ++cursor;
            }
        }
        if (block.next().isValid()) {
            ++position;
            ++cursor;
        }
    }
    // Where the stand-ins went cannot be told: their places show what they hold, U+FFFD.
    standIns_.clear();
    length_ = position;
}

bool QtOutputEditor::Shown() const {
    return view_->document() == document_;
}

int QtOutputEditor::CursorPosition(std::int64_t position) const {
    const auto before = std::lower_bound(wide_.begin(), wide_.end(), position) - wide_.begin();
    return static_cast<int>(position + before);
}

std::int64_t QtOutputEditor::TextPosition(int cursorPosition) const {
    // Each wide character wholly before the cursor position counts one position less.
    const auto before =
        std::upper_bound(wideCursor_.begin(), wideCursor_.end(), std::int64_t{cursorPosition} - 2) -
        wideCursor_.begin();
    return cursorPosition - before;
}

QTextCursor QtOutputEditor::CurrentSelection() const {
    return Shown() && viewHoldsSelection_ ? view_->textCursor() : selection_;
}

QtOutputEditor::Range QtOutputEditor::Selection() const {
    const QTextCursor cursor = CurrentSelection();
    const std::int64_t start = TextPosition(cursor.selectionStart());
    return {start, TextPosition(cursor.selectionEnd()) - start};
}

void QtOutputEditor::Select(std::int64_t start, std::int64_t end) {
    selection_.setPosition(CursorPosition(start));
    selection_.setPosition(CursorPosition(end), QTextCursor::KeepAnchor);
    if (Shown()) {
        view_->setTextCursor(selection_);
        viewHoldsSelection_ = true;
    }
}

void QtOutputEditor::Clear() {
    const OwnEdit own(*this);
    // The edit block is closed around clear(), so that no change it holds back refers to text
    // that is gone.
    const bool batch = batch_;
    CloseBatch();
    document_->clear();
    if (batch)
        OpenBatch();
    wide_.clear();
    wideCursor_.clear();
    standIns_.clear();
    unknownWords_.clear();
    length_ = 0;
    lastLine_ = {-1, -1};
    blockLines_ = 0;
    blockUnits_ = 0;
    Select(0, 0);
}

void QtOutputEditor::AppendLine(std::string_view line, const ForeignCharacters& foreign) {
    const OwnEdit own(*this);
    // A selection that reaches the end stays where it was set; Qt would move its anchor (and,
    // without keepPositionOnInsert, its position) past the new line.
    const Range kept = Selection();
    const bool keep = kept.start + kept.length == length_;
    QString text;
    text.reserve(static_cast<qsizetype>(line.size()));
    std::size_t nextForeign = 0;
    std::int64_t position = length_;
    for (const char byte : line) {
        const auto b = static_cast<unsigned char>(byte);
        char32_t c = Cp1251ToUnicode(b);
        if (b == kForeignByte && nextForeign < foreign.size())
            c = foreign[nextForeign++];
        if (NeedsStandIn(c)) {
            standIns_.emplace_back(position, c);
            c = kReplacement;
        }
        if (c > 0xFFFF) {
            wideCursor_.push_back(position + static_cast<std::int64_t>(wide_.size()));
            wide_.push_back(position);
            text += QChar(QChar::highSurrogate(c));
            text += QChar(QChar::lowSurrogate(c));
        } else {
            // A lone surrogate value stays one unit: one position, as it came.
            text += QChar(static_cast<char16_t>(c));
        }
        ++position;
    }
    lastLine_ = {end_.position(), end_.position() + static_cast<int>(text.size())};
    if (!text.isEmpty())
        end_.insertText(text, QTextCharFormat());
    // The line's break: a line separator inside the block, or the block's end once it is full.
    blockUnits_ += static_cast<int>(std::min<qsizetype>(text.size(), kUnitsPerBlock)) + 1;
    if (++blockLines_ >= kLinesPerBlock || blockUnits_ >= kUnitsPerBlock) {
        end_.insertBlock(QTextBlockFormat(), QTextCharFormat());
        blockLines_ = 0;
        blockUnits_ = 0;
    } else {
        end_.insertText(QString(kLineSeparator), QTextCharFormat());
    }
    length_ = position + 1;
    if (keep) {
        selection_.setPosition(CursorPosition(kept.start));
        selection_.setPosition(CursorPosition(kept.start + kept.length), QTextCursor::KeepAnchor);
        if (Shown() && viewHoldsSelection_)
            view_->setTextCursor(selection_);
    }
}

namespace {

constexpr QChar kSoftHyphen(0x00AD);

}  // namespace

template <typename Visit>
void QtOutputEditor::ForEachBlockInSight(const QRect& area, const Visit& visit) const {
    if (!Shown())
        return;
    QTextCursor probe(document_);
    for (QTextBlock block = view_->cursorForPosition(QPoint(0, 0)).block(); block.isValid();
         block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!block.isVisible() || layout == nullptr || layout->lineCount() == 0)
            break;  // not laid out: below the lines the view has shown
        // The block's origin in the viewport, from where the view puts a cursor at its start.
        probe.setPosition(block.position());
        const QRect start = view_->cursorRect(probe);
        const QTextLine first = layout->lineAt(0);
        const QPointF origin(start.left() - first.cursorToX(0), start.top() - first.y());
        if (origin.y() > area.bottom())
            break;
        if (origin.y() + layout->boundingRect().bottom() >= area.top())
            visit(block, origin);
    }
}

QtOutputEditor::MarksInSight QtOutputEditor::Marks(const QRect& area) const {
    MarksInSight marks;
    if (!softHyphensShown_)
        return marks;
    ForEachBlockInSight(area, [&](const QTextBlock& block, const QPointF&) {
        const QString text = block.text();
        for (qsizetype i = text.indexOf(kSoftHyphen); i >= 0; i = text.indexOf(kSoftHyphen, i + 1))
            marks.softHyphens.push_back(TextPosition(block.position() + static_cast<int>(i)));
        const std::int64_t from = TextPosition(block.position());
        const std::int64_t to = TextPosition(block.position() + static_cast<int>(text.size()));
        auto word = std::lower_bound(
            unknownWords_.begin(), unknownWords_.end(), from,
            [](const Range& w, std::int64_t at) { return w.start + w.length <= at; });
        for (; word != unknownWords_.end() && word->start < to; ++word) {
            const std::int64_t start = std::max(word->start, from);
            const std::int64_t end = std::min(word->start + word->length, to);
            if (start < end)
                marks.unknownWords.push_back({start, end - start});
        }
    });
    return marks;
}

QtOutputEditor::MarksInSight QtOutputEditor::Marks() const {
    return Marks(view_->viewport()->rect());
}

void QtOutputEditor::PaintMarks(const QRect& area) const {
    const MarksInSight marks = Marks(area);
    if (marks.softHyphens.empty() && marks.unknownWords.empty())
        return;
    QPainter painter(view_->viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(area);
    const QFontMetricsF metrics(document_->defaultFont());
    // A dot in the accent colour, just under the line between the two letters a break would
    // part: there it stands clear of the letters, which at a text's size leave a pixel or two
    // between them, so that it shows at any size without moving the text.
    const qreal dot = std::max(1.5, metrics.height() / 9);
    const qreal wave = std::max(1.0, metrics.height() / 12);
    QPen wavePen{QColor(Qt::red)};
    wavePen.setWidthF(std::max(1.0, metrics.lineWidth()));
    auto softHyphen = marks.softHyphens.begin();
    auto word = marks.unknownWords.begin();
    ForEachBlockInSight(area, [&](const QTextBlock& block, const QPointF& origin) {
        const QTextLayout* layout = block.layout();
        const int blockEnd = block.position() + block.length() - 1;
        // The place in the block of a text position that lies in it.
        const auto within = [&](std::int64_t position) {
            return CursorPosition(position) - block.position();
        };
        painter.setPen(Qt::NoPen);
        painter.setBrush(view_->palette().brush(QPalette::Highlight));
        for (; softHyphen != marks.softHyphens.end() && CursorPosition(*softHyphen) < blockEnd;
             ++softHyphen) {
            const int at = within(*softHyphen);
            const QTextLine line = layout->lineForTextPosition(at);
            const QPointF centre(origin.x() + line.cursorToX(at),
                                 origin.y() + line.y() + line.ascent() + dot);
            painter.drawEllipse(centre, dot, dot);
        }
        painter.setPen(wavePen);
        painter.setBrush(Qt::NoBrush);
        for (; word != marks.unknownWords.end() && CursorPosition(word->start) < blockEnd; ++word) {
            const int start = within(word->start);
            const int end = within(word->start + word->length);
            // Line by line, where a long word wraps.
            for (int from = start; from < end;) {
                const QTextLine line = layout->lineForTextPosition(from);
                const int to = std::min(end, line.textStart() + line.textLength());
                const qreal left = origin.x() + line.cursorToX(from);
                const qreal right = origin.x() + line.cursorToX(to);
                const qreal y = origin.y() + line.y() + line.ascent() + wave * 1.5;
                QPainterPath path(QPointF(left, y));
                for (qreal x = left + wave * 2, up = -1; x < right + wave * 2;
                     x += wave * 2, up = -up)
                    path.lineTo(std::min(x, right), y + up * wave);
                painter.drawPath(path);
                if (to <= from)
                    break;
                from = to;
            }
        }
    });
}

void QtOutputEditor::ShowMarks(bool shown) {
    if (shown == softHyphensShown_)
        return;
    softHyphensShown_ = shown;
    view_->viewport()->update();
}

std::int64_t QtOutputEditor::RemoveSoftHyphens() {
    const OwnEdit own(*this);
    std::vector<int> cursors;  // in order
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (qsizetype i = text.indexOf(kSoftHyphen); i >= 0; i = text.indexOf(kSoftHyphen, i + 1))
            cursors.push_back(block.position() + static_cast<int>(i));
    }
    if (cursors.empty())
        return 0;
    std::vector<std::int64_t> positions;
    positions.reserve(cursors.size());
    for (const int cursor : cursors)
        positions.push_back(TextPosition(cursor));
    // The unknown words move with the text, once the soft hyphens from `first` on have gone.
    const auto moveWords = [&](std::vector<std::int64_t>::const_iterator first) {
        for (Range& word : unknownWords_) {
            const auto before = std::lower_bound(first, positions.cend(), word.start);
            const auto inside =
                std::lower_bound(before, positions.cend(), word.start + word.length) - before;
            word.start -= before - first;
            word.length -= inside;
        }
        view_->viewport()->update();
    };
    QTextCursor cursor(document_);
    cursor.beginEditBlock();
    // From the end, so that the places still to go stay where they were. A long removal lets
    // whoever waits for it look in every kWaitTick, with the edits so far shown (the window
    // repaints in between).
    auto lookedIn = std::chrono::steady_clock::now();
    std::size_t left = cursors.size();
    try {
        for (; left > 0; --left) {
            const int at = cursors[left - 1];
            cursor.setPosition(at);
            cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            FollowEdit(at, 1, 0);
            if (HasWaitHook() && std::chrono::steady_clock::now() - lookedIn >= kWaitTick) {
                cursor.endEditBlock();
                WhileWaiting();
                cursor.beginEditBlock();
                lookedIn = std::chrono::steady_clock::now();
            }
        }
    } catch (...) {
        cursor.endEditBlock();
        moveWords(positions.cbegin() + static_cast<std::ptrdiff_t>(left - 1));
        throw;
    }
    cursor.endEditBlock();
    moveWords(positions.cbegin());
    return static_cast<std::int64_t>(cursors.size());
}

void QtOutputEditor::SetUnknownWords(std::vector<Range> words) {
    unknownWords_ = std::move(words);
    if (softHyphensShown_)
        view_->viewport()->update();
}

void QtOutputEditor::SetSelStart(std::int64_t position) {
    const std::int64_t start = std::clamp<std::int64_t>(position, 0, length_);
    Select(start, start);
}

void QtOutputEditor::SetSelLength(std::int64_t length) {
    const std::int64_t start = Selection().start;
    Select(start, start + std::clamp<std::int64_t>(length, 0, length_ - start));
}

void QtOutputEditor::SetSelectionStyle(TFontStyles styles) {
    const OwnEdit own(*this);
    const QTextCursor selection = CurrentSelection();
    const int from = selection.selectionStart();
    const int to = selection.selectionEnd();
    if (from == to)
        return;
    const QTextCharFormat& format = styleFormats_[styles.Bits()];
    // Line by line, each up to its break: a format merged over a block's separator would become
    // the next block's character format, and no break takes a style.
    const auto style = [&](int start, int end) {
        if (start >= end)
            return;
        styler_.setPosition(start);
        styler_.setPosition(end, QTextCursor::KeepAnchor);
        styler_.mergeCharFormat(format);
    };
    // Mostly the pass styles the line it has just appended, which holds no break.
    if (lastLine_.first <= from && to <= lastLine_.second) {
        style(from, to);
        return;
    }
    for (QTextBlock block = document_->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        int start = std::max(from, block.position());
        const int end = std::min(to, block.position() + block.length() - 1);
        if (start >= end)
            continue;
        // The line separators inside the stretch; a run of the pass holds none.
        styler_.setPosition(start);
        styler_.setPosition(end, QTextCursor::KeepAnchor);
        const QString text = styler_.selectedText();
        for (qsizetype i = text.indexOf(kLineSeparator); i >= 0;
             i = text.indexOf(kLineSeparator, i + 1)) {
            const int at = std::max(from, block.position()) + static_cast<int>(i);
            style(start, at);
            start = at + 1;
        }
        style(start, end);
    }
}

void QtOutputEditor::SetVisible(bool visible) {
    if (visible) {
        Attach();
        view_->setVisible(true);
    } else {
        view_->setVisible(false);
        Detach();
    }
    visible_ = visible;
}

void QtOutputEditor::Attach() {
    if (Shown())
        return;
    const OwnEdit own(*this);
    CloseBatch();
    // The view's font reached only the document it held; no layout exists yet to redo.
    if (document_->defaultFont() != view_->font())
        document_->setDefaultFont(view_->font());
    document_->setDocumentLayout(new QPlainTextDocumentLayout(document_));
    view_->setDocument(document_);
    // Handing the view a selection scrolls it into sight: after a pass, to where the pass last
    // styled. So the view opens at the top and the editor keeps the selection until the program
    // sets one or the user moves the view's cursor.
    viewHoldsSelection_ = !selection_.hasSelection() && selection_.position() == 0;
    if (viewHoldsSelection_)
        view_->setTextCursor(selection_);
}

void QtOutputEditor::Detach() {
    if (!Shown())
        return;
    if (viewHoldsSelection_)
        selection_ = view_->textCursor();
    view_->setDocument(placeholder_);
    // Without a layout the document lays nothing out as lines come in; the view makes a new one
    // when it takes the document back. The view must let go first: it asks for the layout of the
    // document it leaves.
    document_->setDocumentLayout(nullptr);
    OpenBatch();
}

void QtOutputEditor::SetReadOnly(bool readOnly) {
    view_->setReadOnly(readOnly);
    if (readOnly)
        view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

bool QtOutputEditor::ReadOnly() const {
    return view_->isReadOnly();
}

StyledDocument QtOutputEditor::Snapshot() const {
    return Lines(document_->begin(), QTextBlock());
}

StyledDocument QtOutputEditor::SliceOf(Range range) const {
    if (range.length <= 0)
        return {};
    const std::int64_t start = std::clamp<std::int64_t>(range.start, 0, length_);
    const std::int64_t end = std::clamp<std::int64_t>(range.start + range.length, start, length_);
    // The lines from the one the range begins in to the one its end stands in: a break at the
    // range's end opens a line only where another line follows.
    const QTextBlock first = document_->findBlock(CursorPosition(start));
    const QTextBlock last = document_->findBlock(CursorPosition(end));
    return Slice(Lines(first, last.next()), range.start - TextPosition(first.position()),
                 range.length);
}

void QtOutputEditor::SliceInRuns(Range range, const std::function<void(StyledDocument&&)>& take,
                                 int blocksPerRun) const {
    if (range.length <= 0)
        return;
    const std::int64_t start = std::clamp<std::int64_t>(range.start, 0, length_);
    const std::int64_t end = std::clamp<std::int64_t>(range.start + range.length, start, length_);
    const QTextBlock first = document_->findBlock(CursorPosition(start));
    const QTextBlock stop = document_->findBlock(CursorPosition(end)).next();
    // Up to `blocksPerRun` blocks from `from` read here, and where the next run begins; their
    // lines are made on a thread of their own while this one goes on.
    const auto readFrom = [&](QTextBlock& from) {
        QTextBlock to = from;
        for (int k = 0; k < blocksPerRun && to.isValid() && to != stop; ++k)
            to = to.next();
        ReadBlocks read = Read(from, to);
        from = to;
        return read;
    };
    const auto linesOf = [this](ReadBlocks&& read) {
        return std::async(std::launch::async,
                          [this, read = std::move(read)] { return LinesOf(read); });
    };
    // Two runs ahead are made into lines while the one before them is handed over, and the
    // next one read. What holds no line (an empty last block) is left out.
    QTextBlock next = first;
    std::deque<std::future<StyledDocument>> ahead;
    const auto readAhead = [&] {
        while (ahead.size() < 2 && next.isValid() && next != stop) {
            ReadBlocks read = readFrom(next);
            if (!read.HoldNoLine())
                ahead.push_back(linesOf(std::move(read)));
        }
    };
    readAhead();
    std::int64_t runStart = TextPosition(first.position());
    const std::int64_t rangeEnd = range.start + range.length;
    while (!ahead.empty()) {
        StyledDocument run = ahead.front().get();
        ahead.pop_front();
        readAhead();
        const bool more = !ahead.empty();
        std::int64_t positions = 0;
        for (const StyledLine& line : run)
            positions += static_cast<std::int64_t>(line.text.size()) + 1;
        StyledDocument slice = Slice(std::move(run), range.start - runStart, range.length);
        // A break at the range's end opens the next line where one follows, in the next run too.
        if (rangeEnd - runStart == positions && more)
            slice.emplace_back();
        if (!slice.empty())
            take(std::move(slice));
        if (rangeEnd - runStart <= positions || !more)
            return;
        runStart += positions;
    }
}

bool QtOutputEditor::ReadBlocks::HoldNoLine() const {
    return blocks.empty() || (blocks.size() == 1 && blocks[0].last && blocks[0].text.isEmpty());
}

QtOutputEditor::ReadBlocks QtOutputEditor::Read(QTextBlock first, QTextBlock stop) const {
    ReadBlocks read;
    read.position = TextPosition(first.position());
    // The styles of each format of the document's, by its index: a document holds a few.
    // (A fragment's or a block's charFormat() is the one at its index, or a blank one.)
    const QList<QTextFormat> formats = document_->allFormats();
    std::vector<std::optional<TFontStyles>> stylesOf(static_cast<std::size_t>(formats.size()));
    const auto styles = [&](int index) {
        if (index < 0 || index >= formats.size())
            return StylesOf(QTextCharFormat());
        std::optional<TFontStyles>& known = stylesOf[static_cast<std::size_t>(index)];
        if (!known)
            known = StylesOf(formats.at(index).toCharFormat());
        return *known;
    };
    for (QTextBlock block = first; block.isValid() && block != stop; block = block.next()) {
        ReadBlock& taken = read.blocks.emplace_back();
        taken.text = block.text();
        const QTextBlock following = block.next();
        taken.last = !following.isValid();
        taken.unitStyles.resize(static_cast<std::size_t>(taken.text.size()));
        const int blockPosition = block.position();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const auto first = static_cast<std::size_t>(fragment.position() - blockPosition);
            std::fill_n(taken.unitStyles.begin() + static_cast<std::ptrdiff_t>(first),
                        fragment.length(), styles(fragment.charFormatIndex()));
        }
        if (!taken.last)
            taken.breakStyle = styles(following.charFormatIndex());
    }
    return read;
}

StyledDocument QtOutputEditor::Lines(QTextBlock first, QTextBlock stop) const {
    return LinesOf(Read(first, stop));
}

StyledDocument QtOutputEditor::LinesOf(const ReadBlocks& read) const {
    StyledDocument lines;
    std::int64_t position = read.position;
    auto standIn = std::lower_bound(standIns_.begin(), standIns_.end(), position,
                                    [](const auto& s, std::int64_t at) { return s.first < at; });
    // Each line ends at a line separator or at its block's end. After the last line's break the
    // document holds no line, unless the user typed there.
    for (const ReadBlock& block : read.blocks) {
        const QString& text = block.text;
        const std::vector<TFontStyles>& unitStyles = block.unitStyles;
        // Each line is written in place, a byte and a style for each UTF-16 unit at most, and cut
        // to what it took at its break.
        const char16_t* const units = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype size = text.size();
        StyledLine line;
        std::size_t used = 0;
        const auto open = [&](qsizetype from) {
            const qsizetype to = text.indexOf(kLineSeparator, from);
            const auto room = static_cast<std::size_t>((to < 0 ? size : to) - from);
            line.text.resize(room);
            line.styles.resize(room);
            used = 0;
        };
        const auto close = [&] {
            line.text.resize(used);
            line.styles.resize(used);
        };
        open(0);
        for (qsizetype i = 0; i < size; ++i, ++position) {
            const TFontStyles style = unitStyles[static_cast<std::size_t>(i)];
            char32_t c = units[i];
            if (c == kLineSeparator.unicode()) {
                close();
                line.breakStyle = style;
                lines.push_back(std::move(line));
                line = StyledLine();
                open(i + 1);
                continue;
            }
            if (c >= 0x80) {
                if (QChar::isHighSurrogate(c) && i + 1 < size &&
                    QChar::isLowSurrogate(units[i + 1])) {
                    c = QChar::surrogateToUcs4(static_cast<char16_t>(c), units[i + 1]);
                    ++i;
                }
                if (standIn != standIns_.end() && standIn->first == position)
                    c = (standIn++)->second;
            } else if (standIn != standIns_.end() && standIn->first == position) {
                c = (standIn++)->second;
            }
            const unsigned char byte =
                c < 0x80 ? static_cast<unsigned char>(c) : UnicodeToCp1251(c);
            if (byte == kForeignByte)
                line.foreign.push_back(c);
            line.text[used] = static_cast<char>(byte);
            line.styles[used] = style;
            ++used;
        }
        close();
        if (block.last) {
            if (!line.text.empty())
                lines.push_back(std::move(line));
            break;
        }
        line.breakStyle = block.breakStyle;
        lines.push_back(std::move(line));
        ++position;
    }
    return lines;
}

}  // namespace softhyph
