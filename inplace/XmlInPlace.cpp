#include "inplace/XmlInPlace.h"

#include <expat.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <exception>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ascii.h"
#include "base/Error.h"
#include "base/TextCodec.h"
#include "inplace/WordBreaks.h"
#include "inplace/XmlUtf16.h"

namespace softhyph {

namespace {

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
    std::string startTag;  // "<w:t xml:space=\"preserve\">"
    std::string name;      // "w:t"
};

// One character of a paragraph's words, as the pass sees it, and where a soft hyphen after it
// would go: `end`, an offset in the part, inside text element `element` (WordprocessingML).
struct FlowChar {
    char byte;
    std::uint64_t end;
    std::uint64_t element;
    char32_t foreign;  // the character a 0x98 stands for
};

// What a paragraph's words are made of, in order, until the paragraph ends: a byte of the
// structure's own, or the text that starts at `start` and runs to the next "<" (read then, as
// the text may not all have come yet when its start is told).
struct FlowPiece {
    std::uint64_t start;  // kNoPosition: `byte`
    std::uint64_t element;
    char byte;
};

struct Insertion {
    std::uint64_t at;
    std::uint64_t element;
};

constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();

}  // namespace

// expat tells the structure; the text and the output come from the part's own bytes, which are
// held from the first not yet written (`window_` starts at `windowStart_`).
class XmlPartStream::Hyphenator {
  public:
    Hyphenator(const Dictionary& dictionary, XmlDialect dialect,
               const HyphenationSettings& settings)
        : finder_(dictionary, settings), dialect_(dialect) {}
    Hyphenator(const Hyphenator&) = delete;
    Hyphenator& operator=(const Hyphenator&) = delete;
    ~Hyphenator() {
        if (parser_ != nullptr)
            XML_ParserFree(parser_);
    }

    void Feed(std::string_view piece, std::string& out) {
        if (parser_ == nullptr) {
            // UTF-16 is told by its first two bytes, which wait for each other.
            const std::size_t taken = std::min(piece.size(), 2 - lead_.size());
            lead_.append(piece.substr(0, taken));
            piece.remove_prefix(taken);
            if (lead_.size() < 2)
                return;
            Start();
        }
        Take(piece, false);
        Give(out, false);
    }

    void Finish(std::string& out) {
        if (parser_ == nullptr)
            Start();
        if (fromUtf16_)
            fromUtf16_->Finish();
        Take({}, true);
        if (!DeclarationFits())
            throw Error("its XML is in the encoding " + encoding_ + ", not " +
                        (fromUtf16_ ? "UTF-16" : "UTF-8"));
        EndFlow();
        Give(out, true);
    }

    std::uint64_t SoftHyphens() const { return softHyphens_; }

  private:
    // The encoding the declaration names, if any, is the one the part was read in.
    bool DeclarationFits() const {
        if (encoding_.empty())
            return true;
        if (!fromUtf16_)
            return encoding_ == "UTF-8" || encoding_ == "utf-8";
        const std::string name = AsciiLowered(encoding_);
        return name == "utf-16" || name == "utf-16le" || name == "utf-16be";
    }

    void Start() {
        // UTF-16, told by its byte-order mark or by the NUL beside the "<" that opens it, is read
        // as UTF-8 and its output written back in UTF-16 (XmlUtf16.h): the offsets and the
        // window below are then the UTF-8 reading's.
        if (const std::optional<xml::Utf16Order> order = xml::Utf16OrderOf(lead_)) {
            fromUtf16_.emplace(*order);
            toUtf16_.emplace(*order);
        }
        // Read as UTF-8 whatever the declaration says; a declaration of another encoding is
        // refused once the part is known to be well-formed.
        parser_ = XML_ParserCreate("UTF-8");
        if (parser_ == nullptr)
            throw std::bad_alloc();
        XML_SetUserData(parser_, this);
        XML_SetXmlDeclHandler(parser_, &Hyphenator::OnDeclaration);
        XML_SetElementHandler(parser_, &Hyphenator::OnStart, &Hyphenator::OnEnd);
        XML_SetCharacterDataHandler(parser_, &Hyphenator::OnText);
        XML_SetCdataSectionHandler(parser_, &Hyphenator::OnCdata, &Hyphenator::OnCdataEnd);
        XML_SetCommentHandler(parser_, &Hyphenator::OnComment);
        XML_SetProcessingInstructionHandler(parser_, &Hyphenator::OnInstruction);
        // With a default handler, a reference to an entity of the document's own is not expanded
        // (its text is read from the source, as any text is, and not as the entity's).
        XML_SetDefaultHandler(parser_, &Hyphenator::OnOther);
        Take(lead_, false);
    }

