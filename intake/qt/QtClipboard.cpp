#include "intake/qt/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <optional>

#include "dictionary/Error.h"
#include "editors/HtmlWriter.h"
#include "editors/RtfReader.h"
#include "editors/RtfWriter.h"
#include "editors/TextCodec.h"
#include "editors/TextFile.h"

namespace softhyph {

namespace {

constexpr const char* kRtfTypes[] = {"text/rtf", "text/richtext", "application/rtf"};
constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kObjectReplacement = 0xFFFC;

TFontStyles StylesOf(const QTextCharFormat& format) {
    TFontStyles styles;
    styles.Set(fsBold, format.fontWeight() >= 600);
    styles.Set(fsItalic, format.fontItalic());
    styles.Set(fsUnderline, format.fontUnderline());
    styles.Set(fsStrikeOut, format.fontStrikeOut());
    return styles;
}

void Append(StyledLine& line, const QString& text, TFontStyles styles) {
    const Cp1251Text encoded = EncodeCp1251(text.toUtf8().toStdString());
    line.text += encoded.bytes;
    line.styles.insert(line.styles.end(), encoded.bytes.size(), styles);
    line.foreign.insert(line.foreign.end(), encoded.foreign.begin(), encoded.foreign.end());
    line.breakStyle = styles;
}

StyledDocument PlainLinesOf(const StyledDocument& formatted) {
    StyledDocument plain;
    plain.reserve(formatted.size());
    for (const StyledLine& line : formatted)
        plain.push_back(StyledLine::Plain(line.text, line.foreign));
    return plain;
}

}  // namespace

StyledDocument ReadHtml(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    StyledDocument lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        StyledLine line;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            if (!piece.isValid())
                continue;
            const TFontStyles styles = StylesOf(piece.charFormat());
            // A line separator (<br>) ends a line within the block; an embedded object has no text.
            qsizetype start = 0;
            const QString text = piece.text();
            for (qsizetype i = 0; i <= text.size(); ++i) {
                if (i < text.size() && text[i] != kLineSeparator && text[i] != kObjectReplacement)
                    continue;
                Append(line, text.mid(start, i - start), styles);
                if (i < text.size() && text[i] == kLineSeparator) {
                    lines.push_back(std::move(line));
                    line = StyledLine{};
                    line.breakStyle = styles;
                }
                start = i + 1;
            }
        }
        lines.push_back(std::move(line));
    }
    // An empty document still has one block: no lines then.
    if (lines.size() == 1 && lines[0].text.empty())
        lines.clear();
    return lines;
}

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
    auto data = std::make_unique<QMimeData>();
    data->setData("text/rtf",
                  QByteArray(content.rtf.data(), static_cast<qsizetype>(content.rtf.size())));
    data->setText(
        QString::fromUtf8(content.text.data(), static_cast<qsizetype>(content.text.size())));
    QGuiApplication::clipboard()->setMimeData(data.release());
}

StyledDocument SystemClipboard::PasteFormatted() const {
    return ReadFormatted(QGuiApplication::clipboard()->mimeData());
}

StyledDocument SystemClipboard::PastePlain() const {
    return ReadPlain(QGuiApplication::clipboard()->mimeData());
}

void SystemClipboard::Empty() {
    QGuiApplication::clipboard()->clear();
}

std::unique_ptr<QMimeData> MimeDataOf(const StyledDocument& lines) {
    auto data = std::make_unique<QMimeData>();
    const std::string rtf = WriteRtf(lines);
    data->setData("text/rtf", QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())));
    const std::string html = WriteHtml(lines);
    data->setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
    std::string text = WriteText(lines);
    if (!text.empty())
        text.pop_back();  // the last line's break: a copy ends where the selection does
    data->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return data;
}

}  // namespace softhyph
