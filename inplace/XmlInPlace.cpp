#include "inplace/XmlInPlace.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <pugixml.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Error.h"
#include "base/TextCodec.h"
#include "inplace/WordBreaks.h"

namespace softhyph {

namespace {

constexpr std::uint32_t kNoPosition = std::numeric_limits<std::uint32_t>::max();

constexpr std::string_view kWordprocessingTransitional =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kWordprocessingStrict =
    "http://purl.oclc.org/ooxml/wordprocessingml/main";
constexpr std::string_view kOdfText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";

// What an element is to the words of a paragraph.
enum class Kind {
    Paragraph,   // a paragraph of its own: ends the words before and after it
    Inline,      // words run on through it; in OpenDocument its text is part of them
    Text,        // WordprocessingML's w:t: its text is part of the words
    Separator,   // stands for a space, a tab or a line break
    Mark,        // stands for one character that is not a letter
    SoftHyphen,  // a soft hyphen already there
    LeftOut,     // neither it nor anything in it is part of the words
    Container,   // holds paragraphs of its own (a note, a frame); its own text is not words
};

struct ElementName {
    std::string_view prefix;
    std::string_view local;
};

ElementName Split(std::string_view name) {
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos)
        return {{}, name};
    return {name.substr(0, colon), name.substr(colon + 1)};
}

Kind WordprocessingKind(std::string_view local) {
    static const std::unordered_map<std::string_view, Kind> kinds = {
        {"p", Kind::Paragraph},
        {"t", Kind::Text},
        {"tab", Kind::Separator},
        {"ptab", Kind::Separator},
        {"br", Kind::Separator},
        {"cr", Kind::Separator},
        {"noBreakHyphen", Kind::Mark},
        {"sym", Kind::Mark},
        {"footnoteReference", Kind::Mark},
        {"endnoteReference", Kind::Mark},
        {"softHyphen", Kind::SoftHyphen},
        {"del", Kind::LeftOut},
        {"moveFrom", Kind::LeftOut},
        {"delText", Kind::LeftOut},
        {"instrText", Kind::LeftOut},
        {"delInstrText", Kind::LeftOut},
        {"rPr", Kind::LeftOut},
        {"pPr", Kind::LeftOut},
        {"sectPr", Kind::LeftOut},
        {"tblPr", Kind::LeftOut},
        {"trPr", Kind::LeftOut},
        {"tcPr", Kind::LeftOut},
    };
    const auto found = kinds.find(local);
    return found == kinds.end() ? Kind::Inline : found->second;
}

Kind OpenDocumentKind(std::string_view local) {
    static const std::unordered_map<std::string_view, Kind> kinds = {
        {"p", Kind::Paragraph},
        {"h", Kind::Paragraph},
        {"span", Kind::Inline},
        {"a", Kind::Inline},
        {"ruby", Kind::Inline},
        {"ruby-base", Kind::Inline},
        {"meta", Kind::Inline},
        {"s", Kind::Separator},
        {"tab", Kind::Separator},
        {"line-break", Kind::Separator},
        {"soft-page-break", Kind::Inline},
        {"bookmark", Kind::Inline},
        {"bookmark-start", Kind::Inline},
        {"bookmark-end", Kind::Inline},
        {"reference-mark", Kind::Inline},
        {"reference-mark-start", Kind::Inline},
        {"reference-mark-end", Kind::Inline},
        {"change", Kind::Inline},
        {"change-start", Kind::Inline},
        {"change-end", Kind::Inline},
        {"note-citation", Kind::LeftOut},
        {"ruby-text", Kind::LeftOut},
        {"tracked-changes", Kind::LeftOut},
    };
    const auto found = kinds.find(local);
    return found == kinds.end() ? Kind::Container : found->second;
}

// A text element of WordprocessingML, as its source has it.
struct TextElement {
    std::string_view startTag;  // "<w:t xml:space=\"preserve\">"
    std::string_view name;      // "w:t"
};

// One character of a paragraph's words, as the pass sees it, and where a soft hyphen after it
// would go: `end`, an offset in the part, inside text element `element` (WordprocessingML).
struct FlowChar {
    char byte;
    std::uint32_t end;
    std::uint32_t element;
    char32_t foreign;  // the character a 0x98 stands for
};

struct Insertion {
    std::uint32_t at;
    std::uint32_t element;
};

class XmlHyphenator {
  public:
    XmlHyphenator(const Dictionary& dictionary, std::string_view xml, XmlDialect dialect,
                  const HyphenationSettings& settings)
        : finder_(dictionary, settings), xml_(xml), dialect_(dialect) {}

