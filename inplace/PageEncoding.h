#pragma once

// An HTML page's encoding, as HyphenateHtml keeps it: how its bytes are read into the parser's
// UTF-8 text, and how that text's offsets go back to the page's own bytes for the output.
//
// A byte-order mark (UTF-8, UTF-16LE, UTF-16BE) decides; else the first <meta charset> or
// content="…; charset=…" (or an XML declaration's encoding) within the first 4 KiB, by the
// names formats/TextDecoder.h knows (EncodingNamed), a declared UTF-16 read as UTF-8 as
// browsers read it; else UTF-8 when the bytes are UTF-8, a few invalid ones apart, by the text
// route's rule (LooksLikeUtf8), and Windows-1251 when they are not. A page that names another
// encoding is kept only when it is all ASCII, and then read as UTF-8; otherwise it is refused
// with an Error that names the encoding. The invalid bytes of a page read as UTF-8 are counted,
// for a note; they stay in the output as they were.
//
//   "\xFF\xFE<\0p\0"                              -> UTF-16LE, a mark of 2 bytes
//   "<meta charset=\"Windows-1251\"><p>\xCA\xEE\xF2"  -> Windows-1251, name "windows-1251"
//   "<p>программа<!-- \xFF -->"                   -> UTF-8, 1 invalid byte, at offset 26
//   "<meta charset=koi8-r><p>&#1082;"             -> UTF-8, asciiUnderAnother, name "koi8-r"
//   "<meta charset=koi8-r><p>\xCB"                -> Error: the page is in the encoding "koi8-r",
//   ...
//   ""                                            -> UTF-8
//
// Each character of a Windows-1251 or UTF-16 page is one character of the parser's text, so an
// offset there lies at one place in the page: the code page's 0x98, an unpaired surrogate and a
// last odd byte are each one U+FFFD.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/TextCodec.h"
#include "formats/TextDecoder.h"
#include "inplace/HtmlInPlace.h"

namespace softhyph::html {

struct PageEncoding {
    Encoding encoding;  // UTF-8, UTF-16LE, UTF-16BE or Windows-1251
    std::size_t bomLength;
    std::string name;  // as the page names it, for a message
    // An all-ASCII page that names an encoding not kept: read as UTF-8, but with no byte sure to
    // be U+00AD in it.
    bool asciiUnderAnother = false;
    // The bytes of a page read as UTF-8 that belong to no character, offsets counted from the
    // page's first byte, its mark included.
    InvalidBytes invalid = {};
};

PageEncoding EncodingOf(std::string_view page);

// The page as the parser reads it: UTF-8, `body` being the page without its byte-order mark. A
// UTF-8 page is read where it stands; any other is converted into `converted`.
std::string_view ParserText(std::string_view body, Encoding encoding, std::string& converted);

// The soft hyphen as the page's bytes: "&shy;" ("&#173;" in an XML document), or U+00AD itself
// in the page's encoding for SoftHyphenForm::Character, both in UTF-16 where the page is.
std::string SoftHyphenBytes(const PageEncoding& encoding, SoftHyphenForm form, bool xml);

// The output: the page's bytes, mark and all, with `insert` before each point, the points given
// as offsets in the parser's text (sorted, each on a character boundary).
std::string WithInsertions(std::string_view page, const PageEncoding& encoding,
                           const std::vector<std::uint32_t>& points, const std::string& insert);

}  // namespace softhyph::html
