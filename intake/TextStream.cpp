#include "intake/TextStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "base/Error.h"
#include "base/Stop.h"
#include "formats/RtfReader.h"
#include "formats/TextFile.h"
#include "pass/LineRebuilder.h"
#include "pass/StreamingPass.h"

namespace softhyph {

namespace {

constexpr std::size_t kPiece = 128 * 1024;  // the longest piece of short lines
// Pieces are shorter when many are in flight, so that together they read about this much: with
// all the buffers a piece fills (about five times its bytes), about 10 MB at any number of jobs.
constexpr std::size_t kPiecesInFlight = 2 << 20;
constexpr std::size_t kShortestPiece = 16 * 1024;
// The most the pieces in flight may have read, together (RunInOrder's budget): a piece of
// prose is a piece's length, so only pieces of long lines are held back, and all of them take
// about five times as much (their text, its rebuilt lines and output).
constexpr std::size_t kInFlight = 8 << 20;
constexpr std::size_t kLookedAt = 64 * 1024;  // of the content, for its kind

[[noreturn]] void Fail(const char* what, const std::string& name, int error) {
    throw Error(std::string(what) + " \"" + name + "\": " + ErrnoReason(error));
}

// Appends up to `size` bytes at `offset` to `bytes`, fewer only at the end of the file; returns
// how many.
std::size_t AppendAt(int fd, std::int64_t offset, std::size_t size, std::string& bytes) {
    const std::size_t start = bytes.size();
    bytes.resize(start + size);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n =
            ::pread(fd, bytes.data() + start + got, size - got, offset + static_cast<off_t>(got));
        if (n == 0)
            break;
        if (n < 0) {
            ThrowIfStopped();
            if (errno == EINTR)
                continue;
            bytes.resize(start);
            throw Error("cannot read the input: " + ErrnoReason(errno));
        }
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(start + got);
    return got;
}

std::string ReadAt(int fd, std::int64_t offset, std::size_t size) {
    std::string bytes;
    AppendAt(fd, offset, size, bytes);
    return bytes;
}

// Where the first byte that is not " \t\r\n\f\v" stands, or npos. By hand: find_first_not_of
// looks each byte up in the set with a memchr, which made 30 MB of empty lines take 0.15 s.
std::size_t FirstNotWhiteSpace(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (const char c = bytes[i]; c != ' ' && (c < '\t' || c > '\r'))
            return i;
    return std::string_view::npos;
}

bool IsRegular(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

// `input` copied to its end into an unnamed private file.
UniqueFd Spool(int input, const std::string& name) {
    const char* folder = std::getenv("TMPDIR");
    if (folder == nullptr || *folder == '\0')
        folder = "/tmp";
    UniqueFd spool(::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (spool.Get() < 0)
        Fail("cannot make a private file in", folder, errno);
    std::string buffer;
    for (;;) {
        buffer.resize(kPiece);
        const ssize_t n = ::read(input, buffer.data(), buffer.size());
        if (n == 0)
            break;
        if (n < 0) {
            ThrowIfStopped();
            if (errno == EINTR)
                continue;
            Fail("cannot read", name, errno);
        }
        buffer.resize(static_cast<std::size_t>(n));
        if (const int error = WriteAll(spool.Get(), buffer))
            Fail("cannot write a private file in", folder, error);
    }
    return spool;
}

UniqueFd OpenForStreaming(const std::string& name) {
    if (name == "-") {
        if (IsRegular(STDIN_FILENO) && ::lseek(STDIN_FILENO, 0, SEEK_CUR) == 0)
            return UniqueFd(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
        return Spool(STDIN_FILENO, "standard input");
    }
    UniqueFd file(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        Fail("cannot open", name, errno);
    struct stat status {};
    if (::fstat(file.Get(), &status) == 0 && S_ISDIR(status.st_mode))
        throw Error("cannot open \"" + name + "\": it is a folder");
    if (S_ISREG(status.st_mode))
        return file;
    // A pipe from the shell's process substitution, say.
    return Spool(file.Get(), name);
}

UniqueFd OpenForStreaming(UniqueFd opened, const std::string& name) {
    if (IsRegular(opened.Get()) && ::lseek(opened.Get(), 0, SEEK_CUR) == 0)
        return opened;
    return Spool(opened.Get(), name == "-" ? "standard input" : name);
}

std::unique_ptr<TextStream> TextStream::Open(int fd, std::optional<Encoding> forced) {
    // One byte beyond the sample tells GuessEncoding that the sample is not the whole text.
    std::string head = ReadAt(fd, 0, kEncodingSample + 1);
    // What the content's kind is told by: the first bytes after a byte-order mark and white
    // space, however much white space there is.
    std::string_view rest = head;
    if (rest.starts_with("\xEF\xBB\xBF"))
        rest.remove_prefix(3);
    std::int64_t offset = static_cast<std::int64_t>(head.size() - rest.size());
    std::string look(rest);
    for (;;) {
        const std::size_t text = FirstNotWhiteSpace(look);
        if (text != std::string::npos) {
            offset += static_cast<std::int64_t>(text);
            break;
        }
        offset += static_cast<std::int64_t>(look.size());
        ThrowIfStopped();
        look = ReadAt(fd, offset, kPiece);
        if (look.empty())
            break;
    }
    std::string lead = ReadAt(fd, offset, kLookedAt);
    if (LooksLikeRtf(lead))
        return nullptr;
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throw Error("cannot read the input: " + ErrnoReason(errno));
    const EncodingGuess guess =
        forced ? EncodingGuess{*forced, MarkLength(head, *forced)} : GuessEncoding(head, true);
    return std::unique_ptr<TextStream>(
        new TextStream(fd, static_cast<std::int64_t>(status.st_size), std::move(lead), guess));
}

namespace {

// Where a piece may end: after its last LF, else after its last CR that another byte follows
// (which, with no LF in the piece, is no LF); 0 when neither.
std::size_t LineBoundary(std::string_view bytes) {
    if (const std::size_t lf = bytes.rfind('\n'); lf != std::string_view::npos)
        return lf + 1;
    const std::size_t cr = bytes.rfind('\r');
    return cr != std::string_view::npos && cr + 1 < bytes.size() ? cr + 1 : 0;
}

// The character of a UTF-16 code unit when it is ASCII, else 0.
char AsciiUnit(const char* unit, bool bigEndian) {
    return unit[bigEndian ? 0 : 1] == '\0' ? unit[bigEndian ? 1 : 0] : '\0';
}

// The same for UTF-16, by code units from the start of `bytes` (a unit's start): after the last
// LF unit, else after the last CR unit that another unit follows. A LF or CR unit is never part
// of a surrogate pair, so the text on either side decodes apart as it decodes whole.
std::size_t LineBoundary(std::string_view bytes, bool bigEndian) {
    const std::size_t units = bytes.size() / 2;
    std::size_t cr = 0;
    for (std::size_t k = units; k-- > 0;) {
        const char c = AsciiUnit(bytes.data() + 2 * k, bigEndian);
        if (c == '\n')
            return 2 * k + 2;
        if (c == '\r' && cr == 0 && k + 1 < units)
            cr = 2 * k + 2;
    }
    return cr;
}

std::size_t ForeignIn(std::string_view bytes) {
    return static_cast<std::size_t>(
        std::count(bytes.begin(), bytes.end(), static_cast<char>(kForeignByte)));
}

}  // namespace

std::int64_t TextStream::LineEnd(std::int64_t from) {
    if (IsUtf16())
        return Utf16LineEnd(from);
    for (std::int64_t at = from;;) {
        ThrowIfStopped();
        scratch_.clear();
        // One byte more than looked at: a CR at the end is a break only if no LF follows it.
        if (AppendAt(fd_, at, kPiece + 1, scratch_) == 0)
            return at;
        const char* const look = scratch_.data();
        const std::size_t size = std::min(scratch_.size(), kPiece);
        const auto* lf = static_cast<const char*>(std::memchr(look, '\n', size));
        const std::size_t lfAt = lf != nullptr ? static_cast<std::size_t>(lf - look) : size;
        // A CR before the first LF ends the line unless the LF follows it; a CR that ends the
        // file ends it too.
        for (std::size_t i = 0;; ++i) {
            const auto* cr = static_cast<const char*>(std::memchr(look + i, '\r', lfAt - i));
            if (cr == nullptr)
                break;
            i = static_cast<std::size_t>(cr - look);
            if (i + 1 == scratch_.size() || scratch_[i + 1] != '\n')
                return at + static_cast<std::int64_t>(i) + 1;
        }
        if (lf != nullptr)
            return at + static_cast<std::int64_t>(lfAt) + 1;
        at += static_cast<std::int64_t>(size);
    }
}

std::int64_t TextStream::Utf16LineEnd(std::int64_t from) {
    const bool bigEndian = guess_.encoding == Encoding::Utf16Be;
    // From the start of the unit `from` falls in: units start at even offsets, after the mark
    // as before it.
    for (std::int64_t at = from & ~std::int64_t{1};;) {
        ThrowIfStopped();
        scratch_.clear();
        // One unit more than looked at, to tell a CR from a CR LF.
        if (const std::size_t got = AppendAt(fd_, at, kPiece + 2, scratch_); got < 2)
            return at + static_cast<std::int64_t>(got);
        const std::size_t units = std::min(scratch_.size(), kPiece) / 2;
        for (std::size_t k = 0; k < units; ++k) {
            const char c = AsciiUnit(scratch_.data() + 2 * k, bigEndian);
            if (c != '\n' && c != '\r')
                continue;
            const std::size_t next = 2 * k + 2;
            if (c == '\n' || next + 1 >= scratch_.size() ||
                AsciiUnit(scratch_.data() + next, bigEndian) != '\n')
                return at + static_cast<std::int64_t>(next);
        }
        at += static_cast<std::int64_t>(2 * units);
    }
}

bool TextStream::Read(TextPiece& piece) {
    if (pieceLength_ == 0)
        pieceLength_ = kPiece;
    piece.first = !started_;
    piece.out.clear();
    std::string& bytes = piece.bytes;
    piece.offset = offset_ - static_cast<std::int64_t>(carry_.size());
    piece.invalid = {};
    piece.text.bytes.clear();
    piece.text.foreign.clear();
    bytes.assign(carry_);
    carry_.clear();
    ThrowIfStopped();
    const std::size_t before = bytes.size();
    const std::size_t got = AppendAt(fd_, offset_, pieceLength_, bytes);
    offset_ += static_cast<std::int64_t>(got);
    if (got > 0) {
        // A boundary in what came before was not taken, so look from just before the new bytes
        // (a CR at the end of the old ones may now be followed).
        std::size_t boundary = 0;
        if (IsUtf16()) {
            // Pieces start at a unit's start.
            const std::size_t from = before >= 2 ? (before - 2) & ~std::size_t{1} : 0;
            if (const std::size_t found = LineBoundary(std::string_view(bytes).substr(from),
                                                       guess_.encoding == Encoding::Utf16Be))
                boundary = from + found;
        } else {
            const std::size_t from = before > 0 ? before - 1 : 0;
            if (const std::size_t found = LineBoundary(std::string_view(bytes).substr(from)))
                boundary = from + found;
        }
        if (boundary > 0) {
            carry_.assign(bytes, boundary);
            bytes.resize(boundary);
        } else {
            // A line longer than a piece: found to its end first, then read whole, so that the
            // piece holds the line and no more.
            const std::int64_t end = LineEnd(offset_);
            bytes.reserve(bytes.size() + static_cast<std::size_t>(end - offset_));
            offset_ += static_cast<std::int64_t>(
                AppendAt(fd_, offset_, static_cast<std::size_t>(end - offset_), bytes));
        }
    }
    if (bytes.empty())
        return false;
    started_ = true;
    return true;
}

namespace {

// A line longer than this is written in parts of this size, so that the output makes no room
// for three bytes a character of the whole line at once.
constexpr std::size_t kLongLine = 64 * 1024;
// A line longer than this is rebuilt by a rebuilder of its own, whose buffers (about four
// times the line, and its answer cache) go with it: each thread's rebuilder keeps room for the
// longest line it rebuilt, and keeps its cache warm for the lines up to this length.
constexpr std::size_t kOwnRebuilder = 256 * 1024;

// What a buffer may keep between pieces: the room normal pieces grow it to. A piece that made
// it larger (a long line) gives it back.
constexpr std::size_t kKept = 4 * kPiece;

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

}  // namespace

void TextStream::Hyphenate(const Dictionary& dictionary, OutputFormat format, TextPiece& piece,
                           const RussianPatternSets* unknownWords) const {
    std::string_view body = piece.bytes;
    if (piece.first)
        body.remove_prefix(std::min(guess_.markLength, body.size()));
    piece.text.bytes.clear();
    piece.text.foreign.clear();
    TextDecoder decoder(guess_.encoding);
    // In parts, so that a long line's decoding makes room for one part more than its text; the
    // decoder carries a character a part boundary cuts.
    if (body.size() > kPiece)
        piece.text.bytes.reserve(IsUtf16() ? body.size() / 2 : body.size());
    for (std::size_t at = 0; at < body.size(); at += kPiece)
        decoder.Decode(body.substr(at, kPiece), piece.text);
    decoder.Finish(piece.text);
    piece.invalid = decoder.Invalid();
    if (piece.invalid.count > 0)
        piece.invalid.first +=
            static_cast<std::size_t>(piece.offset) + (piece.bytes.size() - body.size());
    GiveBackIfLarge(piece.bytes);
    LineRebuilder& rebuild = RebuilderFor(dictionary, unknownWords);
    // A long line's rebuilder, made for it and gone after it.
    const auto rebuilt = [&](std::string_view text, const ForeignCharacters& foreign,
                             std::optional<LineRebuilder>& own) -> const std::string& {
        if (text.size() <= kOwnRebuilder)
            return rebuild(text, foreign);
        own.emplace(dictionary, unknownWords);
        return (*own)(text, foreign);
    };
    if (format == OutputFormat::Text) {
        // Text is each line's characters and a LF (AppendText), written here straight from the
        // rebuilt line.
        ForeignCharacters part;
        ForEachLine(piece.text, [&](std::string_view text, const ForeignCharacters& foreign) {
            if (!text.empty()) {
                std::optional<LineRebuilder> own;
                AppendTextLine(piece.out, rebuilt(text, foreign, own), foreign, part);
            }
            piece.out += '\n';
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

TextReading HyphenateText(const Dictionary& dictionary, TextStream& stream, OutputFormat format,
                          const std::function<void(std::string_view)>& write, int jobs,
                          const RussianPatternSets* unknownWords) {
    TextReading reading{stream.GetEncoding(), {}};
    // Two pieces a job are in flight (RunInOrder).
    if (stream.PieceLength() == 0) {
        const auto inFlight = 2 * static_cast<std::size_t>(JobsFor(jobs));
        stream.SetPieceLength(inFlight <= 2
                                  ? kPiece
                                  : std::clamp(kPiecesInFlight / inFlight, kShortestPiece, kPiece));
    }
    DocumentWriter whole(format);
    std::string edge;
    whole.Begin(edge);
    write(edge);
    RunInOrder<TextPiece>(
        jobs, [&](TextPiece& piece) { return stream.Read(piece); },
        [&](TextPiece& piece) { stream.Hyphenate(dictionary, format, piece, unknownWords); },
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
