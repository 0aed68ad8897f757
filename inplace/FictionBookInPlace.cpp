#include "inplace/FictionBookInPlace.h"

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Ascii.h"
#include "base/Error.h"
#include "base/Stop.h"
#include "base/TextCodec.h"
#include "inplace/WordBreaks.h"

namespace softhyph {

namespace {

constexpr std::string_view kWindows1251 = "windows-1251";
constexpr std::size_t kMostBytes = std::size_t{1} << 30;

// ---- the encoding ----------------------------------------------------------------------------

// The encoding the declaration names, empty when there is none.
std::string DeclaredEncoding(std::string_view book) {
    if (!book.starts_with("<?xml"))
        return {};
    const std::string_view declaration = book.substr(0, book.find("?>"));
    const std::size_t name = declaration.find("encoding");
    if (name == std::string_view::npos)
        return {};
    std::size_t at = declaration.find_first_of("\"'", name);
    if (at == std::string_view::npos)
        return {};
    const char quote = declaration[at++];
    const std::size_t end = declaration.find(quote, at);
    return std::string(declaration.substr(at, end == std::string_view::npos ? 0 : end - at));
}

// Whether `name` is `lower`, the case of ASCII letters aside.
bool NamedNoCase(std::string_view name, std::string_view lower) {
    return name.size() == lower.size() && AsciiStartsWithNoCase(name, lower);
}

bool IsWindows1251Name(std::string_view name) {
    return NamedNoCase(name, "windows-1251") || NamedNoCase(name, "cp1251") ||
           NamedNoCase(name, "x-cp1251");
}

// The offset of the first byte that belongs to no UTF-8 character, or npos.
std::size_t FirstInvalidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t at = i;
        if (DecodeUtf8At(bytes, i) == kReplacementCharacter && i - at == 1)
            return at;
    }
    return std::string_view::npos;
}

bool AllAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The book's encoding, by the rules FictionBookInPlace.h gives, or the Error that refuses it.
BookEncoding EncodingOf(std::string_view book) {
    if (book.starts_with("\xFF\xFE") || book.starts_with("\xFE\xFF") ||
        book.substr(0, 4).find('\0') != std::string_view::npos)
        throw Error("the book is in UTF-16, which is not supported; save it as UTF-8");
    const bool mark = book.starts_with("\xEF\xBB\xBF");
    const std::string declared = DeclaredEncoding(mark ? book.substr(3) : book);
    if (declared.empty() || NamedNoCase(declared, "utf-8")) {
        if (const std::size_t invalid = FirstInvalidUtf8(book); invalid != std::string_view::npos)
            throw Error(std::string("the book ") +
                        (declared.empty() ? "declares no encoding, which means UTF-8,"
                                          : "declares the encoding UTF-8") +
                        " but is not UTF-8 (byte " + std::to_string(invalid) +
                        "); correct its XML declaration");
        return BookEncoding::Utf8;
    }
    if (IsWindows1251Name(declared)) {
        if (mark)
            throw Error("the book declares the encoding " + declared +
                        " but begins with UTF-8's byte-order mark");
        if (!AllAscii(book) && FirstInvalidUtf8(book) == std::string_view::npos)
            throw Error("the book declares the encoding " + declared +
                        " but is in UTF-8; correct its XML declaration");
        return BookEncoding::Windows1251;
    }
    throw Error("the book is in the encoding \"" + declared +
                "\"; books in UTF-8 and Windows-1251 are hyphenated");
}

int OnUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
    if (std::string_view(name) != kWindows1251)
        return XML_STATUS_ERROR;
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t c = Cp1251ToUnicode(static_cast<unsigned char>(byte));
        // 0x98, which the code page leaves unassigned, is no character.
        info->map[byte] = c == kReplacementCharacter ? -1 : static_cast<int>(c);
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

