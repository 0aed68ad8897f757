#pragma once

// The walk of a parsed HTML page that collects the words of its text, a piece at a time, for the
// lookups to go on while the walk does (HyphenateHtml).
//
// Text nodes are lined up with their source (SourceLineUp.h) and joined across inline elements
// and comments into runs of words; a line feed ends each run: at a block element, at an element
// or a node left alone (HtmlElements.h), and at CDATA. A text node that cannot be lined up adds
// its words all the same, each character with no place for a soft hyphen (kNoPosition): it
// goes without soft hyphens, and the words around it keep theirs.
//
//   <p lang=ru>Ком<b>пью</b>тер</p><p>и</p>   -> pieces "Компьютер\nи\n" (when `atLeast` allows)
//   an empty page, or one without text         -> no piece: NextPiece is false at once
//
// A tree may be one piece of the page, parsed on its own (PagePieces.h): its text is then a
// buffer whose place `shift` bytes on is the place in the page's parser text that the soft hyphens
// are given by, the walk ends before the node `end` (a child of the body, where the next piece
// starts), and `hyphenate` says whether the text at the root is hyphenated, as the page's own
// root elements say it.
//
// `text` (the parser's text, or the piece's buffer) and the tree must outlive the walk.

#include <gumbo.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "inplace/SourceLineUp.h"

namespace softhyph::html {

class HtmlWalk {
  public:
    // `hyphenate`: whether text that no element's lang (or translate) speaks for is hyphenated.
    explicit HtmlWalk(std::string_view text, const GumboNode* root, std::int64_t shift = 0,
                      const GumboNode* end = nullptr, bool hyphenate = true);

    // Fills `flow` (cleared first) with the next piece of the words: the walk goes on until the
    // piece holds at least `atLeast` characters and ends a line, or the page ends. False, with
    // `flow` empty, once the page has ended.
    bool NextPiece(Flow& flow, std::size_t atLeast);
    // As NextPiece, but adds to what `flow` holds; true once the walk has ended.
    bool Fill(Flow& flow, std::size_t atLeast);

  private:
    struct Frame {
        const GumboNode* node;
        std::size_t nextChild;
        bool hyphenate;
    };

    // One node of the walk, entered or left.
    void Step();
    void AddText(const GumboText& text);
    // A line feed ends the words before it, as the end of a paragraph does.
    void EndFlow();

    std::string_view text_;
    std::int64_t shift_;
    const GumboNode* end_;
    std::vector<Frame> stack_;
    Flow* flow_ = nullptr;  // the piece being filled
};

}  // namespace softhyph::html
