#include "inplace/HtmlInPlace.h"

#include <gumbo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Ascii.h"
#include "base/Error.h"
#include "base/Stop.h"
#include "base/TextCodec.h"
#include "formats/TextDecoder.h"
#include "inplace/WordBreaks.h"
#include "pass/StreamingPass.h"

namespace softhyph {

namespace {

constexpr std::uint32_t kNoPosition = std::numeric_limits<std::uint32_t>::max();

// ---- Encoding ---------------------------------------------------------------------------------

struct PageEncoding {
    Encoding encoding;  // UTF-8, UTF-16LE, UTF-16BE or Windows-1251
    std::size_t bomLength;
    std::string name;  // as the page names it, for a message
    // An all-ASCII page that names an encoding not kept: read as UTF-8, but with no byte sure to
    // be U+00AD in it.
    bool asciiUnderAnother = false;
};

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return AsciiStartsWithNoCase(s, prefix);
}

std::size_t FindNoCase(std::string_view s, std::string_view needle, std::size_t from = 0) {
    for (std::size_t i = from; i + needle.size() <= s.size(); ++i) {
        if (StartsWithNoCase(s.substr(i), needle))
            return i;
    }
    return std::string_view::npos;
}

// The value after `key` (charset= or encoding=) at `at`, quoted or not.
std::string ValueAfter(std::string_view s, std::size_t at) {
    while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\n' || s[at] == '\r'))
        ++at;
    if (at < s.size() && (s[at] == '"' || s[at] == '\''))
        ++at;
    std::string value;
    while (at < s.size() && value.size() < 40) {
        const char c = s[at++];
        if (c == '"' || c == '\'' || c == ';' || c == ' ' || c == '>' || c == '/' || c == '\t' ||
            c == '\n' || c == '\r')
            break;
        value.push_back(AsciiLower(c));
    }
    return value;
}

// The encoding that the page declares in its first 4 KiB, lowered; empty when it declares none.
std::string DeclaredEncoding(std::string_view page) {
    const std::string_view head = page.substr(0, 4096);
    if (StartsWithNoCase(head, "<?xml")) {
        const std::size_t end = head.find("?>");
        const std::size_t at = FindNoCase(head.substr(0, end), "encoding");
        if (at != std::string_view::npos) {
            std::size_t eq = head.find('=', at);
            if (eq != std::string_view::npos && eq < end)
                return ValueAfter(head, eq + 1);
        }
    }
    for (std::size_t meta = FindNoCase(head, "<meta"); meta != std::string_view::npos;
         meta = FindNoCase(head, "<meta", meta + 5)) {
        const std::size_t end = head.find('>', meta);
        const std::string_view tag =
            head.substr(meta, end == std::string_view::npos ? std::string_view::npos : end - meta);
        const std::size_t at = FindNoCase(tag, "charset");
        if (at == std::string_view::npos)
            continue;
        std::size_t eq = at + 7;
        while (eq < tag.size() && (tag[eq] == ' ' || tag[eq] == '\t'))
            ++eq;
        if (eq < tag.size() && tag[eq] == '=')
            return ValueAfter(tag, eq + 1);
    }
    return {};
}

bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

PageEncoding EncodingOf(std::string_view page) {
    if (page.substr(0, 3) == "\xEF\xBB\xBF")
        return {Encoding::Utf8, 3, "UTF-8"};
    if (page.substr(0, 2) == "\xFF\xFE")
        return {Encoding::Utf16Le, 2, "UTF-16LE"};
    if (page.substr(0, 2) == "\xFE\xFF")
        return {Encoding::Utf16Be, 2, "UTF-16BE"};
    const std::string declared = DeclaredEncoding(page);
    if (declared.empty())
        return IsValidUtf8(page) ? PageEncoding{Encoding::Utf8, 0, "UTF-8"}
                                 : PageEncoding{Encoding::Windows1251, 0, "windows-1251"};
    const std::optional<Encoding> named = EncodingNamed(declared);
    // A page cannot declare UTF-16 in its own ASCII bytes; browsers read it as UTF-8.
    if (named == Encoding::Utf8 || named == Encoding::Utf16Le || named == Encoding::Utf16Be)
        return {Encoding::Utf8, 0, declared};
    if (named == Encoding::Windows1251)
        return {Encoding::Windows1251, 0, declared};
    if (IsAscii(page))
        return {Encoding::Utf8, 0, declared, true};
    throw Error("the page is in the encoding \"" + declared +
                "\", which cannot be kept: only UTF-8, UTF-16 and Windows-1251 pages are "
                "hyphenated in place");
}

// One UTF-16 code unit at `i` of `units`.
char16_t UnitAt(std::string_view units, std::size_t i, bool bigEndian) {
    const auto b0 = static_cast<unsigned char>(units[i]);
    const auto b1 = static_cast<unsigned char>(units[i + 1]);
    return static_cast<char16_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0);
}

