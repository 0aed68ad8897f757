#include "intake/TextStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/Error.h"
#include "base/Stop.h"
#include "formats/RtfReader.h"
#include "formats/TextFile.h"
#include "intake/FileIntake.h"

namespace softhyph {

namespace {

constexpr std::size_t kPiece = kTextPieceLength;  // the longest piece of short lines

}  // namespace

std::unique_ptr<TextStream> TextStream::Open(int fd, std::optional<Encoding> forced) {
    if (LooksLikeRtf(ReadLead(fd)))
        return nullptr;
    // One byte beyond the sample tells GuessEncoding that the sample is not the whole text.
    std::string head;
    AppendAt(fd, 0, kEncodingSample + 1, head);
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throw Error("cannot read the input: " + ErrnoReason(errno));
    const EncodingGuess guess =
        forced ? EncodingGuess{*forced, MarkLength(head, *forced)} : GuessEncoding(head, true);
    return std::unique_ptr<TextStream>(
        new TextStream(fd, static_cast<std::int64_t>(status.st_size), guess));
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

}  // namespace softhyph
