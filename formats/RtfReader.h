#pragma once

// An RTF document read into the lines the editors hold: the same reading gives the formatted
// copy (text with styles) and the plain text (the lines' text), so the two agree line for line.
// docs/rtf-reader.md tells what the reader does with each part of a document.
//
//   {\rtf1\ansi\ansicpg1251 \'c0\'e1{\b \'e2}\par \'e3\line x}  ->  "Абв" (в bold), "г", "x"
//   {\rtf1 a\par\par b\par}                                  ->  "a", "", "b"
//
// Lines end at \par, \line, \sect, \page and at each table cell; text after the last line end
// makes one more line when it is not empty. Bold, italic, underline and strikeout are read;
// every character enters Windows-1251 as TextCodec.h says (one outside it as 0x98, its code
// point kept), from the code page of its font or of the document. Destinations that are not
// the document's text (tables of fonts and styles, pictures, headers, footnotes, field
// instructions …) are skipped.
//
// Degenerate input: anything is read, in one pass, in time linear in its length, without
// recursion; unmatched braces, groups left open, huge numbers and deep nesting all have defined
// results. Only input that does not begin with {\rtf is refused.
//
// The reading comes in pieces too: RtfReader pulls the bytes from a source a piece at a time and
// gives the lines as they end, with the reader's whole state (groups, fonts, code pages, \uc
// fallbacks, skipped destinations) carried from piece to piece, so that the lines are those of
// the whole reading wherever the pieces are cut, and memory stays the piece, the font table and
// the group states, whatever the document's length:
//
//   RtfReader reader(source);                  // source(to, most): up to `most` bytes, 0 at the
//   end for (StyledLine line; reader.Next(line);)  // "Абв" (в bold), then "г", then "x"
//       ...

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "formats/StyledText.h"

namespace softhyph {

class RtfReader {
  public:
    // Writes up to `most` bytes of the input to `to` and says how many; 0 only at its end. May
    // throw (a read that fails), which comes out of IsRtf or Next.
    using Source = std::function<std::size_t(char* to, std::size_t most)>;
    // A source over bytes in memory, which must outlive the reading.
    static Source FromMemory(std::string_view bytes);

    // `pieceSize`: how many bytes the reader asks its source for at a time.
    explicit RtfReader(Source source, std::size_t pieceSize = 64 * 1024);
    ~RtfReader();
    RtfReader(const RtfReader&) = delete;
    RtfReader& operator=(const RtfReader&) = delete;

    // Whether the input, after an optional UTF-8 byte order mark and white space, begins with
    // {\rtf, as LooksLikeRtf tells of a whole document; reads no further than that.
    bool IsRtf();
    // The next line of the document, false after the last. Throws softhyph::Error when the
    // input is not RTF (IsRtf).
    bool Next(StyledLine& line);
    // The bytes the source has given so far.
    std::int64_t BytesRead() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// True when `data`, after an optional UTF-8 byte order mark and white space, begins with {\rtf.
bool LooksLikeRtf(std::string_view data);

// The whole document's lines, as an RtfReader gives them. Throws softhyph::Error when
// !LooksLikeRtf(rtf).
StyledDocument ReadRtf(std::string_view rtf);

}  // namespace softhyph
