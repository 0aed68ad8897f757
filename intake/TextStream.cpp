#include "intake/TextStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "base/Error.h"
#include "base/Stop.h"
#include "formats/RtfReader.h"
#include "formats/TextFile.h"
#include "pass/LineRebuilder.h"
#include "pass/StreamingPass.h"

namespace softhyph {

namespace {

constexpr std::size_t kPiece = 128 * 1024;
constexpr std::size_t kLookedAt = 64 * 1024;  // of the content, for its kind
constexpr const char* kWhiteSpace = " \t\r\n\f\v";

[[noreturn]] void Fail(const char* what, const std::string& name, int error) {
    throw Error(std::string(what) + " \"" + name + "\": " + ErrnoReason(error));
}

// Reads up to `size` bytes at `offset`; fewer only at the end of the file.
std::string ReadAt(int fd, std::int64_t offset, std::size_t size) {
    std::string bytes(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, bytes.data() + got, size - got, offset + static_cast<off_t>(got));
        if (n == 0)
            break;
        if (n < 0) {
            ThrowIfStopped();
            if (errno == EINTR)
                continue;
            throw Error("cannot read the input: " + ErrnoReason(errno));
        }
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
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
        const std::size_t text = look.find_first_not_of(kWhiteSpace);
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
    const EncodingGuess guess = forced ? EncodingGuess{*forced, MarkLength(head, *forced)}
                                       : GuessEncoding(head, true);
    return std::unique_ptr<TextStream>(new TextStream(
        fd, static_cast<std::int64_t>(status.st_size), std::move(lead), guess));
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

std::size_t ForeignIn(std::string_view bytes) {
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), static_cast<char>(kForeignByte)));
}

}  // namespace

bool TextStream::Read(TextPiece& piece) {
    if (IsUtf16())
        return ReadDecoded(piece);
    piece.first = !started_;
    piece.decoded = false;
    piece.out.clear();
    std::string& bytes = piece.bytes;
    piece.offset = offset_ - static_cast<std::int64_t>(carry_.size());
    piece.invalid = {};
    bytes = std::move(carry_);
    carry_.clear();
    for (;;) {
        ThrowIfStopped();
        const std::string more = ReadAt(fd_, offset_, kPiece);
        offset_ += static_cast<std::int64_t>(more.size());
        if (more.empty())
            break;  // the end: the rest is the last piece
        const std::size_t before = bytes.size();
        bytes.append(more);
        // A boundary in what came before was not taken, so look from just before the new bytes
        // (a CR at the end of the old ones may now be followed).
        const std::size_t from = before > 0 ? before - 1 : 0;
        const std::size_t boundary = LineBoundary(std::string_view(bytes).substr(from));
        if (boundary > 0) {
            carry_.assign(bytes, from + boundary);
            bytes.resize(from + boundary);
            break;
        }
    }
    if (bytes.empty())
        return false;
    started_ = true;
    return true;
}

bool TextStream::ReadDecoded(TextPiece& piece) {
    piece.first = !started_;
    piece.decoded = true;
    piece.invalid = {};
    piece.out.clear();
    piece.text = std::move(decodedCarry_);
    decodedCarry_ = {};
    for (;;) {
        ThrowIfStopped();
        const std::string more = ReadAt(fd_, offset_, kPiece);
        offset_ += static_cast<std::int64_t>(more.size());
        const std::size_t before = piece.text.bytes.size();
        // The byte-order mark is no part of the text.
        const std::string_view body =
            std::string_view(more).substr(!started_ && offset_ == static_cast<std::int64_t>(more.size())
                                              ? std::min(guess_.markLength, more.size())
                                              : 0);
        if (more.empty())
            decoder_.Finish(piece.text);
        else
            decoder_.Decode(body, piece.text);
        if (more.empty())
            break;
        const std::size_t from = before > 0 ? before - 1 : 0;
        const std::size_t boundary =
            LineBoundary(std::string_view(piece.text.bytes).substr(from));
        if (boundary > 0) {
            const std::size_t cut = from + boundary;
            const std::size_t foreign = ForeignIn(std::string_view(piece.text.bytes).substr(0, cut));
            decodedCarry_.bytes.assign(piece.text.bytes, cut);
            decodedCarry_.foreign.assign(piece.text.foreign.begin() + static_cast<std::ptrdiff_t>(std::min(foreign, piece.text.foreign.size())),
                                         piece.text.foreign.end());
            piece.text.bytes.resize(cut);
            piece.text.foreign.resize(std::min(foreign, piece.text.foreign.size()));
            break;
        }
    }
    if (piece.text.bytes.empty())
        return false;
    started_ = true;
    return true;
}

void TextStream::Hyphenate(const Dictionary& dictionary, OutputFormat format, TextPiece& piece,
                           const RussianPatternSets* unknownWords) const {
    if (!piece.decoded) {
        std::string_view body = piece.bytes;
        if (piece.first)
            body.remove_prefix(std::min(guess_.markLength, body.size()));
        piece.text = {};
        TextDecoder decoder(guess_.encoding);
        decoder.Decode(body, piece.text);
        decoder.Finish(piece.text);
        piece.invalid = decoder.Invalid();
        if (piece.invalid.count > 0)
            piece.invalid.first += static_cast<std::size_t>(piece.offset) +
                                   (piece.bytes.size() - body.size());
        piece.bytes = {};
    }
    LineRebuilder& rebuild = RebuilderFor(dictionary, unknownWords);
    if (format == OutputFormat::Text) {
        // Text is each line's characters and a LF (AppendText), written here straight from the
        // rebuilt line.
        ForEachLine(piece.text, [&](std::string_view text, const ForeignCharacters& foreign) {
            if (!text.empty())
                AppendDecodedCp1251(piece.out, rebuild(text), foreign);
            piece.out += '\n';
        });
        piece.text = {};
        return;
    }
    // One line at a time, in one reused line, so that a piece costs no allocation per line.
    DocumentWriter writer(format, piece.first ? DocumentWriter::At::Start
                                              : DocumentWriter::At::AfterPlainLine);
    StyledDocument one(1);
    StyledLine& line = one.front();
    ForEachLine(piece.text, [&](std::string_view text, const ForeignCharacters& foreign) {
        if (text.empty())
            line.text.clear();
        else
            line.text.assign(rebuild(text));
        line.styles.assign(line.text.size(), TFontStyles{});
        line.foreign.assign(foreign.begin(), foreign.end());
        writer.Add(one, piece.out);
    });
    piece.text = {};
}

InvalidBytes TextStream::DecodedInvalid() const {
    InvalidBytes invalid = decoder_.Invalid();
    if (invalid.count > 0)
        invalid.first += guess_.markLength;
    return invalid;
}

TextReading HyphenateText(const Dictionary& dictionary, TextStream& stream, OutputFormat format,
                          const std::function<void(std::string_view)>& write, int jobs,
                          const RussianPatternSets* unknownWords) {
    TextReading reading{stream.GetEncoding(), {}};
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
            // In order: the first invalid byte of the first piece that has one is the text's.
            if (piece.invalid.count > 0) {
                if (reading.invalid.count == 0)
                    reading.invalid.first = piece.invalid.first;
                reading.invalid.count += piece.invalid.count;
            }
        });
    edge.clear();
    whole.End(edge);
    write(edge);
    if (stream.GetEncoding() == Encoding::Utf16Le || stream.GetEncoding() == Encoding::Utf16Be)
        reading.invalid = stream.DecodedInvalid();
    return reading;
}

}  // namespace softhyph
