#include "inplace/HtmlInPlace.h"

#include <gumbo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Ascii.h"
#include "base/Error.h"
#include "base/Stop.h"
#include "formats/TextFile.h"
#include "inplace/HtmlWalk.h"
#include "inplace/PageEncoding.h"
#include "inplace/SourceLineUp.h"
#include "inplace/TreeMemory.h"
#include "inplace/WordBreaks.h"
#include "pass/StreamingPass.h"

namespace softhyph {

namespace {

using html::Flow;
using html::HtmlWalk;
using html::kNoPosition;
using html::PageEncoding;
using html::TreeMemory;

// A parse tree with its memory; it is never destroyed node by node.
struct ParseTree {
    TreeMemory memory;
    GumboOutput* output = nullptr;
};

// Where the soft hyphens go, as offsets in the parser's text, in increasing order. The walk
// gives the words a piece at a time, each piece ending a line, so that the pieces' words are
// looked up apart, on `jobs` jobs at once, while the walk goes on (pass/StreamingPass.h).
std::vector<std::uint32_t> Points(const Dictionary& dictionary, HtmlWalk& walk,
                                  std::size_t textSize, const HyphenationSettings& settings,
                                  int jobs) {
    // Large enough that a piece's lookups outweigh handing it to a job; the pieces in flight
    // (two a job) hold some 1.3 MB each.
    constexpr std::size_t kPiece = 1 << 18;
    struct Piece {
        Flow flow;
        std::optional<BreakFinder> finder;  // kept with the piece, its buffers warm
        std::vector<std::uint32_t> found, points;
    };
    std::vector<std::uint32_t> points;
    RunInOrder<Piece>(
        textSize <= kPiece ? 1 : jobs,
        [&](Piece& piece) {
            ThrowIfStopped();
            return walk.NextPiece(piece.flow, kPiece);
        },
        [&](Piece& piece) {
            if (!piece.finder)
                piece.finder.emplace(dictionary, settings);
            piece.found.clear();
            piece.finder->FindBreaks(piece.flow.bytes, piece.found, piece.flow.foreign);
            piece.points.clear();
            for (const std::uint32_t at : piece.found) {
                // The soft hyphen goes right after the character before the break.
                if (const std::uint32_t point = piece.flow.ends[at - 1]; point != kNoPosition)
                    piece.points.push_back(point);
            }
        },
        [&](Piece& piece) {
            points.insert(points.end(), piece.points.begin(), piece.points.end());
        });
    // The parser may have moved nodes (a table's stray text before the table), so the points
    // need not come in the page's order.
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

// The elements whose text an HTML parser reads raw, to their end tag, where XML reads "/>" as
// their end.
bool IsRawTextName(std::string_view name) {
    for (const std::string_view raw : {"script", "style", "title", "textarea", "xmp", "iframe",
                                       "noembed", "noframes", "noscript", "plaintext"}) {
        if (name.size() == raw.size() && AsciiStartsWithNoCase(name, raw))
            return true;
    }
    return false;
}

// The parser's text of an XML page, with what the HTML parser would read otherwise than XML
// made harmless, each byte where it stood: a CDATA section becomes a comment of as many bytes,
// and an element of raw text closed by "/>" an element of another name ("<script/>" ->
// "<xcript/>"). The page itself, where it holds neither; else the copy in `masked`.
std::string_view AsXml(std::string_view text, std::string& masked) {
    bool copied = false;
    const auto copy = [&] {
        if (!copied) {
            masked.assign(text);
            copied = true;
        }
    };
    for (std::size_t at = text.find('<'); at != std::string_view::npos;
         at = text.find('<', at + 1)) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("<![CDATA[")) {
            const std::size_t close = text.find("]]>", at + 9);
            const std::size_t end = close == std::string_view::npos ? text.size() : close + 3;
            copy();
            masked.replace(at, end - at, end - at, ' ');
            masked.replace(at, 4, "<!--");
            if (end - at >= 7)
                masked.replace(end - 3, 3, "-->");
            at = end - 1;
            continue;
        }
        if (rest.starts_with("<!--")) {
            const std::size_t close = text.find("-->", at + 4);
            if (close == std::string_view::npos)
                break;
            at = close + 2;
            continue;
        }
        std::size_t k = 1;
        while (k < rest.size() && IsAsciiAlnum(rest[k]))
            ++k;
        if (k == 1 || !IsRawTextName(rest.substr(1, k - 1)))
            continue;
        char quote = 0;
        for (; k < rest.size(); ++k) {
            const char c = rest[k];
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        // The scan goes on inside the tag: a malformed one may hold what XML would read as a
        // CDATA section, which the parser may read as text.
        if (k < rest.size() && rest[k - 1] == '/') {
            copy();
            masked[at + 1] = 'x';
        }
    }
    return copied ? std::string_view(masked) : text;
}

// The page hyphenated in place. `asXml`: a page of a book, read as XML whatever its start;
// `unmarked`: whether its text that no lang speaks for is hyphenated.
std::string Hyphenate(const Dictionary& dictionary, std::string_view page, SoftHyphenForm form,
                      const HyphenationSettings& settings, int jobs, TextReading* reading,
                      bool asXml, bool unmarked) {
    if (page.size() >= std::numeric_limits<std::uint32_t>::max() / 4)
        throw Error("the page is too large to hyphenate in place (at most 1 GB)");
    const PageEncoding encoding = html::EncodingOf(page);
    if (reading != nullptr)
        *reading = {encoding.encoding, encoding.invalid};
    std::string converted, masked;
    std::string_view text =
        html::ParserText(page.substr(encoding.bomLength), encoding.encoding, converted);
    const bool xml = asXml || AsciiStartsWithNoCase(text, "<?xml");
    if (asXml)
        text = AsXml(text, masked);

    auto tree = std::make_unique<ParseTree>();
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    options.allocator = &TreeMemory::Allocate;
    options.deallocator = &TreeMemory::Deallocate;
    options.userdata = &tree->memory;
    tree->output = gumbo_parse_with_options(&options, text.data(), text.size());
    if (tree->output == nullptr)
        throw Error("the page could not be parsed");
    ThrowIfStopped();
    HtmlWalk walk(text, tree->output->document, unmarked);
    const std::vector<std::uint32_t> points = Points(dictionary, walk, text.size(), settings, jobs);
    tree.reset();
    return html::WithInsertions(page, encoding, points, html::SoftHyphenBytes(encoding, form, xml));
}

}  // namespace

std::string HyphenateHtml(const Dictionary& dictionary, std::string_view page, SoftHyphenForm form,
                          const HyphenationSettings& settings, int jobs, TextReading* reading) {
    return Hyphenate(dictionary, page, form, settings, jobs, reading, false, true);
}

std::string HyphenateXhtmlPage(const Dictionary& dictionary, std::string_view page,
                               bool unmarkedIsRussian, SoftHyphenForm form,
                               const HyphenationSettings& settings, int jobs) {
    return Hyphenate(dictionary, page, form, settings, jobs, nullptr, true, unmarkedIsRussian);
}

}  // namespace softhyph