// Walks a UTF-16 text one character at a time: `step(sourceLength, codePoint)`. An unpaired
// surrogate, or a last odd byte, is one U+FFFD.
template <typename Step>
void WalkUtf16(std::string_view units, bool bigEndian, Step step) {
    std::size_t i = 0;
    while (i + 1 < units.size()) {
        const char16_t unit = UnitAt(units, i, bigEndian);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < units.size()) {
            const char16_t low = UnitAt(units, i + 2, bigEndian);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                step(4, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (low - 0xDC00));
                i += 4;
                continue;
            }
        }
        step(2, unit >= 0xD800 && unit <= 0xDFFF ? char32_t{0xFFFD} : char32_t{unit});
        i += 2;
    }
    if (i < units.size())
        step(1, 0xFFFD);
}

std::size_t Utf8Length(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// The page as the parser reads it: UTF-8, without a byte-order mark. A UTF-8 page is read where
// it stands; any other is converted into `converted`.
std::string_view ParserText(std::string_view body, Encoding encoding, std::string& converted) {
    switch (encoding) {
        case Encoding::Utf8:
            return body;
        case Encoding::Windows1251:
            // 0x98, which the code page leaves unassigned, is U+FFFD.
            AppendDecodedCp1251(converted, body, {});
            return converted;
        case Encoding::Utf16Le:
        case Encoding::Utf16Be:
            converted.reserve(body.size() * 3 / 2);
            WalkUtf16(body, encoding == Encoding::Utf16Be,
                      [&](std::size_t, char32_t c) { AppendUtf8(converted, c); });
            return converted;
        default:
            return body;
    }
}

// The soft hyphen as the page's bytes.
std::string SoftHyphenBytes(const PageEncoding& page, SoftHyphenForm form, bool xml) {
    const Encoding encoding = page.encoding;
    std::string ascii = xml ? "&#173;" : "&shy;";
    if (form == SoftHyphenForm::Character && !page.asciiUnderAnother) {
        switch (encoding) {
            case Encoding::Utf8:
                return "\xC2\xAD";
            case Encoding::Windows1251:
                return "\xAD";
            case Encoding::Utf16Le:
                return std::string("\xAD\x00", 2);
            case Encoding::Utf16Be:
                return std::string("\x00\xAD", 2);
            default:
                break;
        }
    }
    if (encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be) {
        std::string units;
        for (const char c : ascii) {
            if (encoding == Encoding::Utf16Le)
                units.append({c, '\0'});
            else
                units.append({'\0', c});
        }
        return units;
    }
    return ascii;
}

// The output: the page's bytes with `insert` before each point, the points given as offsets in
// the parser's UTF-8 text (sorted, each on a character boundary).
std::string WithInsertions(std::string_view page, const PageEncoding& encoding,
                           const std::vector<std::uint32_t>& points, const std::string& insert) {
    std::string out;
    out.reserve(page.size() + points.size() * insert.size());
    out.append(page.substr(0, encoding.bomLength));
    const std::string_view body = page.substr(encoding.bomLength);
    auto next = points.begin();
    if (encoding.encoding == Encoding::Utf8) {
        std::size_t at = 0;
        for (const std::uint32_t point : points) {
            out.append(body.substr(at, point - at)).append(insert);
            at = point;
        }
        out.append(body.substr(at));
        return out;
    }
    std::size_t utf8Offset = 0;
    std::size_t sourceOffset = 0;
    const auto step = [&](std::size_t sourceLength, char32_t c) {
        while (next != points.end() && *next == utf8Offset) {
            out.append(insert);
            ++next;
        }
        out.append(body.substr(sourceOffset, sourceLength));
        sourceOffset += sourceLength;
        utf8Offset += Utf8Length(c);
    };
    if (encoding.encoding == Encoding::Windows1251) {
        for (const char c : body)
            step(1, Cp1251ToUnicode(static_cast<unsigned char>(c)));
    } else {
        WalkUtf16(body, encoding.encoding == Encoding::Utf16Be, step);
    }
    return out;
}

// ---- Lining the source up with the parsed text -------------------------------------------------

struct Candidate {
    std::size_t rawLength;  // of the reference, from its '&'
    int produced;           // characters it stands for; 0: the '&' is literal
};

// The readings of a '&' at raw[0], most likely first: a numeric reference, a named one with or
// without its ';' (a legacy name may match a prefix of the letters: "&notit;" is "¬it;"), or a
// literal ampersand.
std::vector<Candidate> ReadingsOfAmpersand(std::string_view raw) {
    std::vector<Candidate> readings;
    if (raw.size() > 1 && raw[1] == '#') {
        std::size_t k = 2;
        const bool hex = k < raw.size() && (raw[k] == 'x' || raw[k] == 'X');
        k += hex;
        const std::size_t digits = k;
        while (k < raw.size() && (hex ? std::isxdigit(static_cast<unsigned char>(raw[k])) != 0
                                      : raw[k] >= '0' && raw[k] <= '9'))
            ++k;
        if (k > digits)
            readings.push_back({k + (k < raw.size() && raw[k] == ';'), 1});
    } else {
        std::size_t letters = 1;
        while (letters < raw.size() && letters < 40 && IsAsciiAlnum(raw[letters]))
            ++letters;
        if (letters < raw.size() && raw[letters] == ';')
            readings.push_back({letters + 1, 1}), readings.push_back({letters + 1, 2});
        for (std::size_t k = letters; k > 1; --k)
            readings.push_back({k, 1}), readings.push_back({k, 2});
    }
    readings.push_back({1, 0});
    return readings;
}

// Whether a '<' in text opens markup, as the tokenizer decides it: a tag, an end tag, a comment
// or declaration, a processing instruction, or the empty end tag "</>".
bool StartsMarkup(std::string_view s) {
    if (s.size() < 2)
        return false;
    if (IsAsciiLetter(s[1]) || s[1] == '!' || s[1] == '?')
        return true;
    return s[1] == '/' && s.size() > 2 && (IsAsciiLetter(s[2]) || s[2] == '>');
}

// The length of the markup that opens `s`, through its '>'; 0 when it does not end.
std::size_t MarkupLength(std::string_view s) {
    if (!StartsMarkup(s))
        return 0;
    if (s.starts_with("<!--")) {
        const std::size_t end = s.find("-->", 4);
        return end == std::string_view::npos ? 0 : end + 3;
    }
    const bool tag = IsAsciiLetter(s[1]) || (s[1] == '/' && IsAsciiLetter(s[2]));
    char quote = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (tag && (c == '"' || c == '\'') && (s[i - 1] == '=' || s[i - 1] == ' ')) {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return 0;
}

// The text of the page's words, as the pass sees it, one byte a character, the runs of words
// apart from each other by line feeds; and for each character, where in the parser's text a
// soft hyphen after it would go (kNoPosition: nowhere, inside a reference); and the code point
// of each 0x98, in order.
struct Flow {
    std::string bytes;
    std::vector<std::uint32_t> ends;
    std::vector<char32_t> foreign;

    void Add(char byte, std::uint32_t end, char32_t c = 0) {
        bytes.push_back(byte);
        ends.push_back(end);
        if (byte == static_cast<char>(kForeignByte))
            foreign.push_back(c);
    }
    void CutTo(std::size_t size) {
        foreign.resize(foreign.size() - ForeignBytesIn(std::string_view(bytes).substr(size)));
        bytes.resize(size);
        ends.resize(size);
    }
};

// Lines the source text `raw` (at `rawOffset` in the parser's text) up with its parsed text
// `parsed`, adding each parsed character to `out`. False, with nothing added, when they do not
// line up.
bool LineUp(std::string_view raw, std::size_t rawOffset, std::string_view parsed, Flow& out) {
    const std::size_t before = out.bytes.size();
    const auto fail = [&] {
        out.CutTo(before);
        return false;
    };
    const auto add = [&](char32_t c, std::uint32_t end) {
        out.Add(static_cast<char>(UnicodeToCp1251(c)), end, c);
    };
    std::size_t r = 0, p = 0;
    while (r < raw.size()) {
        if (p >= parsed.size())
            return fail();
        if (raw[r] == '\r') {
            r += r + 1 < raw.size() && raw[r + 1] == '\n' ? 2 : 1;
            if (parsed[p] != '\n')
                return fail();
            ++p;
            add('\n', static_cast<std::uint32_t>(rawOffset + r));
            continue;
        }
        if (raw[r] == '<' && (parsed[p] != '<' || StartsMarkup(raw.substr(r)))) {
            // The parser ignored a tag here (a stray end tag, say) and joined the text on
            // either side into one node.
            const std::size_t length = MarkupLength(raw.substr(r));
            if (length == 0)
                return fail();
            r += length;
            continue;
        }
        if (raw[r] != '&') {
            const std::size_t rawStart = r, parsedStart = p;
            const char32_t c = DecodeUtf8At(raw, r);
            const char32_t d = DecodeUtf8At(parsed, p);
            if (c != d || (c == 0xFFFD && r - rawStart != p - parsedStart))
                return fail();
            add(c, static_cast<std::uint32_t>(rawOffset + r));
            continue;
        }
        // The literal text after a reference must follow in the parsed text as it stands.
        const std::string_view rest = raw.substr(r);
        bool matched = false;
        for (const Candidate& reading : ReadingsOfAmpersand(rest)) {
            std::size_t q = p;
            std::vector<char32_t> chars;
            if (reading.produced == 0) {
                if (parsed[q] != '&')
                    continue;
                chars.push_back('&');
                ++q;
            } else {
                for (int k = 0; k < reading.produced && q < parsed.size(); ++k)
                    chars.push_back(DecodeUtf8At(parsed, q));
                if (static_cast<int>(chars.size()) < reading.produced)
                    continue;
            }
            std::size_t literal = reading.rawLength;
            std::size_t length = 0;
            while (literal + length < rest.size() && length < 64 && rest[literal + length] != '&' &&
                   rest[literal + length] != '\r')
                ++length;
            if (rest.substr(literal, length) != parsed.substr(q, length))
                continue;
            if (literal + length == rest.size() && q + length != parsed.size())
                continue;
            for (std::size_t k = 0; k < chars.size(); ++k)
                add(chars[k], k + 1 == chars.size()
                                  ? static_cast<std::uint32_t>(rawOffset + r + reading.rawLength)
                                  : kNoPosition);
            r += reading.rawLength;
            p = q;
            matched = true;
            break;
        }
        if (!matched)
            return fail();
    }
    if (p != parsed.size())
        return fail();
    return true;
}

// ---- Walking the tree ---------------------------------------------------------------------

bool IsInline(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_A:
        case GUMBO_TAG_ABBR:
        case GUMBO_TAG_ACRONYM:
        case GUMBO_TAG_B:
        case GUMBO_TAG_BDI:
        case GUMBO_TAG_BDO:
        case GUMBO_TAG_BIG:
        case GUMBO_TAG_CITE:
        case GUMBO_TAG_DATA:
        case GUMBO_TAG_DEL:
        case GUMBO_TAG_DFN:
        case GUMBO_TAG_EM:
        case GUMBO_TAG_FONT:
        case GUMBO_TAG_I:
        case GUMBO_TAG_INS:
        case GUMBO_TAG_LABEL:
        case GUMBO_TAG_MARK:
        case GUMBO_TAG_NOBR:
        case GUMBO_TAG_Q:
        case GUMBO_TAG_RB:
        case GUMBO_TAG_RP:
        case GUMBO_TAG_RT:
        case GUMBO_TAG_RTC:
        case GUMBO_TAG_RUBY:
        case GUMBO_TAG_S:
        case GUMBO_TAG_SMALL:
        case GUMBO_TAG_SPAN:
        case GUMBO_TAG_STRIKE:
        case GUMBO_TAG_STRONG:
        case GUMBO_TAG_SUB:
        case GUMBO_TAG_SUP:
        case GUMBO_TAG_TIME:
        case GUMBO_TAG_TT:
        case GUMBO_TAG_U:
        case GUMBO_TAG_VAR:
        case GUMBO_TAG_WBR:
        case GUMBO_TAG_UNKNOWN:  // custom elements are inline unless styled otherwise
            return true;
        default:
            return false;
    }
}

bool IsLeftAlone(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_SCRIPT:
        case GUMBO_TAG_STYLE:
        case GUMBO_TAG_PRE:
        case GUMBO_TAG_CODE:
        case GUMBO_TAG_KBD:
        case GUMBO_TAG_SAMP:
        case GUMBO_TAG_TEXTAREA:
        case GUMBO_TAG_TITLE:
        case GUMBO_TAG_NOSCRIPT:
        case GUMBO_TAG_XMP:
        case GUMBO_TAG_LISTING:
        case GUMBO_TAG_PLAINTEXT:
        case GUMBO_TAG_IFRAME:
        case GUMBO_TAG_NOEMBED:
        case GUMBO_TAG_NOFRAMES:
        case GUMBO_TAG_TEMPLATE:
        case GUMBO_TAG_SVG:
        case GUMBO_TAG_MATH:
        // A form sends an option's text as its value when it has no value attribute.
        case GUMBO_TAG_SELECT:
        case GUMBO_TAG_OPTION:
        case GUMBO_TAG_OPTGROUP:
        case GUMBO_TAG_DATALIST:
            return true;
        default:
            return false;
    }
}