    std::string Run() {
        // The tree goes before the output is made: the output needs only the part itself and
        // what the walk took from it.
        Walk();
        return WithInsertions();
    }

  private:
    void Walk() {
        // Told by its byte-order mark, or by the NUL beside the "<" that opens it.
        if (xml_.starts_with("\xFF\xFE") || xml_.starts_with("\xFE\xFF") ||
            xml_.starts_with(std::string_view("<\0", 2)) ||
            xml_.starts_with(std::string_view("\0<", 2)))
            throw Error("it is UTF-16 XML, which is not supported");
        pugi::xml_document document;
        const pugi::xml_parse_result parsed =
            document.load_buffer(xml_.data(), xml_.size(),
                                 pugi::parse_minimal | pugi::parse_ws_pcdata | pugi::parse_cdata |
                                     pugi::parse_declaration,
                                 pugi::encoding_utf8);
        if (!parsed)
            throw Error(std::string("it is not well-formed XML (") + parsed.description() +
                        " at byte " + std::to_string(parsed.offset) + ")");
        if (const pugi::xml_node declaration = document.first_child();
            declaration.type() == pugi::node_declaration) {
            const std::string encoding = declaration.attribute("encoding").value();
            if (!encoding.empty() && encoding != "UTF-8" && encoding != "utf-8")
                throw Error("its XML is in the encoding " + encoding + ", not UTF-8");
        }
        const pugi::xml_node root = document.document_element();
        ReadPrefixes(root);
        Walk(root);
        EndFlow();
    }

    void ReadPrefixes(const pugi::xml_node& root) {
        for (const pugi::xml_attribute& attribute : root.attributes()) {
            const std::string_view name = attribute.name();
            const std::string_view uri = attribute.value();
            if (!name.starts_with("xmlns"))
                continue;
            const std::string_view prefix =
                name.size() > 6 && name[5] == ':' ? name.substr(6) : std::string_view{};
            if (dialect_ == XmlDialect::Wordprocessing &&
                (uri == kWordprocessingTransitional || uri == kWordprocessingStrict))
                prefix_ = prefix, prefixFound_ = true;
            if (dialect_ == XmlDialect::OpenDocument && uri == kOdfText)
                prefix_ = prefix, prefixFound_ = true;
        }
        if (!prefixFound_)
            prefix_ = dialect_ == XmlDialect::Wordprocessing ? "w" : "text";
    }

    Kind KindOf(const pugi::xml_node& element) const {
        const ElementName name = Split(element.name());
        if (name.prefix != prefix_)
            return dialect_ == XmlDialect::Wordprocessing ? Kind::Inline : Kind::Container;
        return dialect_ == XmlDialect::Wordprocessing ? WordprocessingKind(name.local)
                                                      : OpenDocumentKind(name.local);
    }