bool IsRussian(std::string_view language) {
    while (!language.empty() && (language.front() == ' ' || language.front() == '\t' ||
                                 language.front() == '\n' || language.front() == '\r'))
        language.remove_prefix(1);
    while (!language.empty() && (language.back() == ' ' || language.back() == '\t' ||
                                 language.back() == '\n' || language.back() == '\r'))
        language.remove_suffix(1);
    return AsciiStartsWithNoCase(language, "ru") &&
           (language.size() == 2 || language[2] == '-' || language[2] == '_');
}

std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last + 1 - first));
}

// ---- the walk --------------------------------------------------------------------------------

// What an element of a body is to its words.
enum class Kind {
    Paragraph,  // its text is words; it ends the words before and after it
    Inline,     // words run on through it
    Apart,      // it ends the words before and after it, and what it holds is no words
};

Kind KindInBody(std::string_view local, bool inParagraph) {
    static const std::unordered_map<std::string_view, Kind> kinds = {
        {"p", Kind::Paragraph},        {"v", Kind::Paragraph},
        {"subtitle", Kind::Paragraph}, {"text-author", Kind::Paragraph},
        {"td", Kind::Paragraph},       {"th", Kind::Paragraph},
        {"date", Kind::Paragraph},     {"strong", Kind::Inline},
        {"emphasis", Kind::Inline},    {"style", Kind::Inline},
        {"a", Kind::Inline},           {"strikethrough", Kind::Inline},
        {"sub", Kind::Inline},         {"sup", Kind::Inline},
        {"code", Kind::Apart},         {"image", Kind::Apart},
    };
    const auto found = kinds.find(local);
    if (found != kinds.end())
        return found->second;
    // An element the format does not know runs on inside a paragraph; outside one it is
    // structure (section, title, epigraph, cite, poem, stanza, table, tr, empty-line).
    return inParagraph ? Kind::Inline : Kind::Apart;
}

// One character of the body's text, and where it stands in the book: [start, end).
struct BookChar {
    char byte;  // as the pass sees it: Windows-1251, 0x98 for a character the code page lacks
    std::uint32_t start;
    std::uint32_t end;
    char32_t foreign;  // the character itself
};

// A stretch of the body's text between two things that end words; `words`: whether it is to be
// hyphenated (a paragraph's text in Russian) or only its soft hyphens taken out.
using RunSink = std::function<void(std::vector<BookChar>& run, bool words)>;

class BookWalk {
  public:
    BookWalk(std::string_view book, BookEncoding encoding, const RunSink& sink)
        : book_(book), encoding_(encoding), sink_(sink) {
        // Names are read as written, their prefixes aside, without namespace processing: many a
        // book uses a prefix (l:href) it never declares, which no reader minds.
        parser_ = XML_ParserCreate(encoding == BookEncoding::Utf8 ? "UTF-8" : kWindows1251.data());
        if (parser_ == nullptr)
            throw std::bad_alloc();
        XML_SetUserData(parser_, this);
        XML_SetUnknownEncodingHandler(parser_, &OnUnknownEncoding, nullptr);
        XML_SetElementHandler(parser_, &BookWalk::OnStart, &BookWalk::OnEnd);
        XML_SetCharacterDataHandler(parser_, &BookWalk::OnText);
        XML_SetCdataSectionHandler(parser_, &BookWalk::OnCdataStart, &BookWalk::OnCdataEnd);
    }
    BookWalk(const BookWalk&) = delete;
    BookWalk& operator=(const BookWalk&) = delete;
    ~BookWalk() { XML_ParserFree(parser_); }

    void Walk() {
        if (XML_Parse(parser_, book_.data(), static_cast<int>(book_.size()), XML_TRUE) !=
            XML_STATUS_OK) {
            if (failure_)
                std::rethrow_exception(failure_);
            throw Error(std::string("the book is not well-formed XML (") +
                        XML_ErrorString(XML_GetErrorCode(parser_)) + " at line " +
                        std::to_string(XML_GetCurrentLineNumber(parser_)) + ", byte " +
                        std::to_string(XML_GetCurrentByteIndex(parser_)) + ")");
        }
        EndRun();
    }