// Whether an element's own attributes switch hyphenation on or off; nullopt when they say
// nothing.
std::optional<bool> OwnSay(const GumboElement& element) {
    std::optional<bool> say;
    const GumboAttribute* lang = gumbo_get_attribute(&element.attributes, "lang");
    if (lang == nullptr)
        lang = gumbo_get_attribute(&element.attributes, "xml:lang");
    if (lang != nullptr) {
        const std::string_view value = lang->value;
        say = StartsWithNoCase(value, "ru") &&
              (value.size() == 2 || value[2] == '-' || value[2] == '_');
    }
    if (const GumboAttribute* translate = gumbo_get_attribute(&element.attributes, "translate")) {
        if (StartsWithNoCase(translate->value, "no") &&
            std::string_view(translate->value).size() == 2)
            say = false;
    }
    return say;
}

// Collects the words of the page's text, run by run, as a Flow, a piece at a time.
class HtmlWalk {
  public:
    HtmlWalk(std::string_view text, const GumboNode* root) : text_(text) {
        stack_.push_back({root, 0, true});
    }

    // Fills `flow` (cleared first) with the next piece of the words: the walk goes on until the
    // piece holds at least `atLeast` characters and ends a line, or the page ends. False, with
    // `flow` empty, once the page has ended.
    bool NextPiece(Flow& flow, std::size_t atLeast) {
        flow.CutTo(0);
        flow_ = &flow;
        while (!stack_.empty() && (flow.bytes.size() < atLeast || flow.bytes.back() != '\n'))
            Step();
        if (stack_.empty())
            EndFlow();
        return !flow.bytes.empty();
    }

