#include "inplace/PagePieces.h"

#include <gumbo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Ascii.h"
#include "base/Error.h"
#include "base/Stop.h"
#include "inplace/HtmlElements.h"
#include "inplace/TreeMemory.h"

namespace softhyph::html {

namespace {

bool EndsTagName(std::string_view rest) {
    if (rest.empty())
        return true;
    const char c = rest[0];
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/' || c == '>';
}

// Where the page's pieces may start: after the last <html or <body tag; npos when the page has
// a <frameset, or when it has nothing to cut.
std::size_t FirstCut(std::string_view text) {
    std::size_t last = 0;
    for (const char* at = static_cast<const char*>(std::memchr(text.data(), '<', text.size()));
         at != nullptr;) {
        const std::size_t i = static_cast<std::size_t>(at - text.data());
        const std::string_view rest = text.substr(i + 1);
        for (const std::string_view root : {"html", "body", "frameset"}) {
            if (AsciiStartsWithNoCase(rest, root) && EndsTagName(rest.substr(root.size()))) {
                if (root == "frameset")
                    return std::string_view::npos;
                last = i;
            }
        }
        at = static_cast<const char*>(std::memchr(at + 1, '<', text.size() - i - 1));
    }
    return last;
}

bool IsElement(const GumboNode* node) {
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

bool IsHtmlElement(const GumboNode* node, GumboTag tag) {
    return IsElement(node) && node->v.element.tag == tag &&
           node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

const GumboVector& ChildrenOf(const GumboNode* node) {
    return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
}

const GumboNode* ChildAt(const GumboVector& children, unsigned i) {
    return static_cast<const GumboNode*>(children.data[i]);
}

// An element that the parser keeps a note of after it is closed by anything but its own end
// tag: the formatting elements, which are opened again further on, and a form, which keeps
// later forms out; an object, applet, marquee or template, whose mark bounds what is opened
// again. A formatting element opened again is harmless where the walk goes through it as
// through nothing: an inline one (b, i, a, …: not code) that says nothing of the language. So
// "<a id=x/>", XHTML's empty anchor read as HTML (and then open until the heading it is in
// ends), costs no cut.
bool LeavesANote(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_A:
        case GUMBO_TAG_B:
        case GUMBO_TAG_BIG:
        case GUMBO_TAG_CODE:
        case GUMBO_TAG_EM:
        case GUMBO_TAG_FONT:
        case GUMBO_TAG_I:
        case GUMBO_TAG_NOBR:
        case GUMBO_TAG_S:
        case GUMBO_TAG_SMALL:
        case GUMBO_TAG_STRIKE:
        case GUMBO_TAG_STRONG:
        case GUMBO_TAG_TT:
        case GUMBO_TAG_U:
        case GUMBO_TAG_FORM:
        case GUMBO_TAG_APPLET:
        case GUMBO_TAG_OBJECT:
        case GUMBO_TAG_MARQUEE:
        case GUMBO_TAG_TEMPLATE:
            return true;
        default:
            return false;
    }
}

// A block whose start tag, with nothing open but html and body, closes nothing and is put in the
// body whatever came before. Not a table: what the parser moves out of a table goes before it,
// so that a cut there would leave it to the wrong piece.
bool StartsAPiece(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_P:
        case GUMBO_TAG_DIV:
        case GUMBO_TAG_H1:
        case GUMBO_TAG_H2:
        case GUMBO_TAG_H3:
        case GUMBO_TAG_H4:
        case GUMBO_TAG_H5:
        case GUMBO_TAG_H6:
        case GUMBO_TAG_UL:
        case GUMBO_TAG_OL:
        case GUMBO_TAG_DL:
        case GUMBO_TAG_PRE:
        case GUMBO_TAG_BLOCKQUOTE:
        case GUMBO_TAG_HR:
        case GUMBO_TAG_ADDRESS:
        case GUMBO_TAG_ARTICLE:
        case GUMBO_TAG_ASIDE:
        case GUMBO_TAG_CENTER:
        case GUMBO_TAG_FIELDSET:
        case GUMBO_TAG_FIGURE:
        case GUMBO_TAG_FOOTER:
        case GUMBO_TAG_HEADER:
        case GUMBO_TAG_MAIN:
        case GUMBO_TAG_NAV:
        case GUMBO_TAG_SECTION:
            return true;
        default:
            return false;
    }
}

// Whether the parser closed the element at an end tag of its own name. (An element it opened
// again keeps the end tag of the one it copies, of another name, until it is closed itself.)
bool ClosedByItsOwnEndTag(const GumboNode* node) {
    const GumboElement& element = node->v.element;
    if ((node->parse_flags & GUMBO_INSERTION_IMPLICIT_END_TAG) != 0)
        return false;
    const std::string_view end(element.original_end_tag.data, element.original_end_tag.length);
    const std::string_view name = gumbo_normalized_tagname(element.tag);
    return end.size() > name.size() + 2 && end.starts_with("</") &&
           AsciiStartsWithNoCase(end.substr(2), name) && EndsTagName(end.substr(2 + name.size()));
}

// What the parser did of its own to an element's start.
constexpr unsigned kMadeByTheParser =
    GUMBO_INSERTION_BY_PARSER | GUMBO_INSERTION_IMPLIED | GUMBO_INSERTION_CONVERTED_FROM_END_TAG |
    GUMBO_INSERTION_FROM_ISINDEX | GUMBO_INSERTION_FROM_IMAGE |
    GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT | GUMBO_INSERTION_ADOPTION_AGENCY_CLONED |
    GUMBO_INSERTION_ADOPTION_AGENCY_MOVED | GUMBO_INSERTION_FOSTER_PARENTED;

// The search for the last place in a tree where the next piece may start, in the tree's order.
class CutSearch {
  public:
    CutSearch(const char* source, std::int64_t shift, std::size_t after)
        : source_(source), shift_(shift), after_(after) {}

