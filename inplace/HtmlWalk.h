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
// `text` (the parser's text) and the tree must outlive the walk.

#include <gumbo.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "inplace/SourceLineUp.h"

namespace softhyph::html {

class HtmlWalk {
  public:
    // `unmarked`: whether text that no element's lang (or translate) speaks for is hyphenated.
    HtmlWalk(std::string_view text, const GumboNode* root, bool unmarked = true);

    // Fills `flow` (cleared first) with the next piece of the words: the walk goes on until the
    // piece holds at least `atLeast` characters and ends a line, or the page ends. False, with
    // `flow` empty, once the page has ended.
    bool NextPiece(Flow& flow, std::size_t atLeast);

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
    std::vector<Frame> stack_;
    Flow* flow_ = nullptr;  // the piece being filled
};

}  // namespace softhyph::html
