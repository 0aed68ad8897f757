#pragma once

// Text files in any of the encodings a Russian text comes in, decoded into the program's
// Windows-1251 bytes (TextCodec.h), piece by piece.
//
// The encoding is chosen once, from a leading sample (GuessEncoding): a byte-order mark decides;
// then UTF-8, also when a few bytes are invalid (a file cut in the middle of a character, a
// stray byte); then UTF-16 without a mark, when its units are plainly ASCII and Cyrillic; else
// uchardet chooses among Windows-1251, KOI8-R, IBM866, ISO-8859-5 and MacCyrillic, and
// Windows-1251 stands when it recognises none of them.
//
//   "Кот\n" in UTF-8            -> UTF-8
//   "Кот \xFF\n" in UTF-8       -> UTF-8, with one invalid byte, at offset 7
//   "\xEB\xCF\xD4 ..." (KOI8-R)  -> KOI8-R, for a sample long enough to tell
//   ""                          -> UTF-8
//
// A TextDecoder then decodes consecutive pieces of the input with the state carried across
// their boundaries: a character cut by a boundary is completed by the next piece, and only what
// is left at Finish is invalid. Nothing is lost: a byte that belongs to no character enters as
// an escaped byte (see TextCodec.h), counted with its offset in the whole input; in UTF-16 so
// does each byte of a surrogate without its other half, as well as an odd last byte.
//
//   "\xFF\xFE" "\x1A\x04" "\x00\xD8" "A\x00"  -> "К", the escaped bytes 0x00 0xD8, "A";
//                                           2 invalid bytes, the first at offset 4

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/TextCodec.h"

namespace softhyph {

enum class Encoding { Utf8, Utf16Le, Utf16Be, Windows1251, Koi8R, Ibm866, Iso8859_5, MacCyrillic };

// The encoding a user names, in any case, with or without hyphens and underscores: "utf-8",
// "utf-16le", "utf-16be", "utf-16" (little-endian unless a mark says otherwise),
// "windows-1251" or "cp1251", "koi8-r", "ibm866" or "cp866", "iso-8859-5", "maccyrillic"; and
// the web's "x-cp1251" and "unicode-1-1-utf-8". Nothing for an empty or unknown name.
std::optional<Encoding> EncodingNamed(std::string_view name);

// The encodings EncodingNamed knows, for a message: "utf-8, utf-16le, ...".
std::string EncodingNames();

// How the encoding is usually written: "UTF-8", "KOI8-R" ...
std::string_view NameOf(Encoding encoding);

// How long the sample GuessEncoding looks at.
inline constexpr std::size_t kEncodingSample = 64 * 1024;

struct EncodingGuess {
    Encoding encoding;
    std::size_t markLength = 0;  // the byte-order mark at the start, not part of the text
};

// `sample` is the start of the input (at most kEncodingSample bytes are looked at); `whole`
// says that it is all of it, so that a character cut at its end counts as invalid.
EncodingGuess GuessEncoding(std::string_view sample, bool whole);

// Whether `sample` reads as UTF-8, a few invalid bytes apart, by GuessEncoding's rule: the
// well-formed characters above ASCII outnumber the invalid bytes four to one (a Windows-1251
// Russian text is nearly all invalid). `whole` as for GuessEncoding; all of `sample` is looked
// at.
//   "Кот \xFF и пёс" -> true      "\xCA\xEE\xF2" (Windows-1251) -> false      "" -> true
bool LooksLikeUtf8(std::string_view sample, bool whole);

// The byte-order mark of `encoding` at the start of `bytes`: its length, or 0.
std::size_t MarkLength(std::string_view bytes, Encoding encoding);

class TextDecoder {
  public:
    explicit TextDecoder(Encoding encoding);

    // Decodes the next piece of the input, appending to `out`.
    void Decode(std::string_view piece, Cp1251Text& out);
    // The end of the input: a character left incomplete enters as invalid bytes.
    void Finish(Cp1251Text& out);

    Encoding GetEncoding() const { return encoding_; }
    const InvalidBytes& Invalid() const { return invalid_; }

  private:
    void DecodeUtf16(std::string_view bytes, Cp1251Text& out);
    void Add(char32_t c, Cp1251Text& out);
    void AddInvalid(unsigned char byte, std::size_t offset, Cp1251Text& out);
    void AddInvalidBytes(std::string_view bytes, std::size_t offset, Cp1251Text& out);

    Encoding encoding_;
    const char32_t* table_ = nullptr;  // a single-byte code page's characters, by byte
    std::string pending_;              // the start of a character cut by the last boundary
    std::size_t offset_ = 0;           // of pending_'s first byte in the whole input
    InvalidBytes invalid_;
};

// The whole of `bytes` decoded: the guessed encoding, or `forced`. A byte-order mark of the
// encoding is left out.
struct DecodedText {
    Cp1251Text text;
    Encoding encoding;
    InvalidBytes invalid;
};
DecodedText DecodeText(std::string_view bytes, std::optional<Encoding> forced = std::nullopt);

}  // namespace softhyph
