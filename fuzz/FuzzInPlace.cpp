// The fuzzing entry point of the documents hyphenated in place. Any bytes, as an HTML page, as
// the page of a book (XHTML) and as the text part of a Word document and of an OpenDocument:
// besides not crashing, the page with its inserted soft hyphens taken out must be the input
// again, byte for byte, and so must the book's page (whose CDATA sections take none) and the
// OpenDocument part; a refusal (an encoding that cannot be kept, XML that is not
// well-formed) is an Error, never anything else. A part fed as a stream, in pieces of a size the
// input picks, comes out as the whole part does, or is refused with the same message; and so
// does a page parsed in pieces of a size the input picks.
//
// As a FictionBook, the same bytes gain only soft hyphens, which taking them out removes again.
//
// And the words of a page get their breaks: the page and its output are parsed alike, and each
// text node whose words stand alone (in a block element, with no inline text beside it: its
// words are the whole of a run of the walk) and are hyphenated (outside script, style, pre and
// the other elements left alone, and not in another language) must come out as its text with
// the soft hyphens that BreakFinder gives those words, one U+00AD at each break.

#include <gumbo.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/Error.h"
#include "base/TextCodec.h"
#include "dictionary/Dictionary.h"
#include "formats/TextDecoder.h"
#include "inplace/FictionBookInPlace.h"
#include "inplace/HtmlElements.h"
#include "inplace/HtmlInPlace.h"
#include "inplace/PageEncoding.h"
#include "inplace/PagePieces.h"
#include "inplace/WordBreaks.h"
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

// A parsed page, destroyed with its tree.
class Parsed {
  public:
    explicit Parsed(std::string_view page)
        : output_(gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size())) {}
    ~Parsed() { gumbo_destroy_output(&kGumboDefaultOptions, output_); }
    Parsed(const Parsed&) = delete;
    Parsed& operator=(const Parsed&) = delete;
    const GumboNode* Document() const { return output_->document; }

  private:
    GumboOutput* output_;
};

const GumboVector& ChildrenOf(const GumboNode* node) {
    return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
}

bool IsElement(const GumboNode* node) {
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

// Whether a sibling ends the words of a text node beside it, as the walk ends a run: a block
// element, CDATA, or white space (the pass splits words at it; a form feed it does not know).
bool EndsWords(const GumboNode* sibling) {
    if (sibling == nullptr || sibling->type == GUMBO_NODE_CDATA)
        return true;
    if (IsElement(sibling))
        return !softhyph::html::IsInline(sibling->v.element.tag);
    if (sibling->type == GUMBO_NODE_WHITESPACE)
        return std::string_view(sibling->v.text.text).find('\f') == std::string_view::npos;
    return false;  // text or a comment: the words run on
}

// The text with U+00AD put in where BreakFinder breaks its words.
std::string WithBreaks(std::string_view text) {
    const softhyph::Cp1251Text flow = softhyph::EncodeCp1251(text);
    std::vector<std::uint32_t> points;
    softhyph::BreakFinder(Words()).FindBreaks(flow.bytes, points, flow.foreign);
    std::string out;
    std::size_t character = 0;
    auto next = points.begin();
    for (std::size_t i = 0; i < text.size(); ++character) {
        if (next != points.end() && *next == character) {
            out += "\u00AD";
            ++next;
        }
        const std::size_t at = i;
        softhyph::DecodeUtf8At(text, i);
        out.append(text.substr(at, i - at));
    }
    return out;
}

// Walks the trees of the page and of its output side by side and checks each text node whose
// words stand alone and are hyphenated.
void CheckBreaks(const GumboNode* page, const GumboNode* output) {
    struct Frame {
        const GumboNode* page;
        const GumboNode* output;
        bool hyphenate;
    };
    std::vector<Frame> stack = {{page, output, true}};
    while (!stack.empty()) {
        const Frame frame = stack.back();
        stack.pop_back();
        const GumboVector& children = ChildrenOf(frame.page);
        const GumboVector& outputChildren = ChildrenOf(frame.output);
        if (children.length != outputChildren.length)
            Fail("the output parses into another tree");
        const bool inBlock = frame.page->type == GUMBO_NODE_DOCUMENT ||
                             !softhyph::html::IsInline(frame.page->v.element.tag);
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            const auto* outputChild = static_cast<const GumboNode*>(outputChildren.data[i]);
            if (child->type != outputChild->type)
                Fail("the output parses into another tree");
            if (IsElement(child)) {
                const GumboElement& element = child->v.element;
                if (element.tag_namespace == GUMBO_NAMESPACE_HTML &&
                    !softhyph::html::IsLeftAlone(element.tag))
                    stack.push_back(
                        {child, outputChild,
                         softhyph::html::HyphenationAttribute(element).value_or(frame.hyphenate)});
                continue;
            }
            if (child->type != GUMBO_NODE_TEXT || !frame.hyphenate || !inBlock)
                continue;
            const std::string_view text = child->v.text.text;
            if (text.find("\u00AD") != std::string_view::npos)
                continue;  // a soft hyphen of its own: the pass gives no point beside one
            if (!EndsWords(i == 0 ? nullptr
                                  : static_cast<const GumboNode*>(children.data[i - 1])) ||
                !EndsWords(i + 1 == children.length
                               ? nullptr
                               : static_cast<const GumboNode*>(children.data[i + 1])))
                continue;
            if (WithBreaks(text) != std::string_view(outputChild->v.text.text)) {
                std::fprintf(stderr, "text node: \"%s\"\noutput: \"%s\"\nexpected: \"%s\"\n",
                             child->v.text.text, outputChild->v.text.text,
                             WithBreaks(text).c_str());
                Fail("a text node did not get the breaks of its words");
            }
        }
    }
}

