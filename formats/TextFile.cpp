#include "formats/TextFile.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "base/ByteScan.h"
#include "base/TextCodec.h"
#include "formats/TextDecoder.h"

namespace softhyph {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Calls onLine(line, foreign, lineBreak) for each line of the Windows-1251 bytes cut at CR LF, LF
// and CR; `foreign` gives the characters of the 0x98 bytes in order (none left: U+FFFD), and
// `lineBreak` the break that ends the line (empty for a last line without one).
template <typename OnLine>
void CutLines(std::string_view bytes, const ForeignCharacters& foreign, OnLine onLine) {
    std::size_t nextForeign = 0;
    ForeignCharacters own;
    const auto add = [&](std::size_t from, std::size_t to, std::size_t next, bool holdsForeign) {
        const std::string_view text = bytes.substr(from, to - from);
        own.clear();
        if (holdsForeign) {
            const auto take = [&] {
                own.push_back(nextForeign < foreign.size() ? foreign[nextForeign++] : kReplacement);
            };
            std::size_t at = 0;
            for (; at + 8 <= text.size(); at += 8) {
                // A flag above the lowest may be false: each is checked against its byte.
                for (std::uint64_t found = MatchingBytes(LoadWord(text.data() + at), kForeignByte);
                     found != 0; found &= found - 1)
                    if (text[at + FirstByteIn(found)] == static_cast<char>(kForeignByte))
                        take();
            }
            for (; at < text.size(); ++at)
                if (text[at] == static_cast<char>(kForeignByte))
                    take();
        }
        onLine(text, own, bytes.substr(to, next - to));
    };
    // One pass by hand finds each line's break and tells whether the line holds a 0x98:
    // memchr, called twice a line, costs more on short lines.
    const char* const data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t start = 0;
    while (start < size) {
        std::size_t end = start;
        bool holdsForeign = false;
        // Eight bytes at a time while none of them is a line break.
        while (end + 8 <= size) {
            const std::uint64_t word = LoadWord(data + end);
            const std::uint64_t breaks = MatchingBytes(word, '\r') | MatchingBytes(word, '\n');
            if (breaks != 0)
                break;
            holdsForeign |= MatchingBytes(word, kForeignByte) != 0;
            end += 8;
        }
        for (; end < size; ++end) {
            const char c = data[end];
            if (c == '\r' || c == '\n')
                break;
            holdsForeign |= c == static_cast<char>(kForeignByte);
        }
        const std::size_t next =
            end == size
                ? size
                : end + (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n' ? 2 : 1);
        add(start, end, next, holdsForeign);
        start = next;
    }
}

}  // namespace

StyledDocument ReadText(std::string_view bytes, std::optional<Encoding> forced,
                        TextReading* reading) {
    const DecodedText decoded = DecodeText(bytes, forced);
    if (reading != nullptr)
        *reading = {decoded.encoding, decoded.invalid};
    StyledDocument lines;
    CutLines(decoded.text.bytes, decoded.text.foreign,
             [&](std::string_view line, const ForeignCharacters& foreign, std::string_view) {
                 lines.push_back(StyledLine::Plain(std::string(line), foreign));
             });
    return lines;
}

void ForEachLine(const Cp1251Text& text,
                 const std::function<void(std::string_view, const ForeignCharacters&)>& onLine) {
    CutLines(text.bytes, text.foreign,
             [&](std::string_view line, const ForeignCharacters& foreign, std::string_view) {
                 onLine(line, foreign);
             });
}

void ForEachLineAndBreak(const Cp1251Text& text,
                         const std::function<void(std::string_view, const ForeignCharacters&,
                                                  std::string_view)>& onLine) {
    CutLines(text.bytes, text.foreign, onLine);
}

std::string InvalidBytesNote(std::string_view name, const TextReading& reading, InvalidBytesGo go) {
    const std::size_t count = reading.invalid.count;
    if (count == 0)
        return {};
    std::string note;
    note.append(name).append(": ").append(std::to_string(count));
    note.append(count == 1 ? " byte is not " : " bytes are not ").append(NameOf(reading.encoding));
    note.append(" (the first at offset ").append(std::to_string(reading.invalid.first));
    note.append(count == 1 ? "); it is" : "); they are");
    note.append(go == InvalidBytesGo::InPlace
                    ? " kept as in the file."
                    : " kept as in the file, and shown as U+FFFD in the view, RTF and HTML.");
    return note;
}

std::string WriteText(const StyledDocument& lines) {
    std::string out;
    AppendText(lines, out);
    return out;
}

void AppendText(const StyledDocument& lines, std::string& out) {
    std::size_t bytes = 0;
    for (const StyledLine& line : lines)
        bytes += line.text.size() + 1;
    out.reserve(out.size() + bytes * 2);  // Cyrillic letters take two bytes in UTF-8
    for (const StyledLine& line : lines) {
        AppendDecodedCp1251(out, line.text, line.foreign);
        out += '\n';
    }
}

}  // namespace softhyph