    // The part's next bytes, read as UTF-8.
    void Take(std::string_view piece, bool final) {
        if (!fromUtf16_)
            return Parse(piece, final);
        utf8_.clear();
        try {
            fromUtf16_->Append(piece, utf8_);
        } catch (const Error&) {
            // What comes before the broken character is read first, so that a fault of the XML
            // there is told as the part would tell it however it is cut.
            Parse(utf8_, false);
            throw;
        }
        Parse(utf8_, final);
    }

    // The output settled so far, in the part's encoding.
    void Give(std::string& out, bool final) {
        if (!toUtf16_)
            return Emit(out, final);
        utf8Out_.clear();
        Emit(utf8Out_, final);
        toUtf16_->Append(utf8Out_, out);
    }

    void Parse(std::string_view piece, bool final) {
        // expat takes at most INT_MAX bytes at a time.
        constexpr std::size_t kMostAtOnce = std::size_t{1} << 24;
        do {
            const std::string_view now = piece.substr(0, kMostAtOnce);
            piece.remove_prefix(now.size());
            window_.append(now);
            fed_ += now.size();
            if (fed_ >= std::numeric_limits<std::uint32_t>::max())
                throw Error("it is too large to hyphenate in place");
            if (XML_Parse(parser_, now.data(), static_cast<int>(now.size()),
                          final && piece.empty()) != XML_STATUS_OK)
                Failed();
        } while (!piece.empty());
    }

    [[noreturn]] void Failed() const {
        if (failure_)
            std::rethrow_exception(failure_);
        XML_Error code = XML_GetErrorCode(parser_);
        auto at = static_cast<std::uint64_t>(XML_GetCurrentByteIndex(parser_));
        if (rootEnded_ && depth_ == 0 &&
            (code == XML_ERROR_JUNK_AFTER_DOC_ELEMENT || code == XML_ERROR_INVALID_TOKEN ||
             code == XML_ERROR_PARTIAL_CHAR)) {
            // After the root element, expat tells text by where the pieces it was given end:
            // junk, an invalid token or a partial character further on. It is the junk, where
            // the text starts, however the part is cut.
            code = XML_ERROR_JUNK_AFTER_DOC_ELEMENT;
            const std::string_view after = Bytes(eventEnd_);
            at = eventEnd_ + std::min(after.size(), after.find_first_not_of(" \t\r\n"));
        }
        if (fromUtf16_ && at >= windowStart_)
            at = utf16AtWindow_ + xml::Utf16Length(Bytes(windowStart_, at - windowStart_));
        throw Error(std::string("it is not well-formed XML (") + XML_ErrorString(code) +
                    " at byte " + std::to_string(at) + ")");
    }

    // The handlers: a failure inside one stops the parser and is thrown from Parse.
    template <class Call>
    static void Guarded(void* self, const Call& call) {
        auto* hyphenator = static_cast<Hyphenator*>(self);
        try {
            call(*hyphenator);
        } catch (...) {
            hyphenator->failure_ = std::current_exception();
            XML_StopParser(hyphenator->parser_, XML_FALSE);
        }
    }

