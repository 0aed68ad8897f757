#include "formats/HtmlWriter.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/TextCodec.h"

namespace softhyph {

namespace {

constexpr std::string_view kHead =
    "<!DOCTYPE html>\n"
    "<html>\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<title>softhyph</title>\n"
    "<style>p { white-space: pre-wrap; }</style>\n"
    "</head>\n"
    "<body>\n";
constexpr std::string_view kTail = "</body>\n</html>\n";

struct Tag {
    TFontStyle style;
    std::string_view open;
    std::string_view close;
};
// Outermost first.
constexpr std::array<Tag, 4> kTags = {{{fsBold, "<b>", "</b>"},
                                       {fsItalic, "<i>", "</i>"},
                                       {fsUnderline, "<u>", "</u>"},
                                       {fsStrikeOut, "<s>", "</s>"}}};

// The style tags open in a paragraph, innermost last.
class OpenTags {
  public:
    // Closes from the innermost tag down to the first that `to` does not keep, then opens what
    // `to` adds, so that a tag stays open for as long as its style lasts where nesting allows.
    void Change(std::string& out, TFontStyles to) {
        std::size_t keep = 0;
        while (keep < open_.size() && to.Contains(open_[keep]->style))
            ++keep;
        while (open_.size() > keep) {
            out += open_.back()->close;
            open_.pop_back();
        }
        for (const Tag& tag : kTags) {
            if (!to.Contains(tag.style) || IsOpen(tag.style))
                continue;
            out += tag.open;
            open_.push_back(&tag);
        }
    }

  private:
    bool IsOpen(TFontStyle style) const {
        for (const Tag* tag : open_)
            if (tag->style == style)
                return true;
        return false;
    }
    std::vector<const Tag*> open_;
};

// HTML text admits no control character but white space, and UTF-8 no surrogate.
bool IsAllowed(char32_t c) {
    if (c < 0x20)
        return c == '\t';
    return !(c >= 0x7F && c <= 0x9F) && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF;
}

void AppendCharacter(std::string& out, char32_t c) {
    switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case 0x00AD:
            out += "&shy;";
            break;
        case 0x00A0:
            out += "&nbsp;";
            break;
        default:
            AppendUtf8(out, IsAllowed(c) ? c : 0xFFFD);
            break;
    }
}

// What AppendCharacter writes for each byte of the code page, the foreign byte aside (its
// character stands beside the line).
struct ByteInHtml {
    char bytes[7];
    unsigned char size;
};
const std::array<ByteInHtml, 256>& BytesInHtml() {
    static const std::array<ByteInHtml, 256> table = [] {
        std::array<ByteInHtml, 256> made{};
        for (unsigned byte = 0; byte < 256; ++byte) {
            std::string html;
            AppendCharacter(html, Cp1251ToUnicode(static_cast<unsigned char>(byte)));
            html.copy(made[byte].bytes, sizeof made[byte].bytes);
            made[byte].size = static_cast<unsigned char>(html.size());
        }
        return made;
    }();
    return table;
}

// Appends the HTML of the bytes of `text` (in one style), their foreign characters taken from
// `foreign` on at `nextForeign`, a buffer of bytes at a time.
void AppendStretch(std::string& out, std::string_view text, const ForeignCharacters& foreign,
                   std::size_t& nextForeign) {
    const std::array<ByteInHtml, 256>& table = BytesInHtml();
    char buffer[4096];
    std::size_t used = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == kForeignByte) {
            out.append(buffer, used);
            used = 0;
            AppendCharacter(out, nextForeign < foreign.size() ? foreign[nextForeign++] : 0xFFFD);
            continue;
        }
        if (used + sizeof table[byte].bytes > sizeof buffer) {
            out.append(buffer, used);
            used = 0;
        }
        std::memcpy(buffer + used, table[byte].bytes, sizeof table[byte].bytes);
        used += table[byte].size;
    }
    out.append(buffer, used);
}

}  // namespace

std::string WriteHtml(const StyledDocument& lines) {
    std::string out;
    BeginHtml(out);
    AddHtml(lines, out);
    EndHtml(out);
    return out;
}

void BeginHtml(std::string& out) {
    out += kHead;
}

void EndHtml(std::string& out) {
    out += kTail;
}

void AddHtml(const StyledDocument& lines, std::string& out) {
    for (const StyledLine& line : lines) {
        out += "<p>";
        if (line.text.empty())
            out += "<br>";
        OpenTags tags;
        std::size_t nextForeign = 0;
        // A stretch of one style at a time: the tags change only between two.
        for (std::size_t i = 0; i < line.text.size();) {
            const std::size_t end = line.StretchEnd(i);
            tags.Change(out, line.StyleAt(i));
            AppendStretch(out, std::string_view(line.text).substr(i, end - i), line.foreign,
                          nextForeign);
            i = end;
        }
        tags.Change(out, {});
        out += "</p>\n";
    }
}

}  // namespace softhyph