  private:
    struct Frame {
        const GumboNode* node;
        std::size_t nextChild;
        bool hyphenate;
    };

    // One node of the walk, entered or left.
    void Step() {
        Frame& frame = stack_.back();
        const GumboNode* node = frame.node;
        const GumboVector* children = node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children
                                                                        : &node->v.element.children;
        if (frame.nextChild == children->length) {
            if (node->type != GUMBO_NODE_DOCUMENT && !IsInline(node->v.element.tag))
                EndFlow();
            stack_.pop_back();
            return;
        }
        const auto* child = static_cast<const GumboNode*>(children->data[frame.nextChild++]);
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
                stack_.push_back({child, 0, OwnSay(element).value_or(hyphenate)});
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

    void AddText(const GumboText& text) {
        const std::string_view raw(text.original_text.data, text.original_text.length);
        if (raw.data() < text_.data() || raw.data() + raw.size() > text_.data() + text_.size() ||
            !LineUp(raw, static_cast<std::size_t>(raw.data() - text_.data()), text.text, *flow_)) {
            // A node that cannot be placed in the source ends the words around it.
            EndFlow();
        }
    }

    // A line feed ends the words before it, as the end of a paragraph does.
    void EndFlow() {
        if (!flow_->bytes.empty() && flow_->bytes.back() != '\n')
            flow_->Add('\n', kNoPosition);
    }

    std::string_view text_;
    std::vector<Frame> stack_;
    Flow* flow_ = nullptr;  // the piece being filled
};

// The memory of one parse tree: gumbo makes a node, a vector or a string at a time, some ten
// million for a page of 10 MB, and frees as many; from the system's allocator that was a fifth
// of the parse, and freeing the tree took longer than hyphenating the page's words. Here small
// blocks come from large chunks by their size, a freed one is kept for the next of its size, and
// the tree goes all at once with its memory, not node by node.
class TreeMemory {
  public:
    TreeMemory() = default;
    TreeMemory(const TreeMemory&) = delete;
    TreeMemory& operator=(const TreeMemory&) = delete;
    ~TreeMemory() {
        for (void* chunk : chunks_)
            std::free(chunk);
        for (Large* large = large_.next; large != &large_;) {
            Large* next = large->next;
            std::free(large);
            large = next;
        }
    }

