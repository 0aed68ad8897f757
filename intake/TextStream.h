#pragma once

// A text file hyphenated in pieces, for softhyph-cli: the same output as ReadDocument, the pass
// and WriteDocument give for the whole file, with memory bounded whatever its size, and the
// pieces decoded, hyphenated and written on all cores (pass/StreamingPass.h).
//
//   UniqueFd fd = OpenForStreaming("-");            // standard input, spooled to a private file
//   if (auto stream = TextStream::Open(fd.Get()))   // nothing: RTF, which is read whole
//       HyphenateText(dictionary, *stream, OutputFormat::Text, write, jobs);
//
// The encoding is chosen once, from the leading sample, as ReadText chooses it (TextDecoder.h).
// The file is cut into pieces after line breaks, and each piece is then decoded on its own: in
// a single-byte code page or UTF-8, a CR or LF byte is never part of a character, and ends
// whatever character was cut before it as the whole reading ends it; in UTF-16, the pieces are
// cut after a CR or LF code unit, which is never half of a surrogate pair. A stop signal
// (base/Stop.h) ends the reading with Stopped.
//
// Memory, whatever the text's size and line count: the pieces in flight (two a job, each about
// 128 KiB, shorter with many jobs: about 2 MB read at once in all) reuse their buffers, so a
// piece of prose takes about five times its length while it is in flight, and nothing grows.
// A line longer than a piece is a piece of its own, read whole (it is looked for to its end
// first): while it is hyphenated it takes about four times its length in UTF-8 (its text, the
// pass's copy, the rebuilt line, the output), is the only piece in flight when it is longer
// than 8 MB (RunInOrder's budget), and gives all of that back once written.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/Posix.h"
#include "formats/DocumentFormats.h"
#include "formats/TextDecoder.h"
#include "formats/TextFile.h"

namespace softhyph {

class Dictionary;
struct RussianPatternSets;

// A descriptor on the input that can be read twice from its start: the named file itself when it
// is a regular file; standard input ("-") as it is when it is a regular file, otherwise copied
// into an unnamed file in $TMPDIR (or /tmp) that goes when it is closed. Errors name the file.
UniqueFd OpenForStreaming(const std::string& name);
// The same for an input already opened (FileIntake.h's OpenForReading, or standard input's own
// descriptor for "-"): a regular file stays as it is, anything else is spooled.
UniqueFd OpenForStreaming(UniqueFd opened, const std::string& name);

// A run of whole lines of the text, and what it becomes.
struct TextPiece {
    bool first = false;       // the text's first piece
    std::string bytes;        // the piece in the file's encoding
    Cp1251Text text;          // decoded
    std::string out;          // the piece hyphenated and written
    std::int64_t offset = 0;  // of the piece's first byte in the file
    InvalidBytes invalid;     // the piece's bytes that belong to no character, by file offset
};

class TextStream {
  public:
    // The stream over `fd` (read from its start; it must outlive the stream), or nothing when
    // the content is RTF. `forced`, when given, is the encoding, in place of the one the leading
    // sample suggests.
    static std::unique_ptr<TextStream> Open(int fd, std::optional<Encoding> forced = std::nullopt);

    // The next piece, false at the end. Never an empty piece.
    bool Read(TextPiece& piece);
    // Decodes, hyphenates and writes a piece as `format` (the prologue and epilogue apart); may
    // run for several pieces at once.
    // `unknownWords`: the patterns for the words the dictionary does not find, or null.
    void Hyphenate(const Dictionary& dictionary, OutputFormat format, TextPiece& piece,
                   const RussianPatternSets* unknownWords = nullptr) const;

    // How many bytes Read takes at a time: a piece is that much and on to the next line break
    // (a line longer than that is a piece of its own, read whole). 0, the default: 128 KiB, or,
    // in HyphenateText, shorter when many jobs hold pieces at once.
    void SetPieceLength(std::size_t bytes) { pieceLength_ = bytes; }
    std::size_t PieceLength() const { return pieceLength_; }

    // The bytes of the file, and how many of them have been read.
    std::int64_t Size() const { return size_; }
    std::int64_t Done() const { return offset_; }
    // The start of the file's content, after a byte-order mark and white space (64 KiB of it at
    // most), for a look at its kind.
    const std::string& Head() const { return head_; }
    Encoding GetEncoding() const { return guess_.encoding; }

  private:
    TextStream(int fd, std::int64_t size, std::string head, EncodingGuess guess)
        : fd_(fd), size_(size), head_(std::move(head)), guess_(guess) {}
    bool IsUtf16() const {
        return guess_.encoding == Encoding::Utf16Le || guess_.encoding == Encoding::Utf16Be;
    }
    // Where the line that goes on at `from` ends: after its break, or at the end of the file.
    std::int64_t LineEnd(std::int64_t from);
    std::int64_t Utf16LineEnd(std::int64_t from);

    int fd_;
    std::int64_t size_;
    std::string head_;
    EncodingGuess guess_;
    std::int64_t offset_ = 0;
    std::size_t pieceLength_ = 0;
    bool started_ = false;
    std::string carry_;    // bytes after the last line break read
    std::string scratch_;  // what is read to be looked at, reused
};

// The whole text hyphenated: `write` gets the output in order, in pieces. Returns how the text
// was read: its encoding, and the bytes that belonged to no character (TextFile.h).
// `unknownWords`: the patterns for the words the dictionary does not find, or null.
TextReading HyphenateText(const Dictionary& dictionary, TextStream& stream, OutputFormat format,
                          const std::function<void(std::string_view)>& write, int jobs,
                          const RussianPatternSets* unknownWords = nullptr);

}  // namespace softhyph
