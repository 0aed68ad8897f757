// The fuzzing entry point of the text decoder: any bytes are read as a text file. Besides not
// crashing, the lines must have the shape of editor lines, and valid UTF-8 must come back out
// as it went in, line ends aside.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/TextCodec.h"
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
    const bool utf16 = input.starts_with("\xFF\xFE") || input.starts_with("\xFE\xFF");
    std::string_view body = input;
    if (body.starts_with("\xEF\xBB\xBF"))
        body.remove_prefix(3);
    if (!utf16 && softhyph::IsValidUtf8(body)) {
        std::string expected = WithLfBreaks(body);
        if (!expected.empty() && expected.back() != '\n')
            expected.push_back('\n');
        if (softhyph::WriteText(document) != expected)
            Fail("UTF-8 did not come back as it went in");
    }
    return 0;
}
