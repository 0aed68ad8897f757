#include "pass/TextPieces.h"

#include <malloc.h>

#include <algorithm>
#include <optional>

#include "base/ByteScan.h"
#include "base/Stop.h"
#include "base/TextCodec.h"
#include "pass/LineRebuilder.h"
#include "pass/StreamingPass.h"

namespace softhyph {

namespace {

// Pieces are shorter when many are in flight, so that together they read about this much: with
// all the buffers a piece fills (about five times its bytes), about 10 MB at any number of jobs.
constexpr std::size_t kPiecesInFlight = 2 << 20;
constexpr std::size_t kShortestPiece = 16 * 1024;
// The least text a job is started for.
constexpr std::int64_t kBytesPerJob = 1 << 20;
// The most the pieces in flight may have read, together (RunInOrder's budget): a piece of
// prose is a piece's length, so only pieces of long lines are held back, and all of them take
// about five times as much (their text, its rebuilt lines and output).
constexpr std::size_t kInFlight = 8 << 20;

std::size_t ForeignIn(std::string_view bytes) {
    return static_cast<std::size_t>(
        std::count(bytes.begin(), bytes.end(), static_cast<char>(kForeignByte)));
}

// A line longer than this is written in parts of this size, so that the output makes no room
// for three bytes a character of the whole line at once.
constexpr std::size_t kLongLine = 64 * 1024;
// A line longer than this is rebuilt by a rebuilder of its own, whose buffers (about four
// times the line, and its answer cache) go with it: each thread's rebuilder keeps room for the
// longest line it rebuilt, and keeps its cache warm for the lines up to this length.
constexpr std::size_t kOwnRebuilder = 256 * 1024;

// What a buffer may keep between pieces: the room normal pieces grow it to. A piece that made
// it larger (a long line) gives it back.
constexpr std::size_t kKept = 4 * kTextPieceLength;

template <typename Buffer>
void GiveBackIfLarge(Buffer& buffer) {
    if (buffer.capacity() > kKept)
        Buffer().swap(buffer);
}

// The text form of a rebuilt line, appended: AppendDecodedCp1251, in parts for a long line.
void AppendTextLine(std::string& out, std::string_view line, const ForeignCharacters& foreign,
                    ForeignCharacters& part) {
    if (line.size() <= kLongLine) {
        AppendDecodedCp1251(out, line, foreign);
        return;
    }
    // Two bytes a character is the form of nearly all Russian text, letters and soft hyphens.
    out.reserve(out.size() + 2 * line.size() + 4 * foreign.size());
    std::size_t nextForeign = 0;
    for (std::size_t at = 0; at < line.size(); at += kLongLine) {
        const std::string_view chunk = line.substr(at, kLongLine);
        part.clear();
        if (nextForeign < foreign.size()) {
            const std::size_t count = std::min(ForeignIn(chunk), foreign.size() - nextForeign);
            const auto first = foreign.begin() + static_cast<std::ptrdiff_t>(nextForeign);
            part.assign(first, first + static_cast<std::ptrdiff_t>(count));
            nextForeign += count;
        }
        AppendDecodedCp1251(out, chunk, part);
    }
}

// Whether UTF-8 `text` may hold a combining mark (U+0300..U+036F, led by 0xCC or 0xCD). A long
// line's piece that does goes the way through Windows-1251 whole, as it would after a first try
// of the UTF-8 way: its bytes are let go once decoded, and the try's work and room are saved.
bool MayHoldCombiningMark(std::string_view text) {
    return text.find('\xCC') != std::string_view::npos ||
           text.find('\xCD') != std::string_view::npos;
}

// A piece of UTF-8 text put out as text: each line copied as it came but for the soft hyphens
// put into its cores (LineRebuilder::AppendExactUtf8), with no way through Windows-1251 and
// back; a line that needs that way (a combining mark, a word list's own form) takes it, and
// gives the same bytes. `body` is the piece without its byte-order mark.
void HyphenateUtf8TextPiece(const Dictionary& dictionary, const HyphenationSettings& settings,
                            std::string_view body, TextPiece& piece) {
    LineRebuilder& rebuild = RebuilderFor(dictionary, settings);
    InvalidBytes invalid;
    Cp1251Text text;
    ForeignCharacters part;
    const char* const data = body.data();
    const std::size_t size = body.size();
    for (std::size_t start = 0; start < size;) {
        std::size_t end = start;
        while (end + 8 <= size) {
            const std::uint64_t word = LoadWord(data + end);
            if ((MatchingBytes(word, '\r') | MatchingBytes(word, '\n')) != 0)
                break;
            end += 8;
        }
        while (end < size && data[end] != '\r' && data[end] != '\n')
            ++end;
        const std::string_view line = body.substr(start, end - start);
        if (!line.empty() && !rebuild.AppendExactUtf8(line, piece.out, invalid, start)) {
            text.bytes.clear();
            text.foreign.clear();
            AppendEncodedCp1251(text, line, &invalid, start);
            // A long line's rebuilder, made for it and gone after it, as for the other pieces.
            std::optional<LineRebuilder> own;
            LineRebuilder& rebuilder =
                text.bytes.size() <= kOwnRebuilder ? rebuild : own.emplace(dictionary, settings);
            AppendTextLine(piece.out, rebuilder.Exact(text.bytes, text.foreign), text.foreign,
                           part);
        }
        const std::size_t next =
            end == size
                ? size
                : end + (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n' ? 2 : 1);
        piece.out.append(body.substr(end, next - end));
        start = next;
    }
    piece.invalid = invalid;
}

}  // namespace

void HyphenateTextPiece(const Dictionary& dictionary, OutputFormat format,
                        const EncodingGuess& encoding, TextPiece& piece,
                        const HyphenationSettings& settings) {
    std::string_view body = piece.bytes;
    if (piece.first)
        body.remove_prefix(std::min(encoding.markLength, body.size()));
    if (format == OutputFormat::Text && encoding.encoding == Encoding::Utf8 &&
        !(body.size() > kOwnRebuilder && MayHoldCombiningMark(body))) {
        if (piece.first && encoding.markLength > 0)
            piece.out += "\xEF\xBB\xBF";
        HyphenateUtf8TextPiece(dictionary, settings, body, piece);
        if (piece.invalid.count > 0)
            piece.invalid.first +=
                static_cast<std::size_t>(piece.offset) + (piece.bytes.size() - body.size());
        GiveBackIfLarge(piece.bytes);
        return;
    }
    piece.text.bytes.clear();
    piece.text.foreign.clear();
    TextDecoder decoder(encoding.encoding);
    // In parts, so that a long line's decoding makes room for one part more than its text; the
    // decoder carries a character a part boundary cuts.
    if (body.size() > kTextPieceLength)
        piece.text.bytes.reserve(encoding.encoding == Encoding::Utf16Le ||
                                         encoding.encoding == Encoding::Utf16Be
                                     ? body.size() / 2
                                     : body.size());
    for (std::size_t at = 0; at < body.size(); at += kTextPieceLength)
        decoder.Decode(body.substr(at, kTextPieceLength), piece.text);
    decoder.Finish(piece.text);
    piece.invalid = decoder.Invalid();
    if (piece.invalid.count > 0)
        piece.invalid.first +=
            static_cast<std::size_t>(piece.offset) + (piece.bytes.size() - body.size());
    GiveBackIfLarge(piece.bytes);
    LineRebuilder& rebuild = RebuilderFor(dictionary, settings);
    // A long line's rebuilder, made for it and gone after it.
    const auto rebuilder = [&](std::string_view text,
                               std::optional<LineRebuilder>& own) -> LineRebuilder& {
        if (text.size() <= kOwnRebuilder)
            return rebuild;
        own.emplace(dictionary, settings);
        return *own;
    };
    const auto rebuilt = [&](std::string_view text, const ForeignCharacters& foreign,
                             std::optional<LineRebuilder>& own) -> const std::string& {
        return rebuilder(text, own)(text, foreign);
    };
    if (format == OutputFormat::Text) {
        // Text comes out as it came in but for its soft hyphens, written here straight from each
        // line: no space added at its end, its own break (none after a last line without one),
        // and a byte-order mark kept, as UTF-8's.
        if (piece.first && encoding.markLength > 0)
            piece.out += "\xEF\xBB\xBF";
        ForeignCharacters part;
        ForEachLineAndBreak(piece.text, [&](std::string_view text, const ForeignCharacters& foreign,
                                            std::string_view lineBreak) {
            if (!text.empty()) {
                std::optional<LineRebuilder> own;
                AppendTextLine(piece.out, rebuilder(text, own).Exact(text, foreign), foreign, part);
            }
            piece.out += lineBreak;
        });
        GiveBackIfLarge(piece.text.bytes);
        GiveBackIfLarge(piece.text.foreign);
        return;
    }
    // One line at a time, in one reused line, so that a piece costs no allocation per line.
    DocumentWriter writer(
        format, piece.first ? DocumentWriter::At::Start : DocumentWriter::At::AfterPlainLine);
    StyledDocument one(1);
    StyledLine& line = one.front();
    ForEachLine(piece.text, [&](std::string_view text, const ForeignCharacters& foreign) {
        if (text.empty()) {
            line.text.clear();
        } else {
            std::optional<LineRebuilder> own;
            line.text.assign(rebuilt(text, foreign, own));
        }
        line.styles.assign(line.text.size(), TFontStyles{});
        line.foreign.assign(foreign.begin(), foreign.end());
        writer.Add(one, piece.out);
    });
    GiveBackIfLarge(piece.text.bytes);
    GiveBackIfLarge(piece.text.foreign);
}

TextReading HyphenateText(const Dictionary& dictionary, TextPieceSource& stream,
                          OutputFormat format, const std::function<void(std::string&)>& write,
                          int jobs, const HyphenationSettings& settings) {
    // The pieces reuse their buffers; a buffer of 256 KiB or more (a long line's, a long line's
    // own rebuilder's) is mapped apart and goes back to the system when freed, instead of
    // staying in the heap of the thread that freed it (200 MB in lines of 1 MB: 125 MB at the
    // peak with 1 MB, 92 MB with this). For the whole process, from here on.
    mallopt(M_MMAP_THRESHOLD, 256 << 10);
    mallopt(M_TRIM_THRESHOLD, 4 << 20);
    const EncodingGuess encoding = stream.GetEncodingGuess();
    TextReading reading{encoding.encoding, {}};
    // A job for each MiB of the text at most: each thread started costs its start and a cold
    // answer cache, more than a smaller share of the text gains (1 MB of prose took 20 % longer
    // at 15 jobs than at one, 200 KB 17 % longer).
    if (const std::int64_t size = stream.Size(); size >= 0)
        jobs = static_cast<int>(
            std::clamp<std::int64_t>(size / kBytesPerJob, 1, std::int64_t{JobsFor(jobs)}));
    // Two pieces a job are in flight (RunInOrder).
    if (stream.PieceLength() == 0) {
        const auto inFlight = 2 * static_cast<std::size_t>(JobsFor(jobs));
        stream.SetPieceLength(inFlight <= 2 ? kTextPieceLength
                                            : std::clamp(kPiecesInFlight / inFlight, kShortestPiece,
                                                         kTextPieceLength));
    }
    DocumentWriter whole(format);
    std::string edge;
    whole.Begin(edge);
    write(edge);
    RunInOrder<TextPiece>(
        jobs, [&](TextPiece& piece) { return stream.Read(piece); },
        [&](TextPiece& piece) {
            HyphenateTextPiece(dictionary, format, encoding, piece, settings);
        },
        [&](TextPiece& piece) {
            ThrowIfStopped();
            write(piece.out);
            GiveBackIfLarge(piece.out);
            // In order: the first invalid byte of the first piece that has one is the text's.
            if (piece.invalid.count > 0) {
                if (reading.invalid.count == 0)
                    reading.invalid.first = piece.invalid.first;
                reading.invalid.count += piece.invalid.count;
            }
        },
        // What a piece's buffers will hold, about: the bytes read, their text and its output.
        [](const TextPiece& piece) { return piece.bytes.size() + piece.text.bytes.size(); },
        kInFlight);
    edge.clear();
    whole.End(edge);
    write(edge);
    return reading;
}

}  // namespace softhyph
