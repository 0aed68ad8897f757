#include "intake/qt/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "base/Error.h"
#include "base/TextCodec.h"
#include "formats/HtmlWriter.h"
#include "formats/RtfReader.h"
#include "formats/RtfWriter.h"
#include "formats/TextFile.h"
#include "formats/qt/HtmlImport.h"

namespace softhyph {

namespace {

constexpr const char* kRtfTypes[] = {"text/rtf", "text/richtext", "application/rtf"};

StyledDocument PlainLinesOf(const StyledDocument& formatted) {
    StyledDocument plain;
    plain.reserve(formatted.size());
    for (const StyledLine& line : formatted)
        plain.push_back(StyledLine::Plain(line.text, line.foreign));
    return plain;
}

}  // namespace

namespace {

std::string_view ViewOf(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The RTF on offer, unread, or nothing.
std::optional<QByteArray> RtfOffered(const QMimeData& data) {
    for (const char* type : kRtfTypes) {
        if (!data.hasFormat(type))
            continue;
        QByteArray rtf = data.data(type);
        if (LooksLikeRtf(ViewOf(rtf)))
            return rtf;
    }
    return std::nullopt;
}

std::optional<StyledDocument> ReadRtfOffered(const QMimeData& data) {
    if (std::optional<QByteArray> rtf = RtfOffered(data))
        return ReadRtf(ViewOf(*rtf));
    return std::nullopt;
}

StyledDocument ReadPlainText(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return ReadText(ViewOf(bytes));
}

StyledDocument ReadPlainText(const QMimeData& data) {
    return ReadPlainText(data.text());
}

}  // namespace

StyledDocument ReadFormatted(const QMimeData* data) {
    if (data == nullptr)
        return {};
    if (std::optional<StyledDocument> rtf = ReadRtfOffered(*data))
        return std::move(*rtf);
    if (data->hasHtml())
        return ReadHtml(data->html());
    return data->hasText() ? ReadPlainText(*data) : StyledDocument{};
}

StyledDocument ReadPlain(const QMimeData* data) {
    if (data == nullptr)
        return {};
    return data->hasText() ? ReadPlainText(*data) : PlainLinesOf(ReadFormatted(data));
}

void SystemClipboard::SetContent(const ClipboardContent& content) {
    QGuiApplication::clipboard()->setMimeData(MimeDataOf(content).release());
}

StyledDocument SystemClipboard::PasteFormatted() const {
    return ReadFormatted(QGuiApplication::clipboard()->mimeData());
}

StyledDocument SystemClipboard::PastePlain() const {
    return ReadPlain(QGuiApplication::clipboard()->mimeData());
}

Clipboard::PasteReading SystemClipboard::TakePaste() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr)
        return [] { return PastedCopies{}; };
    // What ReadFormatted and ReadPlain read, taken as it stands (Qt's arrays and strings are
    // shared, not copied); HTML is read here, since Qt's import wants the window's thread.
    struct Taken {
        std::optional<QByteArray> rtf;
        std::optional<StyledDocument> html;
        std::optional<QString> text;
    };
    auto taken = std::make_shared<Taken>();
    taken->rtf = RtfOffered(*data);
    if (data->hasText())
        taken->text = data->text();
    if (!taken->rtf && data->hasHtml())
        taken->html = ReadHtml(data->html());
    return [taken] {
        PastedCopies copies;
        if (taken->rtf)
            copies.formatted = ReadRtf(ViewOf(*std::exchange(taken->rtf, std::nullopt)));
        else if (taken->html)
            copies.formatted = std::move(*taken->html);
        else if (taken->text)
            return PastedCopies{ReadPlainText(*taken->text), std::nullopt};
        // As ReadPlain: the clipboard's plain text when it has any, else the formatted copy's.
        if (taken->text)
            copies.plain = ReadPlainText(*std::exchange(taken->text, std::nullopt));
        return copies;
    };
}

std::optional<std::string> SystemClipboard::PastedFile() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr)
        return std::nullopt;
    for (const char* type : {"text/uri-list", "x-special/gnome-copied-files"}) {
        if (!data->hasFormat(type))
            continue;
        const QByteArray list = data->data(type);
        if (std::optional<std::string> file = FirstLocalFile(
                std::string_view(list.constData(), static_cast<std::size_t>(list.size()))))
            return file;
    }
    return std::nullopt;
}

void SystemClipboard::Empty() {
    QGuiApplication::clipboard()->clear();
}