    // <lang> of <title-info>, trimmed, as it was when the first body began.
    const std::string& Language() const { return language_; }
    // Whether the body's text is Russian, by that language.
    bool Russian() const { return russian_; }

  private:
    struct Open {
        Kind kind;
        bool russian;    // by the nearest xml:lang
        bool paragraph;  // it is a paragraph, or inline in one
        bool words;      // its text is words to hyphenate: Russian, in a paragraph
    };

    template <class Call>
    static void Guarded(void* self, const Call& call) {
        auto* walk = static_cast<BookWalk*>(self);
        try {
            call(*walk);
        } catch (...) {
            walk->failure_ = std::current_exception();
            XML_StopParser(walk->parser_, XML_FALSE);
        }
    }
    static void OnStart(void* self, const XML_Char* name, const XML_Char** attributes) {
        Guarded(self, [&](BookWalk& w) { w.Enter(name, attributes); });
    }
    static void OnEnd(void* self, const XML_Char*) {
        Guarded(self, [&](BookWalk& w) { w.Leave(); });
    }
    static void OnText(void* self, const XML_Char* text, int length) {
        Guarded(self, [&](BookWalk& w) { w.Text({text, static_cast<std::size_t>(length)}); });
    }
    static void OnCdataStart(void* self) {
        Guarded(self, [&](BookWalk& w) {
            w.EndRun();
            w.inCdata_ = true;
        });
    }
    static void OnCdataEnd(void* self) {
        Guarded(self, [&](BookWalk& w) { w.inCdata_ = false; });
    }

    // An element's name without its prefix.
    static std::string_view LocalName(std::string_view qualified) {
        const std::size_t colon = qualified.find(':');
        return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
    }

    void Enter(std::string_view qualified, const XML_Char** attributes) {
        ThrowIfStopped();
        const std::string_view local = LocalName(qualified);
        ++depth_;
        if (depth_ == 1) {
            if (local != "FictionBook")
                throw Error("the book is XML, but not a FictionBook: its root element is <" +
                            std::string(qualified) + ">");
            return;
        }
        if (bodyDepth_ == 0) {
            if (depth_ == 2 && local == "description")
                descriptionDepth_ = depth_;
            else if (descriptionDepth_ > 0 && depth_ == descriptionDepth_ + 1 &&
                     local == "title-info" && !titleInfoSeen_)
                titleInfoDepth_ = depth_;
            else if (titleInfoDepth_ > 0 && depth_ == titleInfoDepth_ + 1 && local == "lang")
                inLang_ = true, language_.clear();
            else if (depth_ == 2 && local == "body")
                EnterBody();
            return;
        }
        const Open& parent = open_.back();
        bool russian = parent.russian;
        for (const XML_Char** attribute = attributes; *attribute != nullptr; attribute += 2) {
            if (std::string_view(attribute[0]) == "xml:lang")
                russian = IsRussian(attribute[1]);
        }
        const Kind kind = KindInBody(local, parent.paragraph);
        const bool paragraph =
            kind == Kind::Paragraph || (kind == Kind::Inline && parent.paragraph);
        const bool words = russian && paragraph;
        if (kind != Kind::Inline || words != parent.words)
            EndRun();
        open_.push_back({kind, russian, paragraph, words});
    }

    void EnterBody() {
        if (!bodySeen_) {
            bodySeen_ = true;
            language_ = Trimmed(language_);
            russian_ = language_.empty() || IsRussian(language_);
        }
        bodyDepth_ = depth_;
        open_.push_back({Kind::Apart, true, false, false});
    }

    void Leave() {
        if (bodyDepth_ > 0) {
            const Open closed = open_.back();
            open_.pop_back();
            if (depth_ == bodyDepth_) {
                EndRun();
                bodyDepth_ = 0;
            } else if (closed.kind != Kind::Inline || closed.words != open_.back().words) {
                EndRun();
            }
        } else if (depth_ == descriptionDepth_) {
            descriptionDepth_ = 0;
        } else if (depth_ == titleInfoDepth_) {
            titleInfoDepth_ = 0;
            titleInfoSeen_ = true;
        } else if (inLang_) {
            inLang_ = false;
        }
        --depth_;
    }

