#include "formats/qt/HtmlImport.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>
#include <initializer_list>
#include <unordered_map>
#include <utility>
#include <vector>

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

namespace {

bool IsOneOf(QStringView name, std::initializer_list<const char16_t*> names) {
    for (const char16_t* candidate : names) {
        if (name == QStringView(candidate))
            return true;
    }
    return false;
}

// Elements without an end tag.
bool IsVoid(QStringView name) {
    return IsOneOf(name, {u"area", u"base", u"br", u"col", u"embed", u"hr", u"img", u"input",
                          u"link", u"meta", u"param", u"source", u"track", u"wbr"});
}

// Elements that the next one of their kind ends, as a browser reads "<p>a<p>b".
bool EndsAtItsKind(QStringView name) {
    return IsOneOf(name, {u"p", u"li", u"dt", u"dd", u"tr", u"td", u"th", u"option"});
}

// Elements whose start and end break the line.
bool IsBlock(QStringView name) {
    return IsOneOf(
        name,
        {u"address", u"article",  u"aside",   u"blockquote", u"center", u"dd",   u"div", u"dl",
         u"dt",      u"fieldset", u"figure",  u"footer",     u"form",   u"h1",   u"h2",  u"h3",
         u"h4",      u"h5",       u"h6",      u"header",     u"li",     u"main", u"nav", u"ol",
         u"p",       u"pre",      u"section", u"table",      u"td",     u"th",   u"tr",  u"ul"});
}

}  // namespace

QString FlattenedBeyondDepth(const QString& html, int limit) {
    struct Open {
        QString name;
        bool dropped;
    };
    std::vector<Open> open;
    std::unordered_map<QString, int> openOfName;  // how many of each name `open` holds
    QString out;
    bool droppedAny = false;
    bool textSinceBreak = false;
    // A block element taken out after text: a <br> goes before the next text, unless a block
    // kept comes first and ends the line itself.
    bool breakDue = false;
    const auto pop = [&] {
        --openOfName[open.back().name];
        open.pop_back();
    };
    const auto blockBreak = [&](QStringView name, bool dropped) {
        if (!IsBlock(name))
            return;
        breakDue = dropped && (breakDue || textSinceBreak);
        textSinceBreak = false;
    };
    const QStringView all(html);
    const qsizetype size = all.size();
    qsizetype i = 0;
    while (i < size) {
        if (all[i] != u'<') {
            qsizetype next = all.indexOf(u'<', i);
            if (next < 0)
                next = size;
            const QStringView text = all.sliced(i, next - i);
            if (!text.trimmed().isEmpty()) {
                if (std::exchange(breakDue, false))
                    out += QStringLiteral("<br>");
                textSinceBreak = true;
            }
            out += text;
            i = next;
            continue;
        }
        if (all.sliced(i).startsWith(u"<!--")) {
            const qsizetype close = all.indexOf(u"-->", i + 4);
            const qsizetype end = close < 0 ? size : close + 3;
            out += all.sliced(i, end - i);
            i = end;
            continue;
        }
        // The tag, to its '>' outside quotes.
        qsizetype j = i + 1;
        for (QChar quote; j < size; ++j) {
            const QChar c = all[j];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                break;
            }
        }
        const qsizetype end = j < size ? j + 1 : size;
        const QStringView tag = all.sliced(i, end - i);
        i = end;
        const bool closing = tag.size() > 1 && tag[1] == u'/';
        qsizetype k = closing ? 2 : 1;
        const qsizetype nameStart = k;
        while (k < tag.size() && (tag[k].isLetterOrNumber() || tag[k] == u'-' || tag[k] == u':'))
            ++k;
        const QString name = tag.sliced(nameStart, k - nameStart).toString().toLower();
        // A declaration, a processing instruction or a stray '<' passes as it is.
        if (name.isEmpty() || !tag[nameStart].isLetter()) {
            out += tag;
            continue;
        }
        if (closing) {
            if (openOfName[name] == 0) {
                out += tag;  // nothing to end: Qt passes over it
                continue;
            }
            while (open.back().name != name)
                pop();
            const bool dropped = open.back().dropped;
            pop();
            if (!dropped)
                out += tag;
            blockBreak(name, dropped);
            continue;
        }
        if (IsVoid(name) || tag.endsWith(u"/>")) {
            out += tag;
            if (name == u"br")
                textSinceBreak = breakDue = false;
            continue;
        }
        if (EndsAtItsKind(name) && !open.empty() && open.back().name == name)
            pop();
        const bool drop = std::ssize(open) >= limit;
        open.push_back({name, drop});
        ++openOfName[name];
        if (!drop)
            out += tag;
        droppedAny = droppedAny || drop;
        blockBreak(name, drop);
        // A script's or a style's content is no markup: it goes whole, or with its element.
        if (name == u"script" || name == u"style") {
            qsizetype close = all.indexOf(QStringLiteral("</") + name, i, Qt::CaseInsensitive);
            if (close < 0)
                close = size;
            if (!drop)
                out += all.sliced(i, close - i);
            i = close;
        }
    }
    return droppedAny ? out : html;
}

StyledDocument ReadHtml(const QString& html) {
    QTextDocument document;
    document.setHtml(WithTagsQtKnows(FlattenedBeyondDepth(html, kHtmlDepthLimit)));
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