    static void OnDeclaration(void* self, const XML_Char*, const XML_Char* encoding, int) {
        Guarded(self, [&](Hyphenator& h) {
            h.encoding_ = encoding == nullptr ? "" : encoding;
            h.Markup();
        });
    }
    static void OnStart(void* self, const XML_Char* name, const XML_Char** attributes) {
        Guarded(self, [&](Hyphenator& h) { h.Enter(name, attributes); });
    }
    static void OnEnd(void* self, const XML_Char*) {
        Guarded(self, [&](Hyphenator& h) { h.Leave(); });
    }
    static void OnText(void* self, const XML_Char*, int) {
        Guarded(self, [&](Hyphenator& h) { h.Text(); });
    }
    static void OnCdata(void* self) {
        Guarded(self, [&](Hyphenator& h) { h.Cdata(); });
    }
    static void OnMarkupEnd(void* self) {
        Guarded(self, [&](Hyphenator& h) { h.Markup(); });
    }
    static void OnCdataEnd(void* self) {
        Guarded(self, [&](Hyphenator& h) {
            h.Markup();
            h.inCdata_ = false;
        });
    }
    static void OnComment(void* self, const XML_Char*) { OnMarkupEnd(self); }
    static void OnInstruction(void* self, const XML_Char*, const XML_Char*) { OnMarkupEnd(self); }
    static void OnOther(void* self, const XML_Char*, int) {
        // An entity reference inside a text, the prolog's spaces, a document type: no markup
        // that ends a text.
        static_cast<Hyphenator*>(self)->Seen();
    }

    std::uint64_t Here() const {
        return static_cast<std::uint64_t>(XML_GetCurrentByteIndex(parser_));
    }
    void Seen() {
        seen_ = Here();
        eventEnd_ = seen_ + static_cast<std::uint64_t>(XML_GetCurrentByteCount(parser_));
    }
    void Markup() {
        Seen();
        inText_ = false;
    }

    Kind KindOf(std::string_view qualified) const {
        const ElementName name = Split(qualified);
        if (name.prefix != prefix_)
            return dialect_ == XmlDialect::Wordprocessing ? Kind::Inline : Kind::Container;
        return dialect_ == XmlDialect::Wordprocessing ? WordprocessingKind(name.local)
                                                      : OpenDocumentKind(name.local);
    }