    // For GumboOptions.
    static void* Allocate(void* self, std::size_t size) {
        return static_cast<TreeMemory*>(self)->Allocate(size);
    }
    static void Deallocate(void* self, void* block) {
        static_cast<TreeMemory*>(self)->Deallocate(block);
    }

  private:
    // gumbo cannot fail an allocation, nor can an exception pass through it.
    [[noreturn]] static void OutOfMemory() {
        std::fputs("softhyph: out of memory while parsing a page\n", stderr);
        std::abort();
    }

    // Each block is preceded by its size class, kLargeClass for one of its own from malloc.
    static constexpr std::size_t kGrain = 16, kClasses = 32, kLargeClass = 0;
    static constexpr std::size_t kChunk = std::size_t{1} << 20;
    struct Large {
        Large* previous;
        Large* next;
        std::size_t sizeClass;  // kLargeClass, just before the block
    };
    // A block is aligned to 8 bytes, as gumbo's structures (pointers and integers) need.
    static_assert(sizeof(Large) % 8 == 0);

    void* Allocate(std::size_t size) {
        const std::size_t sizeClass = std::max<std::size_t>(1, (size + kGrain - 1) / kGrain);
        if (sizeClass > kClasses) {
            auto* large = static_cast<Large*>(std::malloc(sizeof(Large) + size));
            if (large == nullptr)
                OutOfMemory();
            large->sizeClass = kLargeClass;
            large->previous = &large_;
            large->next = large_.next;
            large_.next->previous = large;
            large_.next = large;
            return large + 1;
        }
        if (void* block = free_[sizeClass - 1]) {
            free_[sizeClass - 1] = *static_cast<void**>(block);
            return block;
        }
        const std::size_t length = sizeof(std::size_t) + sizeClass * kGrain;
        if (left_ < length) {
            void* chunk = std::malloc(kChunk);
            if (chunk == nullptr)
                OutOfMemory();
            chunks_.push_back(chunk);
            next_ = static_cast<char*>(chunk);
            left_ = kChunk;
        }
        auto* header = reinterpret_cast<std::size_t*>(next_);
        *header = sizeClass;
        next_ += length;
        left_ -= length;
        return header + 1;
    }

