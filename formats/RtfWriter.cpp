#include "formats/RtfWriter.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "base/TextCodec.h"

namespace softhyph {

namespace {

// No font table and no font or size: pasted into a document, the text takes the receiving
// paragraph's font, as its own text does (a named face, even only as the default \deff, comes
// into LibreOffice as that face on every span). The bytes are Windows-1251 by \ansicpg1251.
constexpr std::string_view kHeader = "{\\rtf1\\ansi\\ansicpg1251\r\n\\uc1\\pard";

constexpr char kHex[] = "0123456789abcdef";

class RtfOutput {
  public:
    RtfOutput(std::string& out, bool& delimit) : out_(out), delimit_(delimit) {}

    // A control word; text after it needs a delimiting space.
    void Word(std::string_view word) {
        out_ += word;
        delimit_ = true;
    }
    // A control symbol or a complete escape, which delimits itself.
    void Escape(std::string_view escape) {
        out_ += escape;
        delimit_ = false;
    }
    void Literal(char c) {
        if (delimit_)
            out_ += ' ';
        delimit_ = false;
        out_ += c;
    }
    void Hex(unsigned char byte) {
        const char escape[] = {'\\', '\'', kHex[byte >> 4], kHex[byte & 0x0F]};
        Escape(std::string_view(escape, sizeof escape));
    }
    void Unit(char32_t unit) {
        const int signedUnit =
            unit > 0x7FFF ? static_cast<int>(unit) - 0x10000 : static_cast<int>(unit);
        out_ += "\\u";
        out_ += std::to_string(signedUnit);
        out_ += '?';
        delimit_ = false;
    }
    void Foreign(char32_t c) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c >= 0x10000) {
            Unit(0xD800 + ((c - 0x10000) >> 10));
            Unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            Unit(c);
        }
    }

    void Style(TFontStyles from, TFontStyles to) {
        const auto change = [&](TFontStyle style, std::string_view on, std::string_view off) {
            if (from.Contains(style) != to.Contains(style))
                Word(to.Contains(style) ? on : off);
        };
        change(fsBold, "\\b", "\\b0");
        change(fsItalic, "\\i", "\\i0");
        change(fsUnderline, "\\ul", "\\ulnone");
        change(fsStrikeOut, "\\strike", "\\strike0");
    }

    void EndParagraph() {
        out_ += "\\par \r\n";
        delimit_ = false;
    }

  private:
    std::string& out_;
    bool& delimit_;  // text after the last control word needs a delimiting space
};

// How each byte of the code page is written, but a tab (a control word) and the foreign byte
// (its character stands beside the line): as itself (`literal`, after a delimiting space where
// a control word comes before it), or as an escape that delimits itself.
struct ByteInRtf {
    char bytes[4];
    unsigned char size;
    bool literal;
};
const std::array<ByteInRtf, 256>& BytesInRtf() {
    static const std::array<ByteInRtf, 256> table = [] {
        std::array<ByteInRtf, 256> made{};
        for (unsigned value = 0; value < 256; ++value) {
            const auto byte = static_cast<unsigned char>(value);
            ByteInRtf& entry = made[value];
            const auto put = [&](std::string_view bytes) {
                bytes.copy(entry.bytes, sizeof entry.bytes);
                entry.size = static_cast<unsigned char>(bytes.size());
            };
            if (byte == '\\' || byte == '{' || byte == '}') {
                const char escape[] = {'\\', static_cast<char>(byte)};
                put(std::string_view(escape, 2));
            } else if (byte == 0xAD) {
                put("\\-");
            } else if (byte == 0xA0) {
                put("\\~");
            } else if (byte < 0x20 || byte >= 0x80) {
                const char escape[] = {'\\', '\'', kHex[byte >> 4], kHex[byte & 0x0F]};
                put(std::string_view(escape, sizeof escape));
            } else {
                const char literal = static_cast<char>(byte);
                put(std::string_view(&literal, 1));
                entry.literal = true;
            }
        }
        return made;
    }();
    return table;
}

}  // namespace

std::string WriteRtf(const StyledDocument& lines) {
    std::string out;
    RtfPieceWriter writer;
    writer.Begin(out);
    writer.Add(lines, out);
    writer.End(out);
    return out;
}

void RtfPieceWriter::Begin(std::string& out) {
    out += kHeader;
    delimit_ = true;
    current_ = {};
}

void RtfPieceWriter::End(std::string& out) {
    out += '}';
}

void RtfPieceWriter::Add(const StyledDocument& lines, std::string& text) {
    // Room for four bytes a character (\'xx, as a Cyrillic letter is written), so that a long
    // line's output is not copied at each doubling, its old and new buffers held at once; what
    // goes unused is never touched.
    std::size_t room = text.size();
    for (const StyledLine& line : lines)
        room += 4 * line.text.size() + 16;
    text.reserve(room);
    RtfOutput out(text, delimit_);
    TFontStyles& current = current_;
    const std::array<ByteInRtf, 256>& table = BytesInRtf();
    // The bytes of a stretch go through a buffer of their own, which goes out before anything
    // that `out` writes.
    char buffer[4096];
    std::size_t used = 0;
    const auto flush = [&] {
        text.append(buffer, used);
        used = 0;
    };
    for (const StyledLine& line : lines) {
        std::size_t nextForeign = 0;
        // A stretch of one style at a time: the style changes only between two.
        for (std::size_t i = 0; i < line.text.size();) {
            const TFontStyles style = line.StyleAt(i);
            const std::size_t end = line.StretchEnd(i);
            out.Style(current, style);
            current = style;
            for (; i < end; ++i) {
                const auto byte = static_cast<unsigned char>(line.text[i]);
                if (byte == kForeignByte || byte == '\t') {
                    flush();
                    if (byte == '\t')
                        out.Word("\\tab");
                    else
                        out.Foreign(nextForeign < line.foreign.size() ? line.foreign[nextForeign++]
                                                                      : 0xFFFD);
                    continue;
                }
                if (used + 1 + sizeof table[byte].bytes > sizeof buffer)
                    flush();
                if (table[byte].literal && delimit_)
                    buffer[used++] = ' ';
                delimit_ = false;
                std::memcpy(buffer + used, table[byte].bytes, sizeof table[byte].bytes);
                used += table[byte].size;
            }
            flush();
        }
        out.Style(current, line.breakStyle);
        current = line.breakStyle;
        out.EndParagraph();
    }
}

}  // namespace softhyph
