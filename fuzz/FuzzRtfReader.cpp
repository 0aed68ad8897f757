// The fuzzing entry point of the RTF reader. An input that lacks the RTF opening is given one,
// so that the fuzzer's time goes past the recognition test. Besides not crashing, the reading
// must have the shape of editor lines, reading it in pieces (of a size the input's length
// chooses) must give the lines of the whole reading, and writing it as RTF and reading that back
// must give it again; the HTML writer runs on it for its own faults.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/TextCodec.h"
#include "formats/HtmlWriter.h"
#include "formats/RtfReader.h"
#include "formats/RtfWriter.h"

namespace {

using softhyph::StyledDocument;
using softhyph::StyledLine;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_rtf_reader: %s\n", what);
    std::abort();
}

void CheckShape(const StyledDocument& document) {
    for (const StyledLine& line : document) {
        if (line.styles.size() != line.text.size())
            Fail("a line has not one style per byte");
        const auto foreign = static_cast<std::size_t>(std::count(
            line.text.begin(), line.text.end(), static_cast<char>(softhyph::kForeignByte)));
        if (line.foreign.size() != foreign)
            Fail("a line has not one code point per 0x98");
        for (const char c : line.text)
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
                Fail("a control character entered a line");
        for (const char32_t c : line.foreign)
            if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
                Fail("a foreign character is no Unicode scalar value");
    }
}

bool Same(const StyledDocument& a, const StyledDocument& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const StyledLine& x, const StyledLine& y) {
                          return x.text == y.text && x.styles == y.styles &&
                                 x.breakStyle == y.breakStyle && x.foreign == y.foreign;
                      });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string rtf =
        softhyph::LooksLikeRtf(input) ? std::string(input) : "{\\rtf1 " + std::string(input);
    const StyledDocument document = softhyph::ReadRtf(rtf);
    CheckShape(document);
    const std::size_t piece = 1 + size % 7;
    std::string_view rest = rtf;
    softhyph::RtfReader reader(
        [&](char* to, std::size_t most) {
            const std::size_t n = std::min({most, piece, rest.size()});
            std::copy_n(rest.data(), n, to);
            rest.remove_prefix(n);
            return n;
        },
        piece);
    StyledDocument inPieces;
    for (StyledLine line; reader.Next(line);)
        inPieces.push_back(std::move(line));
    if (!Same(inPieces, document))
        Fail("reading in pieces gave other lines than the whole reading");
    if (!Same(softhyph::ReadRtf(softhyph::WriteRtf(document)), document))
        Fail("writing and reading back changed the document");
    (void)softhyph::WriteHtml(document);
    return 0;
}