    // The last child of the body that may start the next piece, or nullptr.
    const GumboNode* In(const GumboNode* document) {
        const GumboVector& top = ChildrenOf(document);
        for (unsigned i = 0; i < top.length; ++i) {
            const GumboNode* node = ChildAt(top, i);
            if (!IsHtmlElement(node, GUMBO_TAG_HTML)) {
                Look(node);
                continue;
            }
            const GumboVector& roots = ChildrenOf(node);
            for (unsigned j = 0; j < roots.length; ++j) {
                const GumboNode* root = ChildAt(roots, j);
                if (!IsHtmlElement(root, GUMBO_TAG_BODY)) {
                    Look(root);
                    continue;
                }
                const GumboVector& body = ChildrenOf(root);
                std::vector<unsigned> candidates;
                for (unsigned k = 0; k < body.length; ++k) {
                    const GumboNode* child = ChildAt(body, k);
                    if (MayStartAPiece(child))
                        candidates.push_back(k);
                    Look(child);
                }
                // The parser moves some content before where its source stands (a table's
                // stray text and blocks go before the table): a cut must come, in the source,
                // before everything that follows it in the tree, or the piece before it would
                // leave out what the tree puts after it.
                std::vector<std::size_t> firstAfter(body.length + 1, SIZE_MAX);
                for (unsigned k = body.length; k > 0; --k)
                    firstAfter[k - 1] = std::min(firstAfter[k], SourceStart(ChildAt(body, k - 1)));
                for (auto k = candidates.rbegin(); k != candidates.rend(); ++k) {
                    const GumboNode* child = ChildAt(body, *k);
                    if (firstAfter[*k + 1] >= PlaceOf(child) - static_cast<std::size_t>(shift_)) {
                        cut_ = child;
                        break;
                    }
                }
            }
        }
        return cut_;
    }

    std::size_t PlaceOf(const GumboNode* node) const {
        return static_cast<std::size_t>(node->v.element.original_tag.data - source_ + shift_);
    }

