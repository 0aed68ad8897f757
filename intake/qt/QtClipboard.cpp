#include "intake/qt/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <thread>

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

// The RTF on offer, or nothing.
std::optional<StyledDocument> ReadRtfOffered(const QMimeData& data) {
    for (const char* type : kRtfTypes) {
        if (!data.hasFormat(type))
            continue;
        const QByteArray rtf = data.data(type);
        const std::string_view bytes(rtf.constData(), static_cast<std::size_t>(rtf.size()));
        if (LooksLikeRtf(bytes))
            return ReadRtf(bytes);
    }
    return std::nullopt;
}

StyledDocument ReadPlainText(const QMimeData& data) {
    const QByteArray text = data.text().toUtf8();
    return ReadText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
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

// A format written a run of lines at a time, each run's bytes added to the mime data's own array
// at once, so that the format is never held a second time whole.
constexpr std::size_t kLinesPerRun = 4096;

// Room for a format that takes at most `perCharacter` bytes for a character and `perLine` for a
// line (what goes beyond grows the array as ever). Room never written costs no memory.
qsizetype RoomFor(const StyledDocument& lines, qsizetype perCharacter, qsizetype perLine) {
    qsizetype characters = 0;
    for (const StyledLine& line : lines)
        characters += static_cast<qsizetype>(line.text.size());
    return characters * perCharacter + static_cast<qsizetype>(lines.size()) * perLine + 4096;
}

// `add` writes a run of lines, `end` what comes after the last.
template <typename Add, typename End>
QByteArray InRuns(const StyledDocument& lines, qsizetype room, std::string head, const Add& add,
                  const End& end) {
    // Reserved once at its largest, the array never moves as it grows (a move would hold the
    // format twice for a moment); what is left over is given back at the end.
    QByteArray bytes;
    bytes.reserve(room);
    bytes.append(head.data(), static_cast<qsizetype>(head.size()));
    StyledDocument run;
    std::string piece;
    for (std::size_t from = 0; from < lines.size(); from += kLinesPerRun) {
        const auto to = std::min(lines.size(), from + kLinesPerRun);
        run.assign(lines.begin() + static_cast<std::ptrdiff_t>(from),
                   lines.begin() + static_cast<std::ptrdiff_t>(to));
        piece.clear();
        add(run, piece);
        bytes.append(piece.data(), static_cast<qsizetype>(piece.size()));
    }
    piece.clear();
    end(piece);
    bytes.append(piece.data(), static_cast<qsizetype>(piece.size()));
    bytes.squeeze();
    return bytes;
}

}  // namespace

std::unique_ptr<QMimeData> MimeDataOf(const StyledDocument& selection) {
    // The three formats are written side by side, each on a thread of its own, from the one
    // selection, which none of them changes.
    QByteArray rtf;
    QByteArray html;
    // What a writer throws (out of memory) is thrown here once both have ended.
    std::exception_ptr failed[2];
    const auto guarded = [](std::exception_ptr& failure, const auto& write) {
        return [&failure, &write] {
            try {
                write();
            } catch (...) {
                failure = std::current_exception();
            }
        };
    };
    const auto nothing = [](std::string&) {};
    const auto writeRtf = [&] {
        RtfPieceWriter writer;
        std::string head;
        writer.Begin(head);
        // \'hh a character, a style's control words at most beside it.
        rtf = InRuns(
            selection, RoomFor(selection, 8, 16), std::move(head),
            [&](const StyledDocument& run, std::string& out) { writer.Add(run, out); },
            [&](std::string& out) { writer.End(out); });
    };
    const auto writeHtml = [&] {
        std::string head;
        BeginHtml(head);
        // &shy; a character, a style's tags at most beside it.
        html = InRuns(selection, RoomFor(selection, 12, 16), std::move(head), AddHtml, EndHtml);
    };
    std::thread rtfWriter(guarded(failed[0], writeRtf));
    std::thread htmlWriter(guarded(failed[1], writeHtml));
    QByteArray text;
    try {
        text = InRuns(selection, RoomFor(selection, 4, 1), {}, AppendText, nothing);
    } catch (...) {
        rtfWriter.join();
        htmlWriter.join();
        throw;
    }
    rtfWriter.join();
    htmlWriter.join();
    for (const std::exception_ptr& failure : failed) {
        if (failure)
            std::rethrow_exception(failure);
    }
    if (!text.isEmpty())
        text.chop(1);  // as CopyOf: a copy ends where the selection does
    auto data = std::make_unique<QMimeData>();
    data->setData("text/rtf", rtf);
    data->setData("text/html", html);
    data->setData("text/plain", text);
    return data;
}

void SystemClipboard::Copy(const StyledDocument& selection) {
    QGuiApplication::clipboard()->setMimeData(MimeDataOf(selection).release());
}

}  // namespace softhyph