    void Walk(const pugi::xml_node& root) {
        struct Frame {
            pugi::xml_node node;
            Kind kind;
        };
        std::vector<Frame> stack;
        const auto enter = [&](const pugi::xml_node& element) {
            const Kind kind = KindOf(element);
            if (kind == Kind::Paragraph || kind == Kind::Container)
                EndFlow();
            switch (kind) {
                case Kind::Separator:
                    Add(' ');
                    return;
                case Kind::Mark:
                    Add(static_cast<char>(kForeignByte));
                    return;
                case Kind::SoftHyphen:
                    Add('\xAD');
                    return;
                case Kind::LeftOut:
                    return;
                default:
                    break;
            }
            if (kind == Kind::Text)
                currentElement_ = TextElementAt(element);
            stack.push_back({element, kind});
        };
        enter(root);
        std::vector<pugi::xml_node> next;  // the next child to visit, one per frame
        next.push_back(root.first_child());
        while (!stack.empty()) {
            pugi::xml_node& child = next.back();
            if (!child) {
                const Kind kind = stack.back().kind;
                if (kind == Kind::Paragraph || kind == Kind::Container)
                    EndFlow();
                if (kind == Kind::Text)
                    currentElement_ = kNoPosition;
                stack.pop_back();
                next.pop_back();
                continue;
            }
            const pugi::xml_node node = child;
            child = child.next_sibling();
            switch (node.type()) {
                case pugi::node_element: {
                    const std::size_t depth = stack.size();
                    enter(node);
                    if (stack.size() > depth)
                        next.push_back(node.first_child());
                    break;
                }
                case pugi::node_pcdata:
                    if (TextCounts(stack.back().kind))
                        AddText(node);
                    break;
                case pugi::node_cdata:
                    // Its source cannot take a soft hyphen as text does: the words stop there.
                    if (TextCounts(stack.back().kind))
                        EndFlow();
                    break;
                default:
                    break;
            }
        }
    }

    bool TextCounts(Kind parent) const {
        if (dialect_ == XmlDialect::Wordprocessing)
            return parent == Kind::Text;
        return parent == Kind::Paragraph || parent == Kind::Inline;
    }

    std::uint32_t TextElementAt(const pugi::xml_node& element) {
        const auto nameAt = static_cast<std::size_t>(element.offset_debug());
        const std::string_view name = element.name();
        std::size_t open = nameAt;
        while (open > 0 && xml_[open] != '<')
            --open;
        std::size_t close = nameAt + name.size();
        char quote = 0;
        for (; close < xml_.size(); ++close) {
            const char c = xml_[close];
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        // The name as it stands in the part (the tree's copy goes with the tree).
        elements_.push_back(
            {xml_.substr(open, close + 1 - open), xml_.substr(nameAt, name.size())});
        return static_cast<std::uint32_t>(elements_.size() - 1);
    }

    // A byte of the structure's own: its 0x98 is a field's mark, an object, no combining mark.
    void Add(char byte) { flow_.push_back({byte, kNoPosition, kNoPosition, 0xFFFC}); }

    // The characters of a text node, from its source: character references and the five
    // predefined entities decoded, CR LF read as one line feed.
    void AddText(const pugi::xml_node& node) {
        const auto start = static_cast<std::size_t>(node.offset_debug());
        std::size_t end = xml_.find('<', start);
        if (end == std::string_view::npos)
            end = xml_.size();
        const std::string_view raw = xml_.substr(start, end - start);
        const std::size_t before = flow_.size();
        std::size_t r = 0;
        while (r < raw.size()) {
            char32_t c;
            if (raw[r] == '&') {
                const std::size_t semicolon = raw.find(';', r);
                if (semicolon == std::string_view::npos) {
                    flow_.resize(before);
                    EndFlow();
                    return;
                }
                c = Entity(raw.substr(r + 1, semicolon - r - 1));
                r = semicolon + 1;
            } else if (raw[r] == '\r') {
                c = '\n';
                r += r + 1 < raw.size() && raw[r + 1] == '\n' ? 2 : 1;
            } else {
                c = DecodeUtf8At(raw, r);
            }
            flow_.push_back({static_cast<char>(UnicodeToCp1251(c)),
                             static_cast<std::uint32_t>(start + r), currentElement_, c});
        }
    }

    static char32_t Entity(std::string_view name) {
        if (name == "lt")
            return '<';
        if (name == "gt")
            return '>';
        if (name == "amp")
            return '&';
        if (name == "apos")
            return '\'';
        if (name == "quot")
            return '"';
        if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x';
            char32_t value = 0;
            for (const char d : name.substr(hex ? 2 : 1)) {
                const int digit = d >= '0' && d <= '9'          ? d - '0'
                                  : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                                  : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                                : -1;
                if (digit < 0 || value > 0x10FFFF)
                    return 0xFFFD;
                value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
            }
            return value;
        }
        return 0xFFFD;
    }

