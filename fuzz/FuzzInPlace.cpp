// The fuzzing entry point of the documents hyphenated in place. Any bytes, as an HTML page and
// as the text part of a Word document and of an OpenDocument: besides not crashing, the page
// with its inserted soft hyphens taken out must be the input again, byte for byte, and so must
// the OpenDocument part; a refusal (an encoding that cannot be kept, XML that is not
// well-formed) is an Error, never anything else. A part fed as a stream, in pieces of a size the
// input picks, comes out as the whole part does, or is refused with the same message.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/Error.h"
#include "dictionary/Dictionary.h"
#include "inplace/HtmlInPlace.h"
#include "inplace/XmlInPlace.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_in_place: %s\n", what);
    std::abort();
}

// компьютер, слово and программа, with their breaks, in Windows-1251.
const softhyph::Dictionary& Words() {
    static const softhyph::Dictionary dictionary(
        std::string("\xCA\r\n\xEA\xEE\xEC\xAD\xEF\xFC\xFE\xAD\xF2\xE5\xF0\r\n\xCF\r\n"
                    "\xEF\xF0\xEE\xAD\xE3\xF0\xE0\xEC\xAD\xEC\xE0\r\n\xD1\r\n\xF1\xEB\xEE\xAD\xE2"
                    "\xEE\r\n\r\n"));
    return dictionary;
}

std::string Without(std::string text, std::string_view inserted) {
    for (std::size_t at = text.find(inserted); at != std::string::npos;
         at = text.find(inserted, at))
        text.erase(at, inserted.size());
    return text;
}

// The part through an XmlPartStream in pieces of `piece` bytes: its output, or its Error's message
// after "error: ".
std::string Streamed(std::string_view part, softhyph::XmlDialect dialect, std::size_t piece) {
    try {
        softhyph::XmlPartStream stream(Words(), dialect);
        std::string out;
        for (std::size_t at = 0; at < part.size(); at += piece)
            stream.Feed(part.substr(at, piece), out);
        stream.Finish(out);
        return out;
    } catch (const softhyph::Error& e) {
        return std::string("error: ") + e.what();
    }
}

std::string Whole(std::string_view part, softhyph::XmlDialect dialect) {
    try {
        return softhyph::HyphenateXmlPart(Words(), part, dialect);
    } catch (const softhyph::Error& e) {
        return std::string("error: ") + e.what();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    try {
        const std::string output = softhyph::HyphenateHtml(Words(), input);
        for (const std::string_view marker : {"&shy;", "&#173;"}) {
            if (input.find(marker) == std::string::npos &&
                output.find(marker) != std::string::npos && Without(output, marker) != input)
                Fail("the page changed beyond its soft hyphens");
        }
        if (output.size() < input.size())
            Fail("the page lost bytes");
    } catch (const softhyph::Error&) {
    }
    try {
        const std::string output =
            softhyph::HyphenateXmlPart(Words(), input, softhyph::XmlDialect::OpenDocument);
        if (input.find("\xC2\xAD") == std::string::npos && Without(output, "\xC2\xAD") != input)
            Fail("the OpenDocument part changed beyond its soft hyphens");
    } catch (const softhyph::Error&) {
    }
    try {
        const std::string output =
            softhyph::HyphenateXmlPart(Words(), input, softhyph::XmlDialect::Wordprocessing);
        if (output.size() < input.size())
            Fail("the Word part lost bytes");
    } catch (const softhyph::Error&) {
    }
    const std::size_t piece = size == 0 ? 1 : data[0] % 61 + 1;
    for (const auto dialect :
         {softhyph::XmlDialect::OpenDocument, softhyph::XmlDialect::Wordprocessing}) {
        if (Streamed(input, dialect, piece) != Whole(input, dialect))
            Fail("a part fed in pieces came out otherwise than whole");
    }
    return 0;
}