    void ReadPrefixes(const XML_Char** attributes) {
        for (const XML_Char** attribute = attributes; *attribute != nullptr; attribute += 2) {
            const std::string_view name = attribute[0];
            const std::string_view uri = attribute[1];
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
        softHyphen_.append("<")
            .append(prefix_)
            .append(prefix_.empty() ? "" : ":")
            .append("softHyphen/>");
    }

    void Enter(const XML_Char* qualified, const XML_Char** attributes) {
        Markup();
        ++depth_;
        if (skipped_ > 0) {
            ++skipped_;
            return;
        }
        if (!rootSeen_) {
            rootSeen_ = true;
            ReadPrefixes(attributes);
        }
        const Kind kind = KindOf(qualified);
        if (kind == Kind::Paragraph || kind == Kind::Container)
            EndFlow();
        switch (kind) {
            case Kind::Separator:
                Add(' ');
                skipped_ = 1;
                return;
            case Kind::Mark:
                Add(static_cast<char>(kForeignByte));
                skipped_ = 1;
                return;
            case Kind::SoftHyphen:
                Add('\xAD');
                skipped_ = 1;
                return;
            case Kind::LeftOut:
                skipped_ = 1;
                return;
            default:
                break;
        }
        if (kind == Kind::Text) {
            const std::uint64_t open = Here();
            const auto length = static_cast<std::uint64_t>(XML_GetCurrentByteCount(parser_));
            elements_.push_back({std::string(Bytes(open, length)), qualified});
            currentElement_ = elementsBefore_ + elements_.size() - 1;
        }
        stack_.push_back(kind);
    }

    void Leave() {
        Markup();
        rootEnded_ = --depth_ == 0;
        if (skipped_ > 0) {
            --skipped_;
            return;
        }
        const Kind kind = stack_.back();
        if (kind == Kind::Paragraph || kind == Kind::Container)
            EndFlow();
        if (kind == Kind::Text)
            currentElement_ = kNone;
        stack_.pop_back();
    }

    bool TextCounts() const {
        if (skipped_ > 0 || stack_.empty())
            return false;
        const Kind parent = stack_.back();
        if (dialect_ == XmlDialect::Wordprocessing)
            return parent == Kind::Text;
        return parent == Kind::Paragraph || parent == Kind::Inline;
    }

    // expat may tell one text in several calls (at a reference, a line end, a piece's end): the
    // first tells where it starts.
    void Text() {
        Seen();
        if (inText_ || inCdata_)
            return;
        inText_ = true;
        if (TextCounts())
            pieces_.push_back({Here(), currentElement_, 0});
    }

    void Cdata() {
        Markup();
        inCdata_ = true;
        // Its source cannot take a soft hyphen as text does: the words stop there.
        if (TextCounts())
            EndFlow();
    }

    // A byte of the structure's own: its 0x98 is a field's mark, an object, no combining mark.
    void Add(char byte) { pieces_.push_back({kNone, kNone, byte}); }

    // The part's bytes from `at`, as many as have come.
    std::string_view Bytes(std::uint64_t at, std::uint64_t length = kNone) const {
        const std::string_view held = std::string_view(window_).substr(windowSkip_);
        return held.substr(static_cast<std::size_t>(at - windowStart_),
                           static_cast<std::size_t>(std::min<std::uint64_t>(length, held.size())));
    }

    // The characters of a text, from its source: character references and the five predefined
    // entities decoded, CR LF read as one line feed.
    void AddText(std::uint64_t start, std::uint64_t element) {
        std::string_view raw = Bytes(start);
        raw = raw.substr(0, raw.find('<'));
        const std::size_t before = flow_.size();
        std::size_t r = 0;
        while (r < raw.size()) {
            char32_t c;
            if (raw[r] == '&') {
                const std::size_t semicolon = raw.find(';', r);
                if (semicolon == std::string_view::npos) {
                    flow_.resize(before);
                    FindBreaks();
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
            flow_.push_back({static_cast<char>(UnicodeToCp1251(c)), start + r, element, c});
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

    // The paragraph's words end: its texts are read (all of them have come by now) and its
    // breaks become insertions.
    void EndFlow() {
        for (const FlowPiece& piece : pieces_) {
            if (piece.start == kNone)
                flow_.push_back({piece.byte, kNone, kNone, 0xFFFC});
            else
                AddText(piece.start, piece.element);
        }
        pieces_.clear();
        FindBreaks();
    }

    void FindBreaks() {
        if (flow_.empty())
            return;
        finder_.FindBreaksIn(flow_, found_);
        for (const std::uint32_t at : found_) {
            const FlowChar& before = flow_[at - 1];
            if (before.end == kNone)
                continue;
            if (dialect_ == XmlDialect::Wordprocessing && before.element == kNone)
                continue;
            insertions_.push_back({before.end, before.element});
            ++softHyphens_;
        }
        flow_.clear();
    }

    // Appends the output as far as it is settled: up to the next insertion whose place is not
    // yet told, the first text of the paragraph being read, and what expat has told so far.
    void Emit(std::string& out, bool final) {
        while (!insertions_.empty()) {
            const Insertion insertion = insertions_.front();
            if (!EmitInsertion(insertion, out, final))
                break;
            insertions_.pop_front();
        }
        std::uint64_t settled = final ? fed_ : seen_;
        if (!insertions_.empty())
            settled = std::min(settled, insertions_.front().at);
        for (const FlowPiece& piece : pieces_)
            if (piece.start != kNone)
                settled = std::min(settled, piece.start);
        if (settled > copied_) {
            out.append(Bytes(copied_, settled - copied_));
            copied_ = settled;
        }
        Forget();
    }

    // One insertion, with the part's bytes before it; false when the bytes it needs have not
    // all come.
    bool EmitInsertion(const Insertion& insertion, std::string& out, bool final) {
        if (dialect_ == XmlDialect::OpenDocument) {
            out.append(Bytes(copied_, insertion.at - copied_)).append("\xC2\xAD");
            copied_ = insertion.at;
            return true;
        }
        const TextElement& element = elements_[insertion.element - elementsBefore_];
        closing_.assign("</").append(element.name);
        const std::string_view rest = Bytes(insertion.at);
        if (!final && rest.size() <= closing_.size())
            return false;
        if (rest.starts_with(closing_) && rest.size() > closing_.size() &&
            (rest[closing_.size()] == '>' || rest[closing_.size()] == ' ' ||
             rest[closing_.size()] == '\t' || rest[closing_.size()] == '\n' ||
             rest[closing_.size()] == '\r')) {
            // At the end of the text element: the soft hyphen follows it.
            const std::size_t end = rest.find('>');
            if (!final && end == std::string_view::npos)
                return false;
            out.append(Bytes(copied_, insertion.at - copied_));
            out.append(rest.substr(0, end + 1)).append(softHyphen_);
            copied_ = insertion.at + end + 1;
        } else {
            out.append(Bytes(copied_, insertion.at - copied_));
            out.append(closing_).append(">").append(softHyphen_).append(element.startTag);
            copied_ = insertion.at;
        }
        return true;
    }

    // Lets go of the bytes written and of the text elements no insertion still needs.
    void Forget() {
        std::uint64_t keep = std::min(elementsBefore_ + elements_.size(), currentElement_);
        if (!insertions_.empty())
            keep = std::min(keep, insertions_.front().element);
        for (const FlowPiece& piece : pieces_)
            keep = std::min(keep, piece.element);
        while (elementsBefore_ < keep && !elements_.empty()) {
            elements_.pop_front();
            ++elementsBefore_;
        }
        if (fromUtf16_)
            utf16AtWindow_ += xml::Utf16Length(Bytes(windowStart_, copied_ - windowStart_));
        windowSkip_ += static_cast<std::size_t>(copied_ - windowStart_);
        windowStart_ = copied_;
        if (windowSkip_ > window_.size() / 2) {
            window_.erase(0, windowSkip_);
            windowSkip_ = 0;
        }
    }

    BreakFinder finder_;
    XmlDialect dialect_;
    XML_Parser parser_ = nullptr;
    std::exception_ptr failure_;
    std::string lead_;  // the first two bytes, to tell UTF-16
    std::optional<xml::Utf16ToUtf8> fromUtf16_;
    std::optional<xml::Utf8ToUtf16> toUtf16_;
    std::string utf8_, utf8Out_;       // a UTF-16 part's piece, and its output, as UTF-8
    std::uint64_t utf16AtWindow_ = 0;  // where windowStart_ lies in a UTF-16 part
    std::string encoding_;             // the declaration's
    std::string prefix_;
    bool prefixFound_ = false;
    bool rootSeen_ = false;
    std::vector<Kind> stack_;
    int skipped_ = 0;  // the depth inside an element whose content is not read
    int depth_ = 0;    // of elements open
    bool rootEnded_ = false;
    std::uint64_t eventEnd_ = 0;  // where the last thing expat told ends
    bool inText_ = false;
    bool inCdata_ = false;
    std::uint64_t seen_ = 0;  // where the last thing expat told starts
    std::uint64_t currentElement_ = kNone;
    std::deque<TextElement> elements_;
    std::uint64_t elementsBefore_ = 0;  // the text elements let go of
    std::vector<FlowPiece> pieces_;
    std::vector<FlowChar> flow_;
    std::vector<std::uint32_t> found_;
    std::deque<Insertion> insertions_;
    std::uint64_t softHyphens_ = 0;
    std::string window_;  // the part's bytes from windowStart_, after windowSkip_ spent ones
    std::size_t windowSkip_ = 0;
    std::uint64_t windowStart_ = 0;
    std::uint64_t fed_ = 0;
    std::uint64_t copied_ = 0;
    std::string softHyphen_;
    std::string closing_;
};

XmlPartStream::XmlPartStream(const Dictionary& dictionary, XmlDialect dialect,
                             const HyphenationSettings& settings)
    : hyphenator_(std::make_unique<Hyphenator>(dictionary, dialect, settings)) {}

XmlPartStream::~XmlPartStream() = default;

void XmlPartStream::Feed(std::string_view piece, std::string& out) {
    hyphenator_->Feed(piece, out);
}

void XmlPartStream::Finish(std::string& out) {
    hyphenator_->Finish(out);
}

std::uint64_t XmlPartStream::SoftHyphens() const {
    return hyphenator_->SoftHyphens();
}

std::string HyphenateXmlPart(const Dictionary& dictionary, std::string_view xml, XmlDialect dialect,
                             const HyphenationSettings& settings) {
    if (xml.size() >= std::numeric_limits<std::uint32_t>::max())
        throw Error("it is too large to hyphenate in place");
    std::string out;
    XmlPartStream stream(dictionary, dialect, settings);
    stream.Feed(xml, out);
    stream.Finish(out);
    return out;
}

}  // namespace softhyph