    void Text(std::string_view parsed) {
        if (inLang_) {
            language_.append(parsed);
            return;
        }
        if (bodyDepth_ == 0 || inCdata_)
            return;
        const auto at = static_cast<std::uint32_t>(XML_GetCurrentByteIndex(parser_));
        const auto length = static_cast<std::uint32_t>(XML_GetCurrentByteCount(parser_));
        // The text of an entity the document declares: it has no source of its own here.
        if (length == 0) {
            EndRun();
            return;
        }
        const bool words = open_.back().words;
        if (!run_.empty() && words != runWords_)
            EndRun();
        runWords_ = words;
        const std::string_view source = book_.substr(at, length);
        if (source.starts_with('&')) {
            // A reference stands for the one character expat gives for it.
            std::size_t i = 0;
            Add(DecodeUtf8At(parsed, i), at, at + length);
            return;
        }
        for (std::size_t i = 0; i < source.size();) {
            const auto start = static_cast<std::uint32_t>(at + i);
            char32_t c;
            if (source[i] == '\r') {
                c = '\n';
                i += i + 1 < source.size() && source[i + 1] == '\n' ? 2 : 1;
            } else if (encoding_ == BookEncoding::Utf8) {
                c = DecodeUtf8At(source, i);
            } else {
                c = Cp1251ToUnicode(static_cast<unsigned char>(source[i++]));
            }
            Add(c, start, static_cast<std::uint32_t>(at + i));
        }
    }

    void Add(char32_t c, std::uint32_t start, std::uint32_t end) {
        run_.push_back({static_cast<char>(UnicodeToCp1251(c)), start, end, c});
    }

    void EndRun() {
        if (run_.empty())
            return;
        sink_(run_, runWords_);
        run_.clear();
    }

    std::string_view book_;
    BookEncoding encoding_;
    const RunSink& sink_;
    XML_Parser parser_ = nullptr;
    std::exception_ptr failure_;
    int depth_ = 0;
    int descriptionDepth_ = 0;
    int titleInfoDepth_ = 0;
    bool titleInfoSeen_ = false;
    bool inLang_ = false;
    std::string language_;
    bool bodySeen_ = false;
    bool russian_ = true;
    int bodyDepth_ = 0;
    bool inCdata_ = false;
    std::vector<Open> open_;
    std::vector<BookChar> run_;
    bool runWords_ = false;
};

void CheckSize(std::string_view book) {
    if (book.size() >= kMostBytes)
        throw Error("the book is too large to hyphenate in place (at most 1 GB)");
}

std::string_view SoftHyphenIn(BookEncoding encoding) {
    return encoding == BookEncoding::Utf8 ? "\xC2\xAD" : "\xAD";
}

// ---- archives --------------------------------------------------------------------------------

struct ArchiveDiscarder {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

bool IsBookName(std::string_view name) {
    return name.size() > 4 && NamedNoCase(name.substr(name.size() - 4), ".fb2");
}

// The index of the one book in an archive of these entries.
std::size_t TheBook(const std::vector<std::string>& names, const std::string& shown) {
    std::vector<std::size_t> books;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (IsBookName(names[i]))
            books.push_back(i);
    }
    if (books.empty())
        throw Error(shown + " is a ZIP archive with no FictionBook (.fb2) in it");
    if (books.size() > 1)
        throw Error(shown + " holds " + std::to_string(books.size()) + " FictionBooks (" +
                    names[books[0]] + ", " + names[books[1]] +
                    "…); an archive of one book is hyphenated");
    return books.front();
}

}  // namespace

