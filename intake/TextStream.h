#pragma once

// A text file read in pieces, for softhyph-cli: each piece a run of whole lines, hyphenated by
// HyphenateText (pass/TextPieces.h).
//
//   UniqueFd fd = OpenForStreaming("-");            // FileIntake.h: spooled to a private file
//   if (auto stream = TextStream::Open(fd.Get()))   // nothing: RTF, which is not read as text
//       HyphenateText(dictionary, *stream, OutputFormat::Text, write, jobs);
//
// The encoding is chosen once, from the leading sample, as ReadText chooses it (TextDecoder.h).
// The file is cut into pieces after line breaks, in UTF-16 after a CR or LF code unit. A line
// longer than a piece is a piece of its own, read whole (it is looked for to its end first). A
// stop signal (base/Stop.h) ends the reading with Stopped.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/Posix.h"
#include "formats/TextDecoder.h"
#include "pass/TextPieces.h"

namespace softhyph {

class TextStream final : public TextPieceSource {
  public:
    // The stream over `fd` (read from its start; it must outlive the stream), or nothing when
    // the content is RTF. `forced`, when given, is the encoding, in place of the one the leading
    // sample suggests.
    static std::unique_ptr<TextStream> Open(int fd, std::optional<Encoding> forced = std::nullopt);

    bool Read(TextPiece& piece) override;
    EncodingGuess GetEncodingGuess() const override { return guess_; }
    // 0, the default: 128 KiB, or, in HyphenateText, shorter when many jobs hold pieces at once.
    void SetPieceLength(std::size_t bytes) override { pieceLength_ = bytes; }
    std::size_t PieceLength() const override { return pieceLength_; }

    // The bytes of the file, and how many of them have been read.
    std::int64_t Size() const override { return size_; }
    std::int64_t Done() const { return offset_; }

  private:
    TextStream(int fd, std::int64_t size, EncodingGuess guess)
        : fd_(fd), size_(size), guess_(guess) {}
    bool IsUtf16() const {
        return guess_.encoding == Encoding::Utf16Le || guess_.encoding == Encoding::Utf16Be;
    }
    // Where the line that goes on at `from` ends: after its break, or at the end of the file.
    std::int64_t LineEnd(std::int64_t from);
    std::int64_t Utf16LineEnd(std::int64_t from);

    int fd_;
    std::int64_t size_;
    EncodingGuess guess_;
    std::int64_t offset_ = 0;
    std::size_t pieceLength_ = 0;
    bool started_ = false;
    std::string carry_;    // bytes after the last line break read
    std::string scratch_;  // what is read to be looked at, reused
};

}  // namespace softhyph
