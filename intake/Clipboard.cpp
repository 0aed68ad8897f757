/*
 * Converts between styled documents and the formats a clipboard carries, and finds a local path in
 * a list of copied files. Copying joins any runs into one document, writes it in three formats and
 * hands them to SetContent. Pasting goes the other way: RTF or text is parsed afresh on each call,
 * and TakePaste stores both results for a later reader.
 */
#include "intake/Clipboard.h"

#include <iterator>
#include <utility>

#include "base/Ascii.h"
#include "formats/HtmlWriter.h"
#include "formats/RtfReader.h"
#include "formats/RtfWriter.h"
#include "formats/TextFile.h"

namespace softhyph {

ClipboardContent CopyOf(const StyledDocument& selection) {
    ClipboardContent copy{WriteRtf(selection), WriteText(selection), WriteHtml(selection)};
    // An empty selection may leave no text, and pop_back on an empty string is undefined;
    // otherwise "a\nb\n" becomes "a\nb".
    if (!copy.text.empty())
        copy.text.pop_back();  // the last line's break: a copy ends where the selection does
    return copy;
}

void Clipboard::CopyInRuns(std::int64_t, const LineRuns& runs) {
    StyledDocument selection;
    // The lambda holds a reference to the local document, so `runs` must make its calls before it
    // returns.
    runs([&](StyledDocument&& run) {
        selection.insert(selection.end(), std::make_move_iterator(run.begin()),
                         std::make_move_iterator(run.end()));
    });
    Copy(selection);
}

Clipboard::PasteReading Clipboard::TakePaste() const {
    // Without mutable the captured copies would be const, and the move would quietly copy both
    // documents.
    return [copies = PastedCopies{PasteFormatted(), PastePlain()}]() mutable {
        return std::move(copies);
    };
}

namespace {

std::string PercentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A malformed or cut-off escape such as "%zz" or a final "%2" stays as written. Decoded
        // bytes are not scanned again, so "%2541" gives "%41".
        if (text[i] == '%' && i + 2 < text.size() && AsciiHexValue(text[i + 1]) >= 0 &&
            AsciiHexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(AsciiHexValue(text[i + 1]) * 16 + AsciiHexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The path of a file: URI on this machine, or nothing.
std::optional<std::string> LocalPathOf(std::string_view uri) {
    constexpr std::string_view kScheme = "file:";
    if (uri.size() < kScheme.size() || AsciiLowered(uri.substr(0, kScheme.size())) != kScheme)
        return std::nullopt;
    uri.remove_prefix(kScheme.size());
    if (uri.starts_with("//")) {
        uri.remove_prefix(2);
        const std::size_t slash = uri.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        const std::string_view host = uri.substr(0, slash);
        if (!host.empty() && AsciiLowered(host) != "localhost")
            return std::nullopt;
        uri.remove_prefix(slash);
    }
    if (!uri.starts_with('/'))
        return std::nullopt;
    // A query or a fragment is no part of a file's name.
    uri = uri.substr(0, uri.find_first_of("?#"));
    // Decoding comes after the cut, so an escaped "%23" survives as a "#" in the name.
    return PercentDecoded(uri);
}

}  // namespace

std::optional<std::string> FirstLocalFile(std::string_view uriList) {
    bool first = true;
    while (!uriList.empty()) {
        const std::size_t end = uriList.find('\n');
        std::string_view line = uriList.substr(0, end);
        // A last line without a break gives npos, where end + 1 would wrap to 0 and the loop would
        // never finish.
        uriList.remove_prefix(end == std::string_view::npos ? uriList.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // A file manager's own list says first whether the files were copied or cut.
        if (std::exchange(first, false) && (line == "copy" || line == "cut"))
            continue;
        if (line.empty() || line.starts_with('#'))
            continue;
        if (std::optional<std::string> path = LocalPathOf(line))
            return path;
    }
    return std::nullopt;
}

std::optional<std::string> MemoryClipboard::PastedFile() const {
    return content_ ? FirstLocalFile(content_->uriList) : std::nullopt;
}

StyledDocument MemoryClipboard::PasteFormatted() const {
    if (!content_)
        return {};
    if (LooksLikeRtf(content_->rtf))
        return ReadRtf(content_->rtf);
    return ReadText(content_->text);
}

StyledDocument MemoryClipboard::PastePlain() const {
    if (!content_)
        return {};
    // Text that is present wins even beside RTF; with neither, ReadText gets an empty string.
    if (!content_->text.empty() || !LooksLikeRtf(content_->rtf))
        return ReadText(content_->text);
    StyledDocument plain = ReadRtf(content_->rtf);
    // Only the text and `foreign` are carried into the new line, which drops the RTF's styles.
    for (StyledLine& line : plain)
        line = StyledLine::Plain(std::move(line.text), std::move(line.foreign));
    return plain;
}

}  // namespace softhyph