  private:
    // Where a node's source begins in the parsed text, the earliest of its own and its
    // descendants' (an element the parser made itself has none of its own); SIZE_MAX for none.
    std::size_t SourceStart(const GumboNode* node) const {
        std::size_t start = SIZE_MAX;
        std::vector<const GumboNode*> pending(1, node);
        while (!pending.empty()) {
            const GumboNode* next = pending.back();
            pending.pop_back();
            if (IsElement(next)) {
                const GumboStringPiece& tag = next->v.element.original_tag;
                if (tag.length > 0) {
                    start = std::min(start, static_cast<std::size_t>(tag.data - source_));
                    continue;  // its descendants' sources come after its start tag
                }
                for (unsigned i = 0; i < next->v.element.children.length; ++i)
                    pending.push_back(ChildAt(next->v.element.children, i));
            } else if (next->type == GUMBO_NODE_TEXT || next->type == GUMBO_NODE_WHITESPACE ||
                       next->type == GUMBO_NODE_CDATA || next->type == GUMBO_NODE_COMMENT) {
                const GumboStringPiece& text = next->v.text.original_text;
                if (text.length > 0)
                    start = std::min(start, static_cast<std::size_t>(text.data - source_));
            }
        }
        return start;
    }

    bool MayStartAPiece(const GumboNode* node) const {
        if (!IsElement(node) || node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML ||
            !StartsAPiece(node->v.element.tag) || (node->parse_flags & kMadeByTheParser) != 0)
            return false;
        const GumboStringPiece& tag = node->v.element.original_tag;
        return openNotes_ == 0 && !stuck_ && tag.length > 0 && tag.data[0] == '<' &&
               static_cast<std::size_t>(tag.data - source_) >= closedUpTo_ &&
               PlaceOf(node) > after_;
    }

    // Notes what the node and everything in it leave open, in the tree's order. An element the
    // parser opens again is a copy that keeps the source of its start tag, and takes its place in
    // the parser's note: the last copy decides.
    void Look(const GumboNode* top) {
        std::vector<const GumboNode*>& pending = pending_;
        pending.assign(1, top);
        while (!pending.empty()) {
            const GumboNode* node = pending.back();
            pending.pop_back();
            if (!IsElement(node))
                continue;
            const GumboElement& element = node->v.element;
            if (element.tag_namespace == GUMBO_NAMESPACE_HTML && LeavesANote(element.tag) &&
                !(IsInline(element.tag) && !IsLeftAlone(element.tag) &&
                  !HyphenationAttribute(element))) {
                const bool closed = ClosedByItsOwnEndTag(node);
                if (closed)
                    closedUpTo_ =
                        std::max(closedUpTo_,
                                 static_cast<std::size_t>(element.original_end_tag.data - source_ +
                                                          element.original_end_tag.length));
                if (element.original_tag.length == 0) {
                    stuck_ = stuck_ || !closed;
                } else {
                    const auto [noted, added] =
                        open_.try_emplace(element.original_tag.data, !closed);
                    if (!added && noted->second != !closed)
                        openNotes_ += closed ? -1 : 1;
                    else if (added && !closed)
                        ++openNotes_;
                    noted->second = !closed;
                }
            }
            for (unsigned i = element.children.length; i > 0; --i)
                pending.push_back(ChildAt(element.children, i - 1));
        }
    }