namespace {

QByteArray BytesOf(const std::string& bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

std::unique_ptr<QMimeData> MimeDataOf(const ClipboardContent& content) {
    auto data = std::make_unique<QMimeData>();
    data->setData("text/rtf", BytesOf(content.rtf));
    if (!content.html.empty())
        data->setData("text/html", BytesOf(content.html));
    data->setData("text/plain", BytesOf(content.text));
    return data;
}

namespace {

// `write`, with what it throws (out of memory) kept in `failure`, to be thrown on the thread
// that waits for it.
template <typename Write>
auto Guarded(std::exception_ptr& failure, Write write) {
    return [&failure, write] {
        try {
            write();
        } catch (...) {
            failure = std::current_exception();
        }
    };
}

// A copy's three formats written a run of lines at a time, straight into the mime data's own
// arrays: each run's RTF, HTML and text on a thread of their own while the caller reads the next
// run, which is the window's thread's whole share. The arrays are reserved once at their largest,
// so that they never move as they grow (a move would hold a format twice for a moment), and what is
// left over is given back at the end.
class MimeDataWriter {
  public:
    // `positions`: the characters and line breaks of the whole selection, at most.
    explicit MimeDataWriter(std::int64_t positions) {
        const auto room = [&](qsizetype perPosition) {
            return static_cast<qsizetype>(positions) * perPosition + 4096;
        };
        rtf_.reserve(room(8));    // \'hh, a style's control words now and then
        html_.reserve(room(10));  // &shy;, a style's tags now and then
        text_.reserve(room(4));   // UTF-8
        std::string head;
        rtfWriter_.Begin(head);
        Append(rtf_, head);
        head.clear();
        BeginHtml(head);
        Append(html_, head);
    }
    ~MimeDataWriter() { Join(); }
    MimeDataWriter(const MimeDataWriter&) = delete;
    MimeDataWriter& operator=(const MimeDataWriter&) = delete;

    void Add(StyledDocument&& run) {
        JoinAndThrow();
        // The run written last is let go of on the text's thread, not this one.
        spent_ = std::move(run_);
        run_ = std::move(run);
        rtfThread_ = std::thread(Guarded(failed_[0], [this] {
            piece_[0].clear();
            rtfWriter_.Add(run_, piece_[0]);
            Append(rtf_, piece_[0]);
        }));
        htmlThread_ = std::thread(Guarded(failed_[1], [this] {
            piece_[1].clear();
            AddHtml(run_, piece_[1]);
            Append(html_, piece_[1]);
        }));
        textThread_ = std::thread(Guarded(failed_[2], [this] {
            StyledDocument().swap(spent_);
            piece_[2].clear();
            AppendText(run_, piece_[2]);
            Append(text_, piece_[2]);
        }));
    }

    std::unique_ptr<QMimeData> Finish() {
        JoinAndThrow();
        std::string tail;
        rtfWriter_.End(tail);
        Append(rtf_, tail);
        tail.clear();
        EndHtml(tail);
        Append(html_, tail);
        if (!text_.isEmpty())
            text_.chop(1);  // as CopyOf: a copy ends where the selection does
        auto data = std::make_unique<QMimeData>();
        for (QByteArray* bytes : {&rtf_, &html_, &text_})
            bytes->squeeze();
        data->setData("text/rtf", rtf_);
        data->setData("text/html", html_);
        data->setData("text/plain", text_);
        return data;
    }

  private:
    static void Append(QByteArray& bytes, const std::string& piece) {
        bytes.append(piece.data(), static_cast<qsizetype>(piece.size()));
    }
    void Join() {
        for (std::thread* thread : {&rtfThread_, &htmlThread_, &textThread_}) {
            if (thread->joinable())
                thread->join();
        }
    }
    void JoinAndThrow() {
        Join();
        for (std::exception_ptr& failure : failed_) {
            if (failure)
                std::rethrow_exception(std::exchange(failure, nullptr));
        }
    }

    RtfPieceWriter rtfWriter_;
    QByteArray rtf_;
    QByteArray html_;
    QByteArray text_;
    StyledDocument run_;
    StyledDocument spent_;
    std::string piece_[3];
    std::thread rtfThread_;
    std::thread htmlThread_;
    std::thread textThread_;
    std::exception_ptr failed_[3];
};

constexpr std::size_t kLinesPerRun = 4096;

}  // namespace

std::unique_ptr<QMimeData> MimeDataOf(const StyledDocument& selection) {
    std::int64_t positions = 0;
    for (const StyledLine& line : selection)
        positions += static_cast<std::int64_t>(line.text.size()) + 1;
    MimeDataWriter writer(positions);
    for (std::size_t from = 0; from < selection.size(); from += kLinesPerRun) {
        const auto to = std::min(selection.size(), from + kLinesPerRun);
        writer.Add(StyledDocument(selection.begin() + static_cast<std::ptrdiff_t>(from),
                                  selection.begin() + static_cast<std::ptrdiff_t>(to)));
    }
    return writer.Finish();
}

std::unique_ptr<QMimeData> MimeDataOfRuns(std::int64_t positions, const Clipboard::LineRuns& runs) {
    MimeDataWriter writer(positions);
    runs([&](StyledDocument&& run) { writer.Add(std::move(run)); });
    return writer.Finish();
}

void SystemClipboard::CopyInRuns(std::int64_t positions, const LineRuns& runs) {
    QGuiApplication::clipboard()->setMimeData(MimeDataOfRuns(positions, runs).release());
}

void SystemClipboard::Copy(const StyledDocument& selection) {
    QGuiApplication::clipboard()->setMimeData(MimeDataOf(selection).release());
}

}  // namespace softhyph
