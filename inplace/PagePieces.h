#pragma once

// An HTML page parsed a piece at a time, so that only one piece's parse tree is held: the page's
// words, as one HtmlWalk over the whole page's tree gives them (HtmlWalk.h), the same bytes with
// the same places.
//
// A piece ends where the parser, reading the whole page, would stand with nothing open but the
// page's html and body elements: at the start tag of a block (p, div, h1…h6, ul, pre, …; not a
// table, whose stray text the parser puts before it) that is a child of the body, with every
// formatting element (b, i, a, font, code, …), form, object, applet, marquee and template before it
// closed by its own end tag (an element the parser closed for it would be opened again further on,
// as "<p><b>x</p><p>y" makes "y" bold), but for inline ones that the walk goes through as through
// nothing (b, i, a, …, without lang, xml:lang or translate; not code). The next piece is parsed
// from that tag, after a document type that gives the page's own quirks mode. A page with a
// <frameset> is parsed whole, and no piece starts before the last <html or <body tag (whose
// attributes the parser adds to the page's own root elements, wherever they come). Each piece is
// parsed up to `pieceSize` bytes, and cut at the last such tag in it; where there is none, the rest
// of the page is parsed whole.
//
//   "<body lang=ru><div>один</div>\n<div>два</div>"   (pieceSize 20)
//     -> the first tree is walked up to the second div; "<!DOCTYPE html><div>два</div>" is
//        parsed next, walked as Russian, its places shifted back onto the page
//   "<p><b>один<div>два</div>"                       -> one tree: the b is still open
//   an empty page                                    -> no piece
//
// `text` (the parser's text of the whole page) must outlive the pieces.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "inplace/HtmlInPlace.h"
#include "inplace/HtmlWalk.h"
#include "inplace/SourceLineUp.h"
#include "inplace/TreeMemory.h"

namespace softhyph::html {

// Some 8 bytes of tree a byte of page: a piece of 4 MB holds about 35 MB.
inline constexpr std::size_t kPagePiece = std::size_t{4} << 20;

class PagePieces {
  public:
    // `unmarked`: whether text that no element's lang (or translate) speaks for is hyphenated.
    explicit PagePieces(std::string_view text, std::size_t pieceSize = kPagePiece,
                        bool unmarked = true);
    PagePieces(const PagePieces&) = delete;
    PagePieces& operator=(const PagePieces&) = delete;
    ~PagePieces();

    // Parses the next piece of the page, the last tree let go of first; false once the page
    // has ended. The pieces' words, one tree after another, are those of the whole page.
    bool NextTree();
    // The bytes of the page that the tree parsed last stands for.
    std::size_t TreeBytes() const { return next_ - start_; }
    // As HtmlWalk::NextPiece over the tree parsed last: fills `flow` (cleared first) with its next
    // words, at least `atLeast` characters ending a line, or its last ones; false once it is
    // walked.
    bool NextPiece(Flow& flow, std::size_t atLeast);

    // How many times the page was cut so far (for the tests).
    std::size_t Cuts() const { return cuts_; }

  private:
    struct Tree;

    // Parses the piece that starts at `start_`, to be walked.
    void ParseNext();

    std::string_view text_;
    std::size_t pieceSize_;
    std::size_t firstCut_;  // no piece starts at or before it
    std::size_t start_ = 0;
    bool parsed_ = false;  // a tree has been parsed
    bool ended_ = false;   // the last tree has been parsed
    std::string doctype_;
    bool unmarked_ = true;
    bool hyphenate_ = true;
    std::string buffer_;  // a later piece: the doctype and the piece's bytes
    std::unique_ptr<Tree> tree_;
    std::optional<HtmlWalk> walk_;
    std::size_t next_ = 0;  // where the next piece starts
    std::size_t cuts_ = 0;
};

// HyphenateHtml (HtmlInPlace.h) with the page parsed in pieces of `pieceSize` bytes: the same
// output at every size, which the tests and the fuzzer check with small ones.
std::string HyphenatePage(const Dictionary& dictionary, std::string_view page,
                          std::size_t pieceSize, SoftHyphenForm form = SoftHyphenForm::Entity,
                          const HyphenationSettings& settings = {}, int jobs = 0,
                          TextReading* reading = nullptr, bool asXml = false, bool unmarked = true);

}  // namespace softhyph::html
