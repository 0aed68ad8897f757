#include "editors/TextFile.h"

#include "editors/TextCodec.h"

namespace softhyph {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;

// Collects Windows-1251 bytes into lines, cutting at CR LF, LF and CR.
class LineCutter {
  public:
    // `foreign` is the character a 0x98 byte stands for.
    void Add(unsigned char byte, char32_t foreign = kReplacement) {
        if (pendingCr_) {
            pendingCr_ = false;
            if (byte == '\n')
                return;
        }
        if (byte == '\r' || byte == '\n') {
            lines_.push_back(StyledLine::Plain(std::move(text_), std::move(foreign_)));
            text_.clear();
            foreign_.clear();
            open_ = false;
            pendingCr_ = byte == '\r';
            return;
        }
        text_.push_back(static_cast<char>(byte));
        if (byte == kForeignByte)
            foreign_.push_back(foreign);
        open_ = true;
    }
    void AddCharacter(char32_t c) { Add(UnicodeToCp1251(c), c); }
    StyledDocument Finish() {
        if (open_)
            lines_.push_back(StyledLine::Plain(std::move(text_), std::move(foreign_)));
        return std::move(lines_);
    }

  private:
    StyledDocument lines_;
    std::string text_;
    ForeignCharacters foreign_;
    bool open_ = false;  // a line has begun since the last break
    bool pendingCr_ = false;
};

StyledDocument ReadUtf8(std::string_view bytes) {
    const Cp1251Text text = EncodeCp1251(bytes);
    LineCutter cutter;
    std::size_t nextForeign = 0;
    for (const char c : text.bytes) {
        const auto byte = static_cast<unsigned char>(c);
        cutter.Add(byte, byte == kForeignByte ? text.foreign[nextForeign++] : kReplacement);
    }
    return cutter.Finish();
}

StyledDocument ReadUtf16(std::string_view bytes, bool bigEndian) {
    LineCutter cutter;
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto high = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
        const auto low = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
        return (char32_t{high} << 8) | low;
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cutter.AddCharacter(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        cutter.AddCharacter(c >= 0xD800 && c <= 0xDFFF ? kReplacement : c);
    }
    return cutter.Finish();
}

// 0x98, unassigned in the code page, stands for no character: it enters as U+FFFD.
StyledDocument ReadWindows1251(std::string_view bytes) {
    LineCutter cutter;
    for (const char c : bytes)
        cutter.Add(static_cast<unsigned char>(c));
    return cutter.Finish();
}

}  // namespace

StyledDocument ReadText(std::string_view bytes) {
    if (bytes.starts_with(kUtf16LittleMark))
        return ReadUtf16(bytes.substr(2), false);
    if (bytes.starts_with(kUtf16BigMark))
        return ReadUtf16(bytes.substr(2), true);
    std::string_view body = bytes;
    if (body.starts_with(kUtf8Mark))
        body.remove_prefix(kUtf8Mark.size());
    return IsValidUtf8(body) ? ReadUtf8(body) : ReadWindows1251(bytes);
}

std::string WriteText(const StyledDocument& lines) {
    std::string out;
    for (const StyledLine& line : lines) {
        out += DecodeCp1251(line.text, line.foreign);
        out += '\n';
    }
    return out;
}

}  // namespace softhyph
