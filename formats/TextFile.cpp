#include "formats/TextFile.h"

#include <algorithm>
#include <functional>

#include "formats/TextCodec.h"
#include "formats/TextDecoder.h"

namespace softhyph {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Calls onLine(line, foreign) for each line of the Windows-1251 bytes cut at CR LF, LF and CR;
// `foreign` gives the characters of the 0x98 bytes in order (none left: U+FFFD).
template <typename OnLine>
void CutLines(std::string_view bytes, const ForeignCharacters& foreign, OnLine onLine) {
    std::size_t nextForeign = 0;
    ForeignCharacters own;
    const auto add = [&](std::size_t from, std::size_t to) {
        const std::string_view text = bytes.substr(from, to - from);
        own.clear();
        for (std::size_t at = text.find(static_cast<char>(kForeignByte));
             at != std::string_view::npos; at = text.find(static_cast<char>(kForeignByte), at + 1))
            own.push_back(nextForeign < foreign.size() ? foreign[nextForeign++] : kReplacement);
        onLine(text, own);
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
}

}  // namespace

StyledDocument ReadText(std::string_view bytes, std::optional<Encoding> forced,
                        TextReading* reading) {
    const DecodedText decoded = DecodeText(bytes, forced);
    if (reading != nullptr)
        *reading = {decoded.encoding, decoded.invalid};
    StyledDocument lines;
    CutLines(decoded.text.bytes, decoded.text.foreign,
             [&](std::string_view line, const ForeignCharacters& foreign) {
                 lines.push_back(StyledLine::Plain(std::string(line), foreign));
             });
    return lines;
}

void ForEachLine(const Cp1251Text& text,
                 const std::function<void(std::string_view, const ForeignCharacters&)>& onLine) {
    CutLines(text.bytes, text.foreign, onLine);
}

std::string InvalidBytesNote(std::string_view name, const TextReading& reading) {
    const std::size_t count = reading.invalid.count;
    if (count == 0)
        return {};
    std::string note;
    note.append(name).append(": ").append(std::to_string(count));
    note.append(count == 1 ? " byte is not " : " bytes are not ").append(NameOf(reading.encoding));
    note.append(" (the first at offset ").append(std::to_string(reading.invalid.first));
    note.append(count == 1 ? "); it is" : "); they are");
    note.append(" kept as in the file, and shown as U+FFFD in the view, RTF and HTML.");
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