    void Deallocate(void* block) {
        if (block == nullptr)
            return;
        const std::size_t sizeClass = static_cast<std::size_t*>(block)[-1];
        if (sizeClass == kLargeClass) {
            Large* large = static_cast<Large*>(block) - 1;
            large->previous->next = large->next;
            large->next->previous = large->previous;
            std::free(large);
            return;
        }
        *static_cast<void**>(block) = free_[sizeClass - 1];
        free_[sizeClass - 1] = block;
    }

    std::vector<void*> chunks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
    void* free_[kClasses] = {};
    Large large_{&large_, &large_, kLargeClass};  // the ring of large blocks
};

// A parse tree with its memory; it is never destroyed node by node.
struct ParseTree {
    TreeMemory memory;
    GumboOutput* output = nullptr;
};

// Where the soft hyphens go, as offsets in the parser's text, in increasing order. The walk
// gives the words a piece at a time, each piece ending a line, so that the pieces' words are
// looked up apart, on `jobs` jobs at once, while the walk goes on (pass/StreamingPass.h).
std::vector<std::uint32_t> Points(const Dictionary& dictionary, HtmlWalk& walk,
                                  std::size_t textSize, const RussianPatternSets* unknownWords,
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
                piece.finder.emplace(dictionary, unknownWords);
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

}  // namespace

std::string HyphenateHtml(const Dictionary& dictionary, std::string_view page, SoftHyphenForm form,
                          const RussianPatternSets* unknownWords, int jobs) {
    if (page.size() >= std::numeric_limits<std::uint32_t>::max() / 4)
        throw Error("the page is too large to hyphenate in place (at most 1 GB)");
    const PageEncoding encoding = EncodingOf(page);
    std::string converted;
    const std::string_view text =
        ParserText(page.substr(encoding.bomLength), encoding.encoding, converted);
    const bool xml = StartsWithNoCase(text, "<?xml");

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
    HtmlWalk walk(text, tree->output->document);
    const std::vector<std::uint32_t> points =
        Points(dictionary, walk, text.size(), unknownWords, jobs);
    tree.reset();
    return WithInsertions(page, encoding, points, SoftHyphenBytes(encoding, form, xml));
}

}  // namespace softhyph
