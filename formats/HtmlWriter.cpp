#include "formats/HtmlWriter.h"

#include <array>
#include <cstddef>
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
        for (std::size_t i = 0; i < line.text.size(); ++i) {
            tags.Change(out, i < line.styles.size() ? line.styles[i] : TFontStyles{});
            const auto byte = static_cast<unsigned char>(line.text[i]);
            char32_t c = Cp1251ToUnicode(byte);
            if (byte == kForeignByte)
                c = nextForeign < line.foreign.size() ? line.foreign[nextForeign++] : 0xFFFD;
            AppendCharacter(out, c);
        }
        tags.Change(out, {});
        out += "</p>\n";
    }
}

}  // namespace softhyph
