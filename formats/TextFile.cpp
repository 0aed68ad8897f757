#include "formats/TextFile.h"

#include <algorithm>

#include "formats/TextCodec.h"

namespace softhyph {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;

// The lines of Windows-1251 bytes cut at CR LF, LF and CR; `foreign` gives the characters of
// the 0x98 bytes in order (none: each stands for U+FFFD).
StyledDocument CutLines(std::string_view bytes, const ForeignCharacters& foreign) {
    StyledDocument lines;
    std::size_t nextForeign = 0;
    const auto add = [&](std::size_t from, std::size_t to) {
        const std::string_view text = bytes.substr(from, to - from);
        ForeignCharacters own;
        for (std::size_t at = text.find(static_cast<char>(kForeignByte));
             at != std::string_view::npos; at = text.find(static_cast<char>(kForeignByte), at + 1))
            own.push_back(nextForeign < foreign.size() ? foreign[nextForeign++] : kReplacement);
        lines.push_back(StyledLine::Plain(std::string(text), std::move(own)));
    };
    std::size_t start = 0;
    while (start < bytes.size()) {
        // find_first_of would call memchr once a byte; line breaks are found by hand.
        const auto stop = std::find_if(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                                       bytes.end(), [](char c) { return c == '\r' || c == '\n'; });
        const auto end = stop == bytes.end() ? std::string_view::npos
                                             : static_cast<std::size_t>(stop - bytes.begin());
        if (end == std::string_view::npos) {
            add(start, bytes.size());
            break;
        }
        add(start, end);
        start =
            end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

// Collects characters into Windows-1251 bytes; for UTF-16, whose units need decoding first.
class Encoder {
  public:
    void Add(char32_t c) {
        const unsigned char byte = UnicodeToCp1251(c);
        text_.bytes.push_back(static_cast<char>(byte));
        if (byte == kForeignByte)
            text_.foreign.push_back(c);
    }
    StyledDocument Finish() { return CutLines(text_.bytes, text_.foreign); }

  private:
    Cp1251Text text_;
};

StyledDocument ReadUtf16(std::string_view bytes, bool bigEndian) {
    Encoder cutter;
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
                cutter.Add(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        cutter.Add(c >= 0xD800 && c <= 0xDFFF ? kReplacement : c);
    }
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
    bool wellFormed = false;
    const Cp1251Text text = EncodeCp1251(body, &wellFormed);
    if (wellFormed)
        return CutLines(text.bytes, text.foreign);
    // Windows-1251 as it stands; 0x98, unassigned in the code page, enters as U+FFFD.
    return CutLines(bytes, {});
}

std::string WriteText(const StyledDocument& lines) {
    std::string out;
    std::size_t bytes = 0;
    for (const StyledLine& line : lines)
        bytes += line.text.size() + 1;
    out.reserve(bytes * 2);  // Cyrillic letters take two bytes in UTF-8
    for (const StyledLine& line : lines) {
        AppendDecodedCp1251(out, line.text, line.foreign);
        out += '\n';
    }
    return out;
}

}  // namespace softhyph
