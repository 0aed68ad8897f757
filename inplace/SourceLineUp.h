#pragma once

// A text node's source lined up with the text the parser made of it, so that a soft hyphen found
// in the parsed text goes to its place in the page's own bytes.
//
// The source may hold character references (numeric, named, a legacy name without its ';', or a
// literal '&'; a reading that the text after it rules out is taken back), CR LF or a lone CR
// where the parser has a line feed, a NUL the parser dropped, a control character or a
// noncharacter it made U+FFFD, and markup it left out: a tag it ignored, between the node's
// words or after them (the source then runs on over the tag: "ab</font>" for the text "ab"),
// and one cut off by the end of the page. Each parsed character is added to the Flow with the
// offset just after its source, in the parser's text; the characters that one reference stands
// for all but the last get kNoPosition, as no soft hyphen can go inside it.
//
//   LineUp("a&amp;b", 100, "a&b", flow)  -> true; flow.bytes "a&b", flow.ends {101, 106, 107}
//   LineUp("x\r\ny", 0, "x\ny", flow)    -> true; flow.bytes "x\ny", flow.ends {1, 3, 4}
//   LineUp("ab</i>c", 0, "abc", flow)    -> true; flow.bytes "abc", flow.ends {1, 2, 7}
//   LineUp("ab</td>", 0, "ab", flow)     -> true; flow.bytes "ab", flow.ends {1, 2}
//   LineUp("ab", 0, "abc", flow)         -> false, flow as it was
//
// A node that does not line up still has its words: AddUnplaced adds its parsed text with
// kNoPosition throughout, so that a word runs on through it and only the node goes without
// soft hyphens.
//
// Characters go in as Windows-1251 bytes (0x98 for one outside it), as the pass reads them.
// Malformed UTF-8 in the source lines up with the U+FFFD the parser made of it: one for the
// longest start of a well-formed sequence ("\xF0\x9F\x98" cut short), else one a byte.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/TextCodec.h"
#include "pass/CombiningMarks.h"

namespace softhyph::html {

inline constexpr std::uint32_t kNoPosition = std::numeric_limits<std::uint32_t>::max();

// The text of the page's words, as the pass sees it, one byte a character, the runs of words
// apart from each other by line feeds; and for each character, where in the parser's text a
// soft hyphen after it would go (kNoPosition: nowhere, inside a reference).
struct Flow {
    std::string bytes;
    std::vector<std::uint32_t> ends;
    std::vector<char32_t> foreign;  // the code point of each 0x98 in `bytes`, in order

    void Add(char byte, std::uint32_t end, char32_t c = 0) {
        bytes.push_back(byte);
        ends.push_back(end);
        if (byte == static_cast<char>(kForeignByte))
            foreign.push_back(c);
    }
    void CutTo(std::size_t size) {
        foreign.resize(foreign.size() - ForeignBytesIn(std::string_view(bytes).substr(size)));
        bytes.resize(size);
        ends.resize(size);
    }
};

// Lines the source text `raw` (at `rawOffset` in the parser's text) up with its parsed text
// `parsed`, adding each parsed character to `out`. False, with nothing added, when they do not
// line up.
bool LineUp(std::string_view raw, std::size_t rawOffset, std::string_view parsed, Flow& out);

// Adds the parsed text of a node that has no place in the source, each character at
// kNoPosition.
void AddUnplaced(std::string_view parsed, Flow& out);

}  // namespace softhyph::html
