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

}  // namespace

std::string HyphenateHtml(const Dictionary& dictionary, std::string_view page, SoftHyphenForm form,
                          const HyphenationSettings& settings, int jobs, TextReading* reading) {
    return html::HyphenatePage(dictionary, page, html::kPagePiece, form, settings, jobs, reading);
}

namespace html {

std::string HyphenatePage(const Dictionary& dictionary, std::string_view page,
                          std::size_t pieceSize, SoftHyphenForm form,
                          const HyphenationSettings& settings, int jobs, TextReading* reading) {
    if (page.size() >= std::numeric_limits<std::uint32_t>::max() / 4)
        throw Error("the page is too large to hyphenate in place (at most 1 GB)");
    const PageEncoding encoding = EncodingOf(page);
    if (reading != nullptr)
        *reading = {encoding.encoding, encoding.invalid};
    std::string converted;
    const std::string_view text =
        ParserText(page.substr(encoding.bomLength), encoding.encoding, converted);
    const bool xml = AsciiStartsWithNoCase(text, "<?xml");

    std::vector<std::uint32_t> points;
    {
        PagePieces pieces(text, pieceSize);
        points = Points(dictionary, pieces, settings, jobs);
    }
    std::string().swap(converted);
    return WithInsertions(page, encoding, points, SoftHyphenBytes(encoding, form, xml));
}

}  // namespace html

}  // namespace softhyph