// The part through an XmlPartStream in pieces of `piece` bytes: its output, or its Error's
// message after "error: ".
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

// The page parsed in pieces of `piece` bytes: its output, or its Error's message after
// "error: ".
std::string Page(std::string_view page, std::size_t piece) {
    try {
        return softhyph::html::HyphenatePage(Words(), page, piece);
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

// The CDATA sections of an XML page, one after another, as XML finds them (not in comments).
std::string CdataOf(std::string_view page) {
    std::string sections;
    for (std::size_t at = page.find('<'); at != std::string_view::npos;
         at = page.find('<', at + 1)) {
        const std::string_view rest = page.substr(at);
        const bool cdata = rest.starts_with("<![CDATA[");
        if (!cdata && !rest.starts_with("<!--"))
            continue;
        const std::size_t close = page.find(cdata ? "]]>" : "-->", at + 4);
        const std::size_t end = close == std::string_view::npos ? page.size() : close + 3;
        if (cdata)
            sections.append(page.substr(at, end - at));
        at = end - 1;
    }
    return sections;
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
        // The trees are compared where the parser reads the page's own bytes: UTF-8 without a
        // mark.
        const softhyph::html::PageEncoding encoding = softhyph::html::EncodingOf(input);
        if (encoding.encoding == softhyph::Encoding::Utf8 && encoding.bomLength == 0) {
            const Parsed page(input);
            const Parsed hyphenated(output);
            CheckBreaks(page.Document(), hyphenated.Document());
        }
    } catch (const softhyph::Error&) {
    }
    if (input.find("&#173;") == std::string::npos) {
        try {
            const std::string output = softhyph::HyphenateXhtmlPage(Words(), input, true);
            if (Without(output, "&#173;") != input)
                Fail("the book's page changed beyond its soft hyphens");
            if (CdataOf(output) != CdataOf(input))
                Fail("a soft hyphen went into a CDATA section");
        } catch (const softhyph::Error&) {
        }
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
    // As a FictionBook: only soft hyphens go in, in the book's encoding, and taking them out
    // again gives the book back; what one refuses the other refuses too.
    try {
        softhyph::FictionBookReading reading;
        const std::string output = softhyph::HyphenateFictionBook(Words(), input, {}, &reading);
        const std::string_view shy =
            reading.encoding == softhyph::BookEncoding::Utf8 ? "\xC2\xAD" : "\xAD";
        if (input.find(shy) == std::string::npos && Without(output, shy) != input)
            Fail("the book changed beyond its soft hyphens");
        if (input.find(shy) == std::string::npos &&
            softhyph::RemoveSoftHyphensFromFictionBook(output) != input)
            Fail("the book's soft hyphens taken out did not give it back");
    } catch (const softhyph::Error&) {
        try {
            softhyph::RemoveSoftHyphensFromFictionBook(input);
            Fail("a book refused to hyphenation was taken in to take soft hyphens out");
        } catch (const softhyph::Error&) {
        }
    }
    const std::size_t piece = size == 0 ? 1 : data[0] % 61 + 1;
    const std::size_t pagePiece = size < 2 ? 1 : data[size - 1] * std::size_t{131} % size + 1;
    if (Page(input, pagePiece) != Page(input, std::size_t{1} << 40))
        Fail("a page parsed in pieces came out otherwise than whole");
    for (const auto dialect :
         {softhyph::XmlDialect::OpenDocument, softhyph::XmlDialect::Wordprocessing}) {
        if (Streamed(input, dialect, piece) != Whole(input, dialect))
            Fail("a part fed in pieces came out otherwise than whole");
    }
    return 0;
}
