/*
 * Walks the tree depth first with its own stack of frames, so that it can stop after any node and
 * go on at the next call. Fill repeats Step, which enters or leaves one node and passes text to
 * AddText; EndFlow closes a run of words. All of them write to the flow that Fill was last given.
 */
#include "inplace/HtmlWalk.h"

#include "inplace/HtmlElements.h"

namespace softhyph::html {

// The root is pushed without its own attributes being read, so `hyphenate` alone decides for text
// directly under it.
HtmlWalk::HtmlWalk(std::string_view text, const GumboNode* root, std::int64_t shift,
                   const GumboNode* end, bool hyphenate)
    : text_(text), shift_(shift), end_(end) {
    stack_.push_back({root, 0, hyphenate});
}

// The result comes from the flow and not from Fill, which already returns true along with the last
// piece.
bool HtmlWalk::NextPiece(Flow& flow, std::size_t atLeast) {
    flow.CutTo(0);
    Fill(flow, atLeast);
    return !flow.bytes.empty();
}

bool HtmlWalk::Fill(Flow& flow, std::size_t atLeast) {
    flow_ = &flow;
    // Stopping only after a line feed keeps a word from being split between two pieces, so a piece
    // may exceed `atLeast` by the rest of its run.
    while (!stack_.empty() && (flow.bytes.size() < atLeast || flow.bytes.back() != '\n'))
        Step();
    // Text cut short by `end_` or by an inline root has no line feed yet.
    if (stack_.empty())
        EndFlow();
    return stack_.empty();
}

void HtmlWalk::Step() {
    Frame& frame = stack_.back();
    const GumboNode* node = frame.node;
    const GumboVector* children =
        node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children : &node->v.element.children;
    // All children are done, so the element is left; a document node has no tag to ask about,
    // hence the type test first.
    if (frame.nextChild == children->length) {
        if (node->type != GUMBO_NODE_DOCUMENT && !IsInline(node->v.element.tag))
            EndFlow();
        stack_.pop_back();
        return;
    }
    const auto* child = static_cast<const GumboNode*>(children->data[frame.nextChild++]);
    if (child == end_) {
        // The rest of the page is the next piece's.
        stack_.clear();
        return;
    }
    // Copied out because the push_back below may move the stack's frames and leave `frame`
    // dangling.
    const bool hyphenate = frame.hyphenate;
    switch (child->type) {
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const GumboElement& element = child->v.element;
            if (!IsInline(element.tag))
                EndFlow();
            if (IsLeftAlone(element.tag) || element.tag_namespace != GUMBO_NAMESPACE_HTML) {
                EndFlow();
                return;
            }
            // The child's own attributes win, else it inherits: in <p lang="en"><b>, the b finds
            // nullopt and stays off.
            stack_.push_back({child, 0, HyphenationAttribute(element).value_or(hyphenate)});
            if (!stack_.back().hyphenate)
                EndFlow();
            break;
        }
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
            if (hyphenate)
                AddText(child->v.text);
            else
                EndFlow();
            break;
        case GUMBO_NODE_CDATA:
            EndFlow();
            break;
        default:  // comments let a word run on, as a browser shows it
            break;
    }
}

// LineUp is tried only when the node's source lies wholly within text_, since its offset is
// counted from there; `shift_` then turns it into a place in the whole page's text.
void HtmlWalk::AddText(const GumboText& text) {
    const std::string_view raw(text.original_text.data, text.original_text.length);
    if (raw.data() < text_.data() || raw.data() + raw.size() > text_.data() + text_.size() ||
        !LineUp(raw, static_cast<std::size_t>(raw.data() - text_.data() + shift_), text.text,
                *flow_)) {
        // A node that cannot be placed in the source keeps its words, with no soft hyphen in
        // them, so that the words around it are those a browser shows.
        AddUnplaced(text.text, *flow_);
    }
}

// Adds nothing to an empty flow or after a line feed, so callers may call it repeatedly without
// making empty lines.
void HtmlWalk::EndFlow() {
    if (!flow_->bytes.empty() && flow_->bytes.back() != '\n')
        flow_->Add('\n', kNoPosition);
}

}  // namespace softhyph::html
