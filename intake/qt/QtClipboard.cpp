#include "intake/qt/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <optional>

#include "base/Error.h"
#include "base/TextCodec.h"
#include "formats/RtfReader.h"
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

std::unique_ptr<QMimeData> MimeDataOf(const ClipboardContent& content) {
    auto data = std::make_unique<QMimeData>();
    data->setData("text/rtf",
                  QByteArray(content.rtf.data(), static_cast<qsizetype>(content.rtf.size())));
    if (!content.html.empty())
        data->setHtml(
            QString::fromUtf8(content.html.data(), static_cast<qsizetype>(content.html.size())));
    data->setText(
        QString::fromUtf8(content.text.data(), static_cast<qsizetype>(content.text.size())));
    return data;
}

}  // namespace softhyph
