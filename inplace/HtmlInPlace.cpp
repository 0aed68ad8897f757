#include "inplace/HtmlInPlace.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/Ascii.h"
#include "base/Error.h"
#include "base/Stop.h"
#include "formats/TextFile.h"
#include "inplace/PageEncoding.h"
#include "inplace/PagePieces.h"
#include "inplace/SourceLineUp.h"
#include "inplace/WordBreaks.h"
#include "pass/StreamingPass.h"

namespace softhyph {

namespace {

using html::Flow;
using html::kNoPosition;
using html::PageEncoding;
using html::PagePieces;

// Where the soft hyphens go, as offsets in the parser's text, in increasing order. Each piece
// of the page is parsed (on the calling thread, with no pool waiting), then its tree is walked a
// piece of words at a time, each piece ending a line, so that the pieces' words are looked up
// apart, on `jobs` jobs at once, while the walk goes on (pass/StreamingPass.h).
std::vector<std::uint32_t> Points(const Dictionary& dictionary, PagePieces& pages,
                                  const HyphenationSettings& settings, int jobs) {
    // Large enough that a piece's lookups outweigh handing it to a job; the pieces in flight
    // (two a job) hold some 1.3 MB each.
    constexpr std::size_t kPiece = 1 << 18;
    // What a piece of words holds, kept from one tree's pipeline to the next, buffers warm.
    struct Buffers {
        Flow flow;
        std::optional<BreakFinder> finder;
        std::vector<std::uint32_t> found, points;
    };
    std::vector<std::unique_ptr<Buffers>> spare;
    std::mutex spareLock;
    struct Piece {
        Buffers* buffers = nullptr;
        std::vector<std::unique_ptr<Buffers>>* spare = nullptr;
        std::mutex* spareLock = nullptr;
        Piece() = default;
        Piece(const Piece&) = delete;
        Piece& operator=(const Piece&) = delete;
        ~Piece() {
            if (buffers != nullptr) {
                const std::lock_guard lock(*spareLock);
                spare->emplace_back(buffers);
            }
        }
    };
    std::vector<std::uint32_t> points;
    while (pages.NextTree()) {
        RunInOrder<Piece>(
            pages.TreeBytes() <= kPiece ? 1 : jobs,
            [&](Piece& piece) {
                ThrowIfStopped();
                if (piece.buffers == nullptr) {
                    const std::lock_guard lock(spareLock);
                    piece.spare = &spare;
                    piece.spareLock = &spareLock;
                    if (spare.empty()) {
                        piece.buffers = new Buffers;
                    } else {
                        piece.buffers = spare.back().release();
                        spare.pop_back();
                    }
                }
                return pages.NextPiece(piece.buffers->flow, kPiece);
            },
            [&](Piece& piece) {
                Buffers& b = *piece.buffers;
                if (!b.finder)
                    b.finder.emplace(dictionary, settings);
                b.found.clear();
                b.finder->FindBreaks(b.flow.bytes, b.found, b.flow.foreign);
                b.points.clear();
                for (const std::uint32_t at : b.found) {
                    // The soft hyphen goes right after the character before the break.
                    if (const std::uint32_t point = b.flow.ends[at - 1]; point != kNoPosition)
                        b.points.push_back(point);
                }
            },
            [&](Piece& piece) {
                const Buffers& b = *piece.buffers;
                points.insert(points.end(), b.points.begin(), b.points.end());
            });
    }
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

}  // namespace

std::string HyphenateHtml(const Dictionary& dictionary, std::string_view page, SoftHyphenForm form,
                          const HyphenationSettings& settings, int jobs, TextReading* reading) {
    return html::HyphenatePage(dictionary, page, html::kPagePiece, form, settings, jobs, reading);
}

std::string HyphenateXhtmlPage(const Dictionary& dictionary, std::string_view page,
                               bool unmarkedIsRussian, SoftHyphenForm form,
                               const HyphenationSettings& settings, int jobs) {
    return html::HyphenatePage(dictionary, page, html::kPagePiece, form, settings, jobs, nullptr,
                               true, unmarkedIsRussian);
}

namespace html {

// `asXml`: a page of a book, read as XML whatever its start; `unmarked`: whether its text that
// no lang speaks for is hyphenated.
std::string HyphenatePage(const Dictionary& dictionary, std::string_view page,
                          std::size_t pieceSize, SoftHyphenForm form,
                          const HyphenationSettings& settings, int jobs, TextReading* reading,
                          bool asXml, bool unmarked) {
    if (page.size() >= std::numeric_limits<std::uint32_t>::max() / 4)
        throw Error("the page is too large to hyphenate in place (at most 1 GB)");
    const PageEncoding encoding = EncodingOf(page);
    if (reading != nullptr)
        *reading = {encoding.encoding, encoding.invalid};
    std::string converted, masked;
    std::string_view text =
        ParserText(page.substr(encoding.bomLength), encoding.encoding, converted);
    const bool xml = asXml || AsciiStartsWithNoCase(text, "<?xml");
    if (asXml)
        text = AsXml(text, masked);

    std::vector<std::uint32_t> points;
    {
        PagePieces pieces(text, pieceSize, unmarked);
        points = Points(dictionary, pieces, settings, jobs);
    }
    std::string().swap(converted);
    std::string().swap(masked);
    return WithInsertions(page, encoding, points, SoftHyphenBytes(encoding, form, xml));
}

}  // namespace html

}  // namespace softhyph