    const char* source_;
    std::int64_t shift_;
    std::size_t after_;
    // The elements that would be opened again (an inline one that the walk goes through as
    // through nothing is harmless: b, i, a, … without lang, xml:lang or translate; not code),
    // each by the source of its start tag: whether it is still noted.
    std::unordered_map<const char*, bool> open_;
    std::ptrdiff_t openNotes_ = 0;
    bool stuck_ = false;                     // one the parser made itself, never closed
    std::vector<const GumboNode*> pending_;  // Look's nodes still to see
    std::size_t closedUpTo_ = 0;             // in the source: the last of the end tags noted
    const GumboNode* cut_ = nullptr;
};

// Whether the text at the body is hyphenated, as the page's html and body elements say it.
bool BodyHyphenated(const GumboNode* document, bool unmarked) {
    bool hyphenate = unmarked;
    const GumboVector& top = ChildrenOf(document);
    for (unsigned i = 0; i < top.length; ++i) {
        const GumboNode* html = ChildAt(top, i);
        if (!IsHtmlElement(html, GUMBO_TAG_HTML))
            continue;
        hyphenate = HyphenationAttribute(html->v.element).value_or(hyphenate);
        const GumboVector& roots = ChildrenOf(html);
        for (unsigned j = 0; j < roots.length; ++j) {
            if (IsHtmlElement(ChildAt(roots, j), GUMBO_TAG_BODY))
                return HyphenationAttribute(ChildAt(roots, j)->v.element).value_or(hyphenate);
        }
    }
    return hyphenate;
}

}  // namespace

// A parse tree with its memory; it is never destroyed node by node.
struct PagePieces::Tree {
    TreeMemory memory;
    GumboOutput* output = nullptr;

    Tree(std::string_view source, ChunkPool& pool) : memory(&pool) {
        GumboOptions options = kGumboDefaultOptions;
        options.max_errors = 0;
        options.allocator = &TreeMemory::Allocate;
        options.deallocator = &TreeMemory::Deallocate;
        options.userdata = &memory;
        output = gumbo_parse_with_options(&options, source.data(), source.size());
        if (output == nullptr)
            throw Error("the page could not be parsed");
    }
};

PagePieces::PagePieces(std::string_view text, std::size_t pieceSize, bool unmarked)
    : text_(text),
      pieceSize_(std::max<std::size_t>(pieceSize, 1)),
      firstCut_(FirstCut(text)),
      unmarked_(unmarked) {}

PagePieces::~PagePieces() = default;

bool PagePieces::NextTree() {
    // The tree goes before the next is made.
    walk_.reset();
    tree_.reset();
    if (ended_)
        return false;
    if (parsed_)
        start_ = next_;
    parsed_ = true;
    ParseNext();
    return true;
}

bool PagePieces::NextPiece(Flow& flow, std::size_t atLeast) {
    flow.CutTo(0);
    if (walk_ && walk_->Fill(flow, atLeast))
        walk_.reset();
    return !flow.bytes.empty();
}

void PagePieces::ParseNext() {
    const bool first = start_ == 0;
    std::size_t end = firstCut_ == std::string_view::npos
                          ? text_.size()
                          : std::min(text_.size(), start_ + pieceSize_);
    for (;;) {
        ThrowIfStopped();
        std::string_view source = text_.substr(0, end);
        std::int64_t shift = 0;
        if (!first) {
            buffer_.assign(doctype_).append(text_.substr(start_, end - start_));
            source = buffer_;
            shift = static_cast<std::int64_t>(start_) - static_cast<std::int64_t>(doctype_.size());
        }
        tree_ = std::make_unique<Tree>(source, ChunkPool::Shared());
        const GumboNode* document = tree_->output->document;
        if (first) {
            // Quirks mode is the one difference a document type makes to the parse.
            doctype_ = document->v.document.doc_type_quirks_mode == GUMBO_DOCTYPE_QUIRKS
                           ? ""
                           : "<!DOCTYPE html>";
            hyphenate_ = BodyHyphenated(document, unmarked_);
        }
        const GumboNode* cut = nullptr;
        CutSearch search(source.data(), shift, std::max(firstCut_, start_));
        if (end < text_.size())
            cut = search.In(document);
        if (cut != nullptr || end == text_.size()) {
            ended_ = cut == nullptr;
            next_ = cut == nullptr ? text_.size() : search.PlaceOf(cut);
            cuts_ += cut != nullptr;
            walk_.emplace(source, document, shift, cut, first ? unmarked_ : hyphenate_);
            return;
        }
        // Nowhere to cut: the rest of the page in one tree.
        tree_.reset();
        end = text_.size();
    }
}

}  // namespace softhyph::html
