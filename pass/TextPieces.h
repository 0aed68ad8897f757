#pragma once

// A text hyphenated in pieces, with memory bounded whatever its size, and the pieces decoded,
// hyphenated and written on all cores (StreamingPass.h). The pieces come from a TextPieceSource
// (softhyph-cli reads them from a file: intake/TextStream.h).
//
//   if (auto stream = TextStream::Open(fd.Get()))   // a TextPieceSource
//       HyphenateText(dictionary, *stream, OutputFormat::Text, write, jobs);
//
// RTF and HTML are what ReadDocument, the pass and WriteDocument give for the whole text. Text
// is the text itself, in UTF-8, with soft hyphens (U+00AD) put in and nothing else changed: each
// line keeps its break (LF, CR LF or CR), a last line without one gets none, no space is added at
// a line's end (the pass adds one: LineRebuilder::Exact leaves it out), and a byte-order mark
// comes out as UTF-8's. So a UTF-8 text with the soft hyphens taken out again is the input, byte
// for byte:
//
//   "\xEF\xBB\xBFАбажур\r\nкнигами"  ->  "\xEF\xBB\xBFАба·жур\r\nкни·га·ми"   (· for U+00AD)
//
// UTF-8 put out as text is not decoded, whatever the settings: each line is copied as it came
// but for its cores (LineRebuilder::AppendExactUtf8), with the same bytes as the way through
// Windows-1251.
//
// Each piece is a run of whole lines, decoded on its own: in a single-byte code page or UTF-8 a
// CR or LF byte is never part of a character, and ends whatever character was cut before it as
// the whole reading ends it; in UTF-16 a piece is cut after a CR or LF code unit, which is never
// half of a surrogate pair. So the output is the same at every number of jobs. An empty text
// gives the format's prologue and epilogue alone (nothing, for text).
//
// Memory, whatever the text's size and line count: the pieces in flight (two a job, each about
// 128 KiB, shorter with many jobs: about 2 MB read at once in all) reuse their buffers, so a
// piece of prose takes about five times its length while it is in flight, and nothing grows. A
// line longer than a piece is a piece of its own: while it is hyphenated it takes about four
// times its length in UTF-8 (its text, the pass's copy, the rebuilt line, the output), is the
// only piece in flight when it is longer than 8 MB (RunInOrder's budget), and gives all of that
// back once written. HyphenateText tunes the process's allocator for that (mallopt: buffers of
// 256 KiB or more mapped apart, so that they go back to the system).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "formats/DocumentFormats.h"
#include "formats/TextDecoder.h"
#include "formats/TextFile.h"
#include "pass/HyphenationSettings.h"

namespace softhyph {

class Dictionary;
// The longest piece of short lines, unless the source is told otherwise.
inline constexpr std::size_t kTextPieceLength = 128 * 1024;

// A run of whole lines of the text, and what it becomes.
struct TextPiece {
    bool first = false;       // the text's first piece
    std::string bytes;        // the piece in the text's encoding
    Cp1251Text text;          // decoded
    std::string out;          // the piece hyphenated and written
    std::int64_t offset = 0;  // of the piece's first byte in the text
    InvalidBytes invalid;     // the piece's bytes that belong to no character, by text offset
};

// Where the pieces come from, in order.
class TextPieceSource {
  public:
    virtual ~TextPieceSource() = default;
    // The next piece (its bytes, first and offset; the rest emptied), false at the end. Never an
    // empty piece.
    virtual bool Read(TextPiece& piece) = 0;
    // The text's encoding, and the length of its byte-order mark (at the start of the first
    // piece).
    virtual EncodingGuess GetEncodingGuess() const = 0;
    // How many bytes Read takes at a time, and on to the next line break; 0: not chosen yet, to be
    // chosen by HyphenateText.
    virtual void SetPieceLength(std::size_t bytes) = 0;
    virtual std::size_t PieceLength() const = 0;
    // The text's length in bytes, when known ahead; -1 when not.
    virtual std::int64_t Size() const { return -1; }
};

// Decodes, hyphenates and writes a piece as `format` (the prologue and epilogue apart); may run
// for several pieces at once. `settings`: what is asked of the breaks beyond the list's answers,
// the patterns for unknown words among them (HyphenationSettings.h).
void HyphenateTextPiece(const Dictionary& dictionary, OutputFormat format,
                        const EncodingGuess& encoding, TextPiece& piece,
                        const HyphenationSettings& settings = {});

// The whole text hyphenated: `write` gets the output in order, in pieces, each in a buffer of its
// own that it may take, swapping in another (emptied) for a later piece to be written into, so
// that a writer behind the pass needs no copy. Returns how the text was read: its encoding, and the
// bytes that belonged to no character (TextFile.h). A text whose size is known runs on one of the
// `jobs` for each MiB of it at most, on the calling thread alone below 2 MiB. A source whose piece
// length is not chosen gets 128 KiB, or shorter pieces when many jobs hold pieces at once.
// `settings`: what is asked of the breaks beyond the list's answers, the patterns for unknown words
// among them (HyphenationSettings.h).
TextReading HyphenateText(const Dictionary& dictionary, TextPieceSource& stream,
                          OutputFormat format, const std::function<void(std::string&)>& write,
                          int jobs, const HyphenationSettings& settings = {});

}  // namespace softhyph
