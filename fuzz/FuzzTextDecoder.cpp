// The fuzzing entry point of the text decoder: any bytes are read as a text file. Besides not
// crashing, the lines must have the shape of editor lines, text read as UTF-8 must come back out
// byte for byte (its invalid bytes included), line ends aside, and the input decoded in two
// pieces, cut anywhere, must give what it gives whole.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/TextCodec.h"
#include "formats/TextDecoder.h"
#include "formats/TextFile.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_text_decoder: %s\n", what);
    std::abort();
}

// `text` with every CR LF and lone CR made an LF.
std::string WithLfBreaks(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const softhyph::StyledDocument document = softhyph::ReadText(input);
    for (const softhyph::StyledLine& line : document) {
        if (line.styles.size() != line.text.size())
            Fail("a line has not one style per byte");
        if (line.text.find_first_of("\r\n") != std::string::npos)
            Fail("a line holds a line break");
        const auto foreign = static_cast<std::size_t>(std::count(
            line.text.begin(), line.text.end(), static_cast<char>(softhyph::kForeignByte)));
        if (line.foreign.size() != foreign)
            Fail("a line has not one code point per 0x98");
    }
    const softhyph::EncodingGuess guess = softhyph::GuessEncoding(input, true);
    if (guess.encoding == softhyph::Encoding::Utf8) {
        std::string expected = WithLfBreaks(input.substr(guess.markLength));
        if (!expected.empty() && expected.back() != '\n')
            expected.push_back('\n');
        if (softhyph::WriteText(document) != expected)
            Fail("UTF-8 did not come back as it went in");
    }
    const softhyph::DecodedText whole = softhyph::DecodeText(input, guess.encoding);
    const std::size_t body = guess.markLength;
    const std::size_t cut = size == 0 ? 0 : body + data[size - 1] % (size - body + 1);
    softhyph::TextDecoder decoder(guess.encoding);
    softhyph::Cp1251Text pieces;
    decoder.Decode(input.substr(body, cut - body), pieces);
    decoder.Decode(input.substr(cut), pieces);
    decoder.Finish(pieces);
    if (pieces.bytes != whole.text.bytes || pieces.foreign != whole.text.foreign ||
        decoder.Invalid().count != whole.invalid.count)
        Fail("two pieces did not decode as the whole");
    return 0;
}