std::size_t FictionBookEntriesIn(std::string_view bytes) {
    if (!bytes.starts_with("PK"))
        return 0;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        return 0;
    }
    const std::unique_ptr<zip_t, ArchiveDiscarder> archive(
        zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        return 0;
    }
    std::size_t books = 0;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
        if (name != nullptr && IsBookName(name))
            ++books;
    }
    return books;
}

std::string HyphenateFictionBook(const Dictionary& dictionary, std::string_view book,
                                 const HyphenationSettings& settings, FictionBookReading* reading) {
    CheckSize(book);
    const BookEncoding encoding = EncodingOf(book);
    BreakFinder finder(dictionary, settings);
    std::vector<std::uint32_t> found, points;
    const BookWalk* walking = nullptr;
    const RunSink sink = [&](std::vector<BookChar>& run, bool words) {
        if (!words || !walking->Russian())
            return;
        finder.FindBreaksIn(run, found);
        for (const std::uint32_t at : found)
            points.push_back(run[at - 1].end);
    };
    BookWalk walk(book, encoding, sink);
    walking = &walk;
    walk.Walk();
    if (reading != nullptr)
        *reading = {encoding, walk.Language(), walk.Russian(), points.size()};
    if (points.empty())
        return std::string(book);
    const std::string_view softHyphen = SoftHyphenIn(encoding);
    std::string out;
    out.reserve(book.size() + points.size() * softHyphen.size());
    std::size_t copied = 0;
    for (const std::uint32_t point : points) {
        out.append(book.substr(copied, point - copied)).append(softHyphen);
        copied = point;
    }
    out.append(book.substr(copied));
    return out;
}

std::string RemoveSoftHyphensFromFictionBook(std::string_view book, FictionBookReading* reading) {
    CheckSize(book);
    const BookEncoding encoding = EncodingOf(book);
    // The stretches of the book that are soft hyphens, in order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> cut;
    const RunSink sink = [&](std::vector<BookChar>& run, bool) {
        for (const BookChar& c : run) {
            if (c.foreign == 0xAD)
                cut.emplace_back(c.start, c.end);
        }
    };
    BookWalk walk(book, encoding, sink);
    walk.Walk();
    if (reading != nullptr)
        *reading = {encoding, walk.Language(), walk.Russian(), cut.size()};
    if (cut.empty())
        return std::string(book);
    std::string out;
    out.reserve(book.size());
    std::size_t copied = 0;
    for (const auto& [start, end] : cut) {
        out.append(book.substr(copied, start - copied));
        copied = end;
    }
    out.append(book.substr(copied));
    return out;
}

namespace {

// A .fb2.zip is refused in the office documents' words, whose checks it shares.
constexpr ArchiveWording kArchiveWording{"a .docx or .odt document",
                                         "remove its password in the word processor first"};

}  // namespace

void HyphenateFictionBookArchive(const Dictionary& dictionary, const std::string& input,
                                 const std::string& output, const HyphenationSettings& settings,
                                 FictionBookReading* reading, const OfficeLimits& limits,
                                 const OfficeNames& shown) {
    const std::string& shownInput = shown.input.empty() ? input : shown.input;
    RewriteArchive(
        input, output, kArchiveWording,
        [&](const ArchiveEntries& entries) {
            return std::vector<ArchivePart>{
                {TheBook(entries.names, shownInput), [&](std::string_view book) {
                     return HyphenateFictionBook(dictionary, book, settings, reading);
                 }}};
        },
        "hyphenated", 1, limits, shown);
}

void RemoveSoftHyphensFromFictionBookArchive(const std::string& input, const std::string& output,
                                             const OfficeLimits& limits, const OfficeNames& shown) {
    const std::string& shownInput = shown.input.empty() ? input : shown.input;
    RewriteArchive(
        input, output, kArchiveWording,
        [&](const ArchiveEntries& entries) {
            return std::vector<ArchivePart>{
                {TheBook(entries.names, shownInput),
                 [](std::string_view book) { return RemoveSoftHyphensFromFictionBook(book); }}};
        },
        "read for its soft hyphens", 1, limits, shown);
}

}  // namespace softhyph
