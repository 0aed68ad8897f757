#include "formats/qt/HtmlImport.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>

#include "base/TextCodec.h"

namespace softhyph {

TFontStyles StylesOf(const QTextCharFormat& format) {
    TFontStyles styles;
    styles.Set(fsBold, IsBoldWeight(format.fontWeight()));
    styles.Set(fsItalic, format.fontItalic());
    styles.Set(fsUnderline, format.fontUnderline());
    styles.Set(fsStrikeOut, format.fontStrikeOut());
    return styles;
}

namespace {

constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kObjectReplacement = 0xFFFC;

void Append(StyledLine& line, const QString& text, TFontStyles styles) {
    const Cp1251Text encoded = EncodeCp1251(text.toUtf8().toStdString());
    line.text += encoded.bytes;
    line.styles.insert(line.styles.end(), encoded.bytes.size(), styles);
    line.foreign.insert(line.foreign.end(), encoded.foreign.begin(), encoded.foreign.end());
    line.breakStyle = styles;
}

}  // namespace

QString WithTagsQtKnows(const QString& html) {
    // <strike> (LibreOffice writes it) and <del> are struck out, <ins> underlined, as browsers
    // show them; Qt's import knows only <s> and <u> for these. The name must end at the tag's
    // end, a space or a slash: <del> and </DEL > are mapped, <details> and <insert> are not.
    static const QRegularExpression struck(QStringLiteral("<(/?)(?:strike|del)(?=[\\s/>])"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression inserted(QStringLiteral("<(/?)ins(?=[\\s/>])"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString mapped = html;
    mapped.replace(struck, QStringLiteral("<\\1s"));
    mapped.replace(inserted, QStringLiteral("<\\1u"));
    return mapped;
}

StyledDocument ReadHtml(const QString& html) {
    QTextDocument document;
    document.setHtml(WithTagsQtKnows(html));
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

}  // namespace softhyph