    void EndFlow() {
        if (flow_.empty())
            return;
        finder_.FindBreaksIn(flow_, found_);
        for (const std::uint32_t at : found_) {
            const FlowChar& before = flow_[at - 1];
            if (before.end == kNoPosition)
                continue;
            if (dialect_ == XmlDialect::Wordprocessing && before.element == kNoPosition)
                continue;
            insertions_.push_back({before.end, before.element});
        }
        flow_.clear();
    }

    std::string WithInsertions() {
        std::sort(insertions_.begin(), insertions_.end(),
                  [](const Insertion& a, const Insertion& b) { return a.at < b.at; });
        std::string softHyphen = "<";
        softHyphen.append(prefix_).append(prefix_.empty() ? "" : ":").append("softHyphen/>");
        // Measured first, then made: a Word part grows by some 50 bytes a soft hyphen, to more
        // than twice its size in real prose, and a guess too small copied it all once more.
        struct Measure {
            std::size_t size = 0;
            Measure& append(std::string_view bytes) {
                size += bytes.size();
                return *this;
            }
        } measure;
        Emit(measure, softHyphen);
        std::string out;
        out.reserve(measure.size);
        Emit(out, softHyphen);
        return out;
    }

    // The part with the insertions, appended to `out`.
    template <typename Out>
    void Emit(Out& out, const std::string& softHyphen) const {
        std::size_t copied = 0;
        std::string closing;
        for (const Insertion& insertion : insertions_) {
            out.append(xml_.substr(copied, insertion.at - copied));
            copied = insertion.at;
            if (dialect_ == XmlDialect::OpenDocument) {
                out.append("\xC2\xAD");
                continue;
            }
            const TextElement& element = elements_[insertion.element];
            closing.assign("</").append(element.name);
            const std::string_view rest = xml_.substr(insertion.at);
            if (rest.starts_with(closing) && rest.size() > closing.size() &&
                (rest[closing.size()] == '>' || rest[closing.size()] == ' ' ||
                 rest[closing.size()] == '\t' || rest[closing.size()] == '\n' ||
                 rest[closing.size()] == '\r')) {
                // At the end of the text element: the soft hyphen follows it.
                const std::size_t end = rest.find('>');
                out.append(rest.substr(0, end + 1)).append(softHyphen);
                copied += end + 1;
            } else {
                out.append(closing).append(">").append(softHyphen).append(element.startTag);
            }
        }
        out.append(xml_.substr(copied));
    }

    BreakFinder finder_;
    std::string_view xml_;
    XmlDialect dialect_;
    std::string prefix_;  // copied: the tree's names go with the tree
    bool prefixFound_ = false;
    std::uint32_t currentElement_ = kNoPosition;
    std::vector<TextElement> elements_;
    std::vector<FlowChar> flow_;
    std::vector<std::uint32_t> found_;
    std::vector<Insertion> insertions_;
};

}  // namespace

std::string HyphenateXmlPart(const Dictionary& dictionary, std::string_view xml, XmlDialect dialect,
                             const HyphenationSettings& settings) {
    if (xml.size() >= std::numeric_limits<std::uint32_t>::max())
        throw Error("it is too large to hyphenate in place");
    return XmlHyphenator(dictionary, xml, dialect, settings).Run();
}

}  // namespace softhyph
