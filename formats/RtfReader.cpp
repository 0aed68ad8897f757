/*
 * Reads an RTF document as a stream and turns it into styled lines in the one-byte code page of
 * StyledLine, with characters outside it kept beside the line. Bytes come from a Source into a
 * small buffer; Reader::Step takes one token at a time by its byte class, and groups, control
 * words and escapes change a GroupState that braces save and restore. Characters that count as
 * body text go to the line being built, which a paragraph, cell or row end moves to a queue. Next
 * runs steps until that queue has a line, and checks first that the input opens as RTF. ReadRtf
 * drives the same reader over a document already in memory.
 */
#include "formats/RtfReader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/CodePages.h"
#include "base/Error.h"
#include "base/TextCodec.h"

namespace softhyph {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Groups nested deeper than this are counted but not saved, so a long run of "{" cannot grow the
// stack without end.
constexpr std::size_t kMaxSavedDepth = 10'000;
// Bounds the font table's memory on a hostile input; real tables hold a few dozen fonts.
constexpr std::size_t kMaxFonts = 65'536;
// Numbers saturate here while digits are read, so that no digit string overflows.
constexpr std::int64_t kNumberLimit = std::int64_t{1} << 40;

constexpr std::string_view kNotRtf = "The text is not an RTF document.";

// Capitals count too, because a control word may hold them, as mmathPr does in the table below.
constexpr bool IsLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
// The value of each hex digit, and -1 for any other byte, so that callers test a digit with >= 0.
constexpr std::array<signed char, 256> MakeHexValues() {
    std::array<signed char, 256> values{};
    for (int c = 0; c < 256; ++c)
        values[c] = static_cast<signed char>(IsDigit(c)             ? c - '0'
                                             : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                             : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                    : -1);
    return values;
}
constexpr std::array<signed char, 256> kHexValues = MakeHexValues();
constexpr int HexValue(unsigned char c) {
    return kHexValues[c];
}

// ReadWord's numbers go up to 2^40, and a plain cast would wrap them into some other valid number.
// Here \f99999999999 becomes font 2147483647 instead.
std::int32_t Clamp32(std::int64_t n) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        n, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// ---- Control words

enum class Kw : std::uint8_t {
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Plain,
    Hidden,
    // Ends the line even when it is empty, so two \par in a row give an empty line between them.
    LineEnd,
    CellEnd,
    // Ends the line only when something stands in it: the \cell before a \row has already ended
    // the last cell's line.
    RowEnd,
    Character,
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCodePage,
    DefaultFont,
    Font,
    FontCharset,
    FontCodePage,
    Unicode,
    UnicodeSkip,
    Bin,
    FontTable,
    // The group that holds the word is dropped to its closing brace, as long as it is not the
    // outermost one.
    Skip,
    // A group whose text is a fallback: \upr's ANSI text, an \object's data; what stands in
    // \ud or \result is kept instead.
    Fallback,
    Kept,
};

struct Keyword {
    std::string_view name;
    Kw kw;
    char32_t character = 0;  // for Kw::Character
};

// Sorted by name (byte order), for the binary search.
constexpr Keyword kKeywords[] = {
    {"aftncn", Kw::Skip},
    {"aftnsep", Kw::Skip},
    {"aftnsepc", Kw::Skip},
    {"annotation", Kw::Skip},
    {"ansi", Kw::Ansi},
    {"ansicpg", Kw::AnsiCodePage},
    {"atnauthor", Kw::Skip},
    {"atndate", Kw::Skip},
    {"atnicn", Kw::Skip},
    {"atnid", Kw::Skip},
    {"atnparent", Kw::Skip},
    {"atnref", Kw::Skip},
    {"atntime", Kw::Skip},
    {"atrfend", Kw::Skip},
    {"atrfstart", Kw::Skip},
    {"author", Kw::Skip},
    {"b", Kw::Bold},
    {"bin", Kw::Bin},
    {"bkmkend", Kw::Skip},
    {"bkmkstart", Kw::Skip},
    {"bullet", Kw::Character, 0x2022},
    {"buptim", Kw::Skip},
    {"category", Kw::Skip},
    {"cell", Kw::CellEnd},
    {"colorschememapping", Kw::Skip},
    {"colortbl", Kw::Skip},
    {"comment", Kw::Skip},
    {"company", Kw::Skip},
    {"cpg", Kw::FontCodePage},
    {"creatim", Kw::Skip},
    {"datafield", Kw::Skip},
    {"datastore", Kw::Skip},
    {"deff", Kw::DefaultFont},
    {"do", Kw::Skip},
    {"doccomm", Kw::Skip},
    {"docvar", Kw::Skip},
    {"emdash", Kw::Character, 0x2014},
    {"emspace", Kw::Character, 0x2003},
    {"endash", Kw::Character, 0x2013},
    {"enspace", Kw::Character, 0x2002},
    {"f", Kw::Font},
    {"falt", Kw::Skip},
    {"fcharset", Kw::FontCharset},
    {"filetbl", Kw::Skip},
    {"fldinst", Kw::Skip},
    {"fontemb", Kw::Skip},
    {"fontfile", Kw::Skip},
    {"fonttbl", Kw::FontTable},
    {"footer", Kw::Skip},
    {"footerf", Kw::Skip},
    {"footerl", Kw::Skip},
    {"footerr", Kw::Skip},
    {"footnote", Kw::Skip},
    {"formfield", Kw::Skip},
    {"ftncn", Kw::Skip},
    {"ftnsep", Kw::Skip},
    {"ftnsepc", Kw::Skip},
    {"generator", Kw::Skip},
    {"header", Kw::Skip},
    {"headerf", Kw::Skip},
    {"headerl", Kw::Skip},
    {"headerr", Kw::Skip},
    {"hlinkbase", Kw::Skip},
    {"i", Kw::Italic},
    {"info", Kw::Skip},
    {"keywords", Kw::Skip},
    {"latentstyles", Kw::Skip},
    {"ldblquote", Kw::Character, 0x201C},
    {"line", Kw::LineEnd},
    {"listoverridetable", Kw::Skip},
    {"listtable", Kw::Skip},
    {"lquote", Kw::Character, 0x2018},
    {"ltrmark", Kw::Character, 0x200E},
    {"mac", Kw::Mac},
    {"manager", Kw::Skip},
    {"mmathPr", Kw::Skip},
    {"nestcell", Kw::CellEnd},
    {"nestrow", Kw::RowEnd},
    {"nonesttables", Kw::Skip},
    {"nonshppict", Kw::Skip},
    {"object", Kw::Fallback},
    {"operator", Kw::Skip},
    {"page", Kw::LineEnd},
    {"par", Kw::LineEnd},
    {"pc", Kw::Pc},
    {"pca", Kw::Pca},
    {"pgdsctbl", Kw::Skip},
    {"pict", Kw::Skip},
    {"plain", Kw::Plain},
    {"pn", Kw::Skip},
    {"pntxta", Kw::Skip},
    {"pntxtb", Kw::Skip},
    {"printim", Kw::Skip},
    {"private", Kw::Skip},
    {"qmspace", Kw::Character, 0x2005},
    {"rdblquote", Kw::Character, 0x201D},
    {"result", Kw::Kept},
    {"revtbl", Kw::Skip},
    {"revtim", Kw::Skip},
    {"row", Kw::RowEnd},
    {"rquote", Kw::Character, 0x2019},
    {"rsidtbl", Kw::Skip},
    {"rtlmark", Kw::Character, 0x200F},
    {"sect", Kw::LineEnd},
    {"shp", Kw::Skip},
    {"shppict", Kw::Skip},
    {"shprslt", Kw::Skip},
    {"strike", Kw::Strike},
    {"striked", Kw::Strike},
    {"stylesheet", Kw::Skip},
    {"subject", Kw::Skip},
    {"tab", Kw::Character, 0x09},
    {"tc", Kw::Skip},
    {"tcn", Kw::Skip},
    {"template", Kw::Skip},
    {"themedata", Kw::Skip},
    {"title", Kw::Skip},
    {"txe", Kw::Skip},
    {"u", Kw::Unicode},
    {"uc", Kw::UnicodeSkip},
    {"ud", Kw::Kept},
    {"ul", Kw::Underline},
    {"uld", Kw::Underline},
    {"uldash", Kw::Underline},
    {"uldashd", Kw::Underline},
    {"uldashdd", Kw::Underline},
    {"uldb", Kw::Underline},
    {"ulhwave", Kw::Underline},
    {"ulldash", Kw::Underline},
    {"ulnone", Kw::UnderlineNone},
    {"ulth", Kw::Underline},
    {"ulthd", Kw::Underline},
    {"ulthdash", Kw::Underline},
    {"ulthdashd", Kw::Underline},
    {"ulthdashdd", Kw::Underline},
    {"ulthldash", Kw::Underline},
    {"ululdbwave", Kw::Underline},
    {"ulw", Kw::Underline},
    {"ulwave", Kw::Underline},
    {"upr", Kw::Fallback},
    {"userprops", Kw::Skip},
    {"v", Kw::Hidden},
    {"xe", Kw::Skip},
    {"xmlnstbl", Kw::Skip},
    {"zwj", Kw::Character, 0x200D},
    {"zwnj", Kw::Character, 0x200C},
};

// FindKeyword misses entries silently in an unsorted table, so an entry put in the wrong place
// stops the build instead.
static_assert(std::is_sorted(std::begin(kKeywords), std::end(kKeywords),
                             [](const Keyword& a, const Keyword& b) { return a.name < b.name; }));

// The match is exact and case-sensitive. The empty name that ReadWord gives for an over-long word
// finds nothing, since no entry is empty.
const Keyword* FindKeyword(std::string_view name) {
    const auto it =
        std::lower_bound(std::begin(kKeywords), std::end(kKeywords), name,
                         [](const Keyword& k, std::string_view n) { return k.name < n; });
    return it != std::end(kKeywords) && it->name == name ? it : nullptr;
}

// ---- The reader

// The list bullets of the Symbol and Wingdings fonts, which a converted Word document brings as
// the private-use characters U+F000 + their byte; without the font they show as missing glyphs.
// Each becomes the bullet "•".
bool IsSymbolFontBullet(char32_t c) {
    switch (c) {
        case 0xF0B7:  // Symbol's bullet
        case 0xF06C:  // Wingdings: black circle
        case 0xF06E:  // black square
        case 0xF071:  // shadowed square
        case 0xF075:  // black diamond
        case 0xF076:  // diamond of four
        case 0xF09F:  // small black circle
        case 0xF0A7:  // small black square
        case 0xF0A8:  // white square
        case 0xF0D8:  // arrowhead
        case 0xF0FC:  // check mark
            return true;
        default:
            return false;
    }
}

// What a group brace saves and restores.
struct GroupState {
    std::int32_t font = -1;  // below 0: the document's default font
    std::int32_t uc = 1;     // fallback characters after each \uN
    TFontStyles styles;
    bool fontTable = false;  // text here names fonts
    bool hidden = false;
    bool fallback = false;  // inside \upr or \object, outside their \ud or \result
};

// What the font table says of one font; -1 where it says nothing. CurrentDecoder takes a code page
// above 0 before the charset.
struct FontEntry {
    std::int32_t charset = -1;
    std::int32_t codePage = -1;
};

// Unread bytes are those from p_ up to end_. In line_, text and styles have one element per
// character, and foreign has one character for each kForeignByte in text, in order. Code that adds
// to the text must keep all three in step.
class Reader {
  public:
    // A piece size of 0 is raised to 1. The members are initialised in the order they are
    // declared, so buffer_ must stay declared before p_ and end_. The buffer is on the heap, which
    // keeps both pointers good when the Reader is moved into Impl.
    Reader(RtfReader::Source source, std::size_t pieceSize)
        : source_(std::move(source)),
          pieceSize_(std::max<std::size_t>(pieceSize, 1)),
          buffer_(std::make_unique<unsigned char[]>(pieceSize_ + kLookAhead)),
          p_(buffer_.get()),
          end_(p_) {}

    // After a byte order mark and white space, the document begins with {\rtf.
    bool IsRtf();
    // Gives the next line, or false when the document is at its end; throws Error when the input
    // is not RTF.
    bool Next(StyledLine& line);
    // Counts bytes taken from the source, some of which may still wait in the buffer unparsed.
    std::int64_t BytesRead() const { return bytesRead_; }

  private:
    // The name is a view of name_, so it holds only until the next ReadWord.
    struct Word {
        std::string_view name;  // empty for a name longer than any control word
        bool hasParam = false;
        std::int64_t param = 0;
    };

    // The longest look past the current byte: \ud and the byte after it.
    static constexpr std::size_t kLookAhead = 8;
    // Longer than every name in kKeywords, so a word that does not fit cannot be one of them.
    static constexpr std::size_t kLongestName = 32;

    // Whether a byte is left to read, reading the next piece when the buffer is spent.
    bool Available() { return p_ < end_ || Fill(); }
    // Moves what is left to the front of the buffer and reads the next piece after it.
    bool Fill();
    // The byte `ahead` bytes past the current one, or -1 past the end of the input.
    int Peek(std::size_t ahead);
    void Step();
    void Finish();

    // All groups open now, saved or only counted. It is 1 directly inside {\rtf, where skipping a
    // group would drop the whole document, so destinations are skipped only from 2 on.
    std::size_t Depth() const { return stack_.size() + excess_; }
    void OpenGroup();
    void CloseGroup();
    Word ReadWord();
    void Control();
    void Symbol(unsigned char c);
    void Apply(const Word& word);
    void SkipGroup();
    // After \*: whether \ud comes next, after white space (which is read; its spaces, text
    // had \ud come, are counted into `spaces`).
    bool UdFollows(std::int64_t& spaces);
    void SkipBytes(std::int64_t n);
    void Text();
    bool HexRun();
    void AddText(const unsigned char* start, std::size_t n);

    // A character counts against the \uN fallback first, and enters only as body text.
    bool Swallowed();
    void EmitRaw(unsigned char byte);
    void EmitCode(char32_t c);
    void EmitUnit(std::int64_t n);
    void Append(unsigned char byte, char32_t c);
    void FlushSurrogate();
    void EndLine();
    const CodePageDecoder& CurrentDecoder();

    RtfReader::Source source_;
    std::size_t pieceSize_;
    std::unique_ptr<unsigned char[]> buffer_;
    const unsigned char* p_;
    const unsigned char* end_;
    // Set once the source returns 0; the source is not called again after that.
    bool sourceEnded_ = false;
    std::int64_t bytesRead_ = 0;
    enum class Phase { Opening, Body, Ended } phase_ = Phase::Opening;
    bool isRtf_ = false;
    char name_[kLongestName];

    // The state of the current group; OpenGroup saves a copy and the new group starts from the
    // same values.
    GroupState state_;
    std::vector<GroupState> stack_;
    std::size_t excess_ = 0;  // groups open beyond kMaxSavedDepth
    GroupState capState_;     // the state inside the deepest saved group, while excess_ > 0

    std::int64_t skip_ = 0;     // fallback characters still to drop
    char32_t pendingHigh_ = 0;  // a high surrogate waiting for its low half

    int documentCodePage_ = 1252;
    std::int32_t defaultFont_ = -1;
    // Stays below 0 until the first \f inside a font table; charsets and code pages read before
    // that belong to no font and are ignored.
    std::int32_t tableFont_ = -1;  // the font-table entry being read
    std::map<std::int32_t, FontEntry> fonts_;
    const CodePageDecoder* decoder_ = nullptr;  // null when the font or code pages changed

    // The line being built, not yet ended.
    StyledLine line_;
    std::deque<StyledLine> ready_;  // lines ended and not yet taken
};

// Byte classes of the main loop.
enum : std::uint8_t { kText, kOpen, kClose, kBackslash, kHigh, kIgnored };

constexpr std::array<std::uint8_t, 256> MakeClasses() {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c)
        classes[c] = c >= 0x80 ? kHigh : (c < 0x20 && c != '\t') ? kIgnored : kText;
    classes['{'] = kOpen;
    classes['}'] = kClose;
    classes['\\'] = kBackslash;
    return classes;
}
constexpr std::array<std::uint8_t, 256> kClasses = MakeClasses();

// This moves the unread bytes and sets p_ again, so no pointer into the buffer may be kept across
// a call to Available, Peek or Fill. False means the source has ended; bytes that were still
// unread stay readable.
bool Reader::Fill() {
    unsigned char* const buffer = buffer_.get();
    // At most the few bytes of a look ahead are left.
    const std::size_t left = p_ < end_ ? static_cast<std::size_t>(end_ - p_) : 0;
    std::copy(p_, p_ + left, buffer);
    p_ = buffer;
    end_ = buffer + left;
    while (!sourceEnded_) {
        // Callers leave only a few bytes unread, fewer than kLookAhead, so the room is above 0.
        // With no room the source would return 0, which is taken for the end of the input.
        const std::size_t room = pieceSize_ + kLookAhead - left;
        const std::size_t got = source_(reinterpret_cast<char*>(buffer + left), room);
        if (got == 0) {
            sourceEnded_ = true;
            break;
        }
        // The source may give fewer bytes than asked for; Peek calls again when it needs more.
        end_ += got;
        bytesRead_ += static_cast<std::int64_t>(got);
        return true;
    }
    return false;
}

// Loops because one read may bring a single byte. For example, Peek(3) with one byte left in the
// buffer fills until four are there or the source ends.
int Reader::Peek(std::size_t ahead) {
    while (static_cast<std::size_t>(end_ - p_) <= ahead)
        if (!Fill())
            return -1;
    return p_[ahead];
}

// Reads past the byte-order mark and white space but leaves {\rtf unread, so that its brace opens
// the first group in Step; \rtf itself is an unknown word and does nothing. Later calls give the
// stored answer, as the bytes it was judged by may be gone.
bool Reader::IsRtf() {
    if (phase_ != Phase::Opening)
        return isRtf_;
    // What AfterBomAndSpace leaves of a whole document.
    if (Peek(0) == 0xEF && Peek(1) == 0xBB && Peek(2) == 0xBF)
        p_ += 3;
    for (int c = Peek(0); c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
         c = Peek(0))
        ++p_;
    isRtf_ = true;
    // Stops peeking at the first mismatch. Peek's -1 equals no character, so an input shorter than
    // five bytes is not RTF.
    for (std::size_t k = 0; k < 5; ++k)
        isRtf_ = isRtf_ && Peek(k) == static_cast<unsigned char>("{\\rtf"[k]);
    phase_ = Phase::Body;
    return isRtf_;
}

// Needs a byte to be available, and reads at least one, which is why the loop in Next comes to an
// end.
void Reader::Step() {
    const unsigned char c = *p_;
    switch (kClasses[c]) {
        case kText:
            Text();
            break;
        case kOpen:
            ++p_;
            OpenGroup();
            break;
        case kClose:
            ++p_;
            CloseGroup();
            break;
        // HexRun reads nothing when it returns false, so Control starts at the same backslash.
        case kBackslash:
            if (!HexRun())
                Control();
            break;
        // A bare byte from 0x80 on is read in the current code page, just like the same byte
        // written as \'hh.
        case kHigh:
            ++p_;
            EmitRaw(c);
            break;
        default:
            ++p_;
            break;
    }
}

// The commonest text of a document in a code page, a run of \'hh escapes, decoded at once where
// nothing drops or holds a character; false, and nothing read, where that is not so. The run is
// in one style, given to its characters at once.
bool Reader::HexRun() {
    // Looks only at bytes already in the buffer. An escape cut by the buffer's end fails here and
    // goes to Control, which reads the next piece as it needs it.
    const auto escape = [&](const unsigned char* p) {
        return end_ - p >= 4 && p[0] == '\\' && p[1] == '\'' && HexValue(p[2]) >= 0 &&
               HexValue(p[3]) >= 0;
    };
    // Each of these conditions needs the work that EmitRaw does for every character: counting it
    // off the fallback, dropping it, or first settling a waiting surrogate.
    if (!escape(p_) || skip_ > 0 || pendingHigh_ != 0 || state_.fontTable || state_.hidden ||
        state_.fallback)
        return false;
    // Nothing inside a run of \'hh can change the font or the code page, so one lookup serves the
    // whole run.
    const CodePageDecoder& decoder = CurrentDecoder();
    std::string& text = line_.text;
    do {
        // For example, \'ca gives 12 * 16 + 10 = 202, the byte 0xCA.
        const auto byte = static_cast<unsigned char>(HexValue(p_[2]) * 16 + HexValue(p_[3]));
        const unsigned char cp1251 = decoder.cp1251[byte];
        const char32_t c = decoder.unicode[byte];
        // What is left to Append needs more than a byte: a foreign character goes into the line's
        // list too, a control character may be dropped, and one from U+F000 on may be a symbol
        // font's bullet.
        if (cp1251 != kForeignByte && c >= 0x20 && c < 0xF000) {
            text.push_back(static_cast<char>(cp1251));
        } else {
            // The fast branch adds text without styles. Append adds one of each, so the styles
            // must catch up first or they would be one or more places off from here on.
            line_.styles.resize(text.size(), state_.styles);
            Append(cp1251, c);
        }
        p_ += 4;
    } while (escape(p_));
    line_.styles.resize(text.size(), state_.styles);
    return true;
}

// Text after the last \par still makes a line, with the style of its last character as the break
// style. With nothing after it, no empty line is added.
void Reader::Finish() {
    // Comes before the test for an empty line, because a waiting high surrogate becomes a
    // character of it.
    FlushSurrogate();
    if (!line_.text.empty()) {
        line_.breakStyle = line_.styles.back();
        ready_.push_back(std::move(line_));
        line_ = StyledLine{};
    }
    phase_ = Phase::Ended;
}

// Reads only as far as the next line's end, so a long document is never held whole by the queue.
// Once the phase is Ended, every further call returns false.
bool Reader::Next(StyledLine& line) {
    if (!IsRtf())
        throw Error(std::string(kNotRtf));
    while (ready_.empty() && phase_ == Phase::Body) {
        if (Available())
            Step();
        else
            Finish();
    }
    if (ready_.empty())
        return false;
    line = std::move(ready_.front());
    ready_.pop_front();
    return true;
}

// The new group inherits the current state. The first group past the limit records that state in
// capState_, and the deeper ones share it.
void Reader::OpenGroup() {
    skip_ = 0;
    if (stack_.size() < kMaxSavedDepth) {
        stack_.push_back(state_);
    } else {
        if (excess_ == 0)
            capState_ = state_;
        ++excess_;
    }
}

// Past the limit, closing any group goes back to the state inside the deepest saved one, not to
// that of the group around it: leaving depth 10,002 restores the state of depth 10,000. An
// unmatched brace leaves the state as it was.
void Reader::CloseGroup() {
    skip_ = 0;
    if (excess_ > 0) {
        --excess_;
        state_ = capState_;
    } else if (!stack_.empty()) {
        state_ = stack_.back();
        stack_.pop_back();
    } else {
        return;  // unmatched
    }
    // The restored state may have another font, and so another code page.
    decoder_ = nullptr;
}

// At the letters after a backslash.
Reader::Word Reader::ReadWord() {
    Word word;
    std::size_t length = 0;
    // Letters past kLongestName are read and counted but not stored, so the whole word is taken
    // and none of it shows up as text.
    while (Available() && IsLetter(*p_)) {
        if (length < kLongestName)
            name_[length] = static_cast<char>(*p_);
        ++length;
        ++p_;
    }
    if (length <= kLongestName)
        word.name = std::string_view(name_, length);
    const int next = Peek(0);
    // A minus sign belongs to the word only when a digit follows. In "\b-x" the word is \b and
    // "-x" is text.
    const bool negative =
        next == '-' && Peek(1) >= 0 && IsDigit(static_cast<unsigned char>(Peek(1)));
    if (negative)
        ++p_;
    if (Available() && IsDigit(*p_)) {
        word.hasParam = true;
        while (Available() && IsDigit(*p_)) {
            // Stops growing at kNumberLimit, while the remaining digits are still read.
            word.param = std::min(word.param * 10 + (*p_ - '0'), kNumberLimit);
            ++p_;
        }
        if (negative)
            word.param = -word.param;
    }
    // One space ends the word and is part of it; a second is text, so "\b  x" gives " x".
    if (Available() && *p_ == ' ')
        ++p_;
    return word;
}

// At a backslash.
void Reader::Control() {
    // A backslash as the last byte of the input gives nothing.
    ++p_;
    if (!Available())
        return;
    if (IsLetter(*p_)) {
        const Word word = ReadWord();
        Apply(word);
    } else {
        Symbol(*p_++);
    }
}

void Reader::Symbol(unsigned char c) {
    switch (c) {
        case '\'': {
            int value = -1;
            // Takes up to two digits and leaves the first byte that is not one. So \'9g gives the
            // byte 9 and then the text "g", and \' with no digit after it gives nothing.
            for (int k = 0; k < 2 && Available(); ++k) {
                const int digit = HexValue(*p_);
                if (digit < 0)
                    break;
                value = (value < 0 ? 0 : value * 16) + digit;
                ++p_;
            }
            if (value >= 0)
                EmitRaw(static_cast<unsigned char>(value));
            break;
        }
        case '\\':
        case '{':
        case '}':
            EmitCode(c);
            break;
        case '~':
            EmitCode(0x00A0);
            break;
        case '-':
            EmitCode(0x00AD);
            break;
        case '_':
            EmitCode(0x2011);
            break;
        case '*':
            // An optional destination the reader does not know is skipped; \ud, the Unicode
            // text of \upr, is read.
            if (Depth() >= 2) {
                std::int64_t spaces = 0;
                if (!UdFollows(spaces)) {
                    SkipGroup();
                } else {
                    // The white space before \ud is read as it stands: its spaces are text.
                    static constexpr unsigned char kSpaces[] = "                ";
                    for (; spaces > 0; spaces -= 16)
                        AddText(kSpaces,
                                static_cast<std::size_t>(std::min<std::int64_t>(spaces, 16)));
                }
            }
            break;
        // A backslash before a line break in the source stands for \par. Of a CR LF pair it takes
        // the CR, and the LF is then ignored as a bare control character.
        case '\r':
        case '\n':
            if (!state_.fontTable)
                EndLine();
            break;
        default:
            break;
    }
}

// A word not in the table is dropped with its number, and any text after it is read as usual.
void Reader::Apply(const Word& word) {
    const Keyword* keyword = FindKeyword(word.name);
    if (keyword == nullptr)
        return;
    // \b and \b1 turn a style on, \b0 turns it off.
    const bool on = !word.hasParam || word.param != 0;
    const std::int32_t param = Clamp32(word.param);
    switch (keyword->kw) {
        case Kw::Bold:
            state_.styles.Set(fsBold, on);
            break;
        case Kw::Italic:
            state_.styles.Set(fsItalic, on);
            break;
        case Kw::Underline:
            state_.styles.Set(fsUnderline, on);
            break;
        case Kw::UnderlineNone:
            state_.styles.Exclude(fsUnderline);
            break;
        case Kw::Strike:
            state_.styles.Set(fsStrikeOut, on);
            break;
        case Kw::Plain:
            state_.styles = {};
            state_.hidden = false;
            state_.font = -1;
            decoder_ = nullptr;
            break;
        case Kw::Hidden:
            state_.hidden = on;
            break;
        case Kw::LineEnd:
        case Kw::CellEnd:
            if (!state_.fontTable && !state_.fallback)
                EndLine();
            break;
        case Kw::RowEnd:
            // A waiting high surrogate counts as text here, because EndLine will write it into the
            // line as U+FFFD.
            if (!state_.fontTable && !state_.fallback && (!line_.text.empty() || pendingHigh_ != 0))
                EndLine();
            break;
        case Kw::Character:
            EmitCode(keyword->character);
            break;
        case Kw::Ansi:
            documentCodePage_ = 1252;
            decoder_ = nullptr;
            break;
        case Kw::Mac:
            documentCodePage_ = 10000;
            decoder_ = nullptr;
            break;
        case Kw::Pc:
            documentCodePage_ = 437;
            decoder_ = nullptr;
            break;
        case Kw::Pca:
            documentCodePage_ = 850;
            decoder_ = nullptr;
            break;
        case Kw::AnsiCodePage:
            // \ansicpg without a number leaves the code page as it was.
            if (word.hasParam)
                documentCodePage_ = param;
            decoder_ = nullptr;
            break;
        case Kw::DefaultFont:
            defaultFont_ = param;
            decoder_ = nullptr;
            break;
        case Kw::Font:
            // The same word names the entry being described inside the font table, and picks the
            // font of the text elsewhere.
            if (state_.fontTable)
                tableFont_ = param;
            else
                state_.font = param;
            decoder_ = nullptr;
            break;
        case Kw::FontCharset:
        case Kw::FontCodePage:
            // With the table full, fonts already in it can still be changed; only new ones are
            // refused.
            if (state_.fontTable && tableFont_ >= 0 &&
                (fonts_.size() < kMaxFonts || fonts_.count(tableFont_) != 0)) {
                FontEntry& font = fonts_[tableFont_];
                (keyword->kw == Kw::FontCharset ? font.charset : font.codePage) = param;
                decoder_ = nullptr;
            }
            break;
        case Kw::Unicode:
            if (word.hasParam) {
                EmitUnit(word.param);
                skip_ = state_.uc;
            }
            break;
        case Kw::UnicodeSkip:
            state_.uc = word.hasParam ? std::max(param, 0) : 1;
            break;
        // The data is raw and may hold braces and backslashes, so it must be jumped over by its
        // length and not parsed.
        case Kw::Bin:
            SkipBytes(word.hasParam ? word.param : 0);
            break;
        case Kw::FontTable:
            // Beyond the saved depth the flag could outlive its group, so the table is skipped.
            if (Depth() > kMaxSavedDepth)
                SkipGroup();
            else if (Depth() >= 2)
                state_.fontTable = true;
            break;
        case Kw::Skip:
            if (Depth() >= 2)
                SkipGroup();
            break;
        case Kw::Fallback:
            state_.fallback = true;
            break;
        case Kw::Kept:
            state_.fallback = false;
            break;
    }
}

bool Reader::UdFollows(std::int64_t& spaces) {
    for (int c = Peek(0); c == ' ' || c == '\r' || c == '\n'; c = Peek(0)) {
        spaces += c == ' ';
        ++p_;
    }
    if (Peek(0) != '\\' || Peek(1) != 'u' || Peek(2) != 'd')
        return false;
    const int after = Peek(3);
    return after < 0 || !IsLetter(static_cast<unsigned char>(after));
}

// Drops the rest of the current group and closes it. Only braces and \bin data matter here.
void Reader::SkipGroup() {
    // Inner groups are only counted, not saved, since nothing in them can change the state. The
    // final CloseGroup restores what was saved at the opening brace of the group being dropped.
    std::size_t nested = 0;
    while (Available()) {
        const unsigned char c = *p_++;
        if (c == '{') {
            ++nested;
        } else if (c == '}') {
            if (nested == 0) {
                CloseGroup();
                return;
            }
            --nested;
        } else if (c == '\\' && Available()) {
            // An escaped \{ or \} must not count as a brace, so the byte after the backslash is
            // passed over. The data of \bin is jumped, as it may hold braces of its own.
            if (IsLetter(*p_)) {
                const Word word = ReadWord();
                if (word.name == "bin")
                    SkipBytes(word.hasParam ? word.param : 0);
            } else {
                ++p_;
            }
        }
    }
}

// Goes by what the buffer holds: for 10 bytes with 4 left it passes 4, fills, and passes 6. It
// stops early when the input ends, and does nothing for 0 or less.
void Reader::SkipBytes(std::int64_t n) {
    while (n > 0 && Available()) {
        const auto step = std::min<std::int64_t>(n, end_ - p_);
        p_ += step;
        n -= step;
    }
}

// A run of plain text bytes, appended at once; a run that the end of the buffer cuts goes on
// at the next step.
void Reader::Text() {
    const unsigned char* start = p_;
    while (p_ < end_ && kClasses[*p_] == kText)
        ++p_;
    AddText(start, static_cast<std::size_t>(p_ - start));
}

// The fallback is counted off first, even where the text would be dropped anyway, as in Swallowed.
// With skip_ at 1, "?abc" adds "abc".
void Reader::AddText(const unsigned char* start, std::size_t n) {
    if (skip_ > 0) {
        const std::size_t dropped = std::min(n, static_cast<std::size_t>(skip_));
        skip_ -= static_cast<std::int64_t>(dropped);
        start += dropped;
        n -= dropped;
    }
    // Returns before FlushSurrogate, so that a fallback character between the two halves of a
    // surrogate pair does not split the pair.
    if (n == 0 || state_.fontTable || state_.hidden || state_.fallback)
        return;
    FlushSurrogate();
    // These bytes are all ASCII, which is the same in the line's code page, so they need no
    // decoding.
    line_.text.append(reinterpret_cast<const char*>(start), n);
    line_.styles.insert(line_.styles.end(), n, state_.styles);
}

// Changes skip_, so it must be called exactly once for each character.
bool Reader::Swallowed() {
    if (skip_ > 0) {
        --skip_;
        return true;
    }
    return state_.fontTable || state_.hidden || state_.fallback;
}

// Decodes one byte by the current font's code page, for both bare bytes and \'hh.
void Reader::EmitRaw(unsigned char byte) {
    if (Swallowed())
        return;
    FlushSurrogate();
    const CodePageDecoder& decoder = CurrentDecoder();
    Append(decoder.cp1251[byte], decoder.unicode[byte]);
}

// For characters known by their code point, from symbols such as \~ and words such as \emdash; the
// font has no say in them.
void Reader::EmitCode(char32_t c) {
    if (Swallowed())
        return;
    FlushSurrogate();
    Append(UnicodeToCp1251(c), c);
}

void Reader::EmitUnit(std::int64_t n) {
    if (Swallowed())
        return;
    // RTF writes numbers above 32767 as negative 16-bit ones: -10179 stands for 55357, which is
    // 0xD83D.
    if (n < 0)
        n += 65536;
    const bool high = n >= 0xD800 && n <= 0xDBFF;
    const bool low = n >= 0xDC00 && n <= 0xDFFF;
    if (low && pendingHigh_ != 0) {
        // For example, 0xD83D and then 0xDE00 give 0x10000 + 0xF400 + 0x200 = U+1F600.
        const char32_t c = 0x10000 + ((pendingHigh_ - 0xD800) << 10) + (n - 0xDC00);
        pendingHigh_ = 0;
        Append(UnicodeToCp1251(c), c);
        return;
    }
    // Whatever comes now is not the low half of the one waiting, so that one becomes U+FFFD, ahead
    // of this character.
    FlushSurrogate();
    if (high) {
        pendingHigh_ = static_cast<char32_t>(n);
        return;
    }
    // A low half without a high one, a number still negative after the correction, or one past
    // U+10FFFF has no character of its own.
    const char32_t c = low || n < 0 || n > 0x10FFFF ? kReplacement : static_cast<char32_t>(n);
    Append(UnicodeToCp1251(c), c);
}

// Adds one character with its style, and its code point when the byte cannot tell it. Control
// characters except the tab are dropped, so an escaped line feed cannot get into a line's text.
void Reader::Append(unsigned char byte, char32_t c) {
    if (c < 0x20 && c != '\t')
        return;
    // Done before the foreign byte is looked for, so that the bullet and not the private-use
    // character decides which byte is stored.
    if (IsSymbolFontBullet(c)) {
        c = 0x2022;
        byte = UnicodeToCp1251(c);
    }
    line_.text.push_back(static_cast<char>(byte));
    line_.styles.push_back(state_.styles);
    if (byte == kForeignByte)
        line_.foreign.push_back(c);
}

// Must run before another character or a line end is written, so that the replacement stands where
// the broken pair stood.
void Reader::FlushSurrogate() {
    if (pendingHigh_ == 0)
        return;
    pendingHigh_ = 0;
    Append(kForeignByte, kReplacement);
}

// The break style is the style in force at the mark itself, which may differ from that of the last
// character.
void Reader::EndLine() {
    FlushSurrogate();
    line_.breakStyle = state_.styles;
    ready_.push_back(std::move(line_));
    line_ = StyledLine{};
}

// The code page is that of the font's \cpg, else the one its charset stands for, else the
// document's. The answer is kept until decoder_ is reset, so code that changes the font, the font
// table or the document's code page must set it to null.
const CodePageDecoder& Reader::CurrentDecoder() {
    if (decoder_ == nullptr) {
        int codePage = documentCodePage_;
        const std::int32_t font = state_.font >= 0 ? state_.font : defaultFont_;
        if (const auto it = fonts_.find(font); font >= 0 && it != fonts_.end()) {
            if (it->second.codePage > 0)
                codePage = it->second.codePage;
            else if (const int charsetCodePage = CharsetCodePage(it->second.charset);
                     charsetCodePage > 0)
                codePage = charsetCodePage;
        }
        decoder_ = &DecoderForCodePage(codePage);
    }
    return *decoder_;
}

// Skips the same bytes as Reader::IsRtf, so the two must change together. The result is a view
// into `data`, empty when only white space is there.
std::string_view AfterBomAndSpace(std::string_view data) {
    if (data.starts_with("\xEF\xBB\xBF"))
        data.remove_prefix(3);
    const std::size_t start = data.find_first_not_of(" \t\r\n\f\v");
    return start == std::string_view::npos ? std::string_view{} : data.substr(start);
}

}  // namespace

bool LooksLikeRtf(std::string_view data) {
    return AfterBomAndSpace(data).starts_with("{\\rtf");
}

struct RtfReader::Impl {
    Reader reader;
};

RtfReader::RtfReader(Source source, std::size_t pieceSize)
    : impl_(std::make_unique<Impl>(Impl{Reader(std::move(source), pieceSize)})) {}

// Defined here because the unique_ptr needs the whole of Impl to delete it.
RtfReader::~RtfReader() = default;

bool RtfReader::IsRtf() {
    return impl_->reader.IsRtf();
}

bool RtfReader::Next(StyledLine& line) {
    return impl_->reader.Next(line);
}

std::int64_t RtfReader::BytesRead() const {
    return impl_->reader.BytesRead();
}

// Keeps a view and not a copy, so the bytes must outlive the reader. Each call shortens the view
// by what it gave, and the 0 returned once it is empty marks the end.
RtfReader::Source RtfReader::FromMemory(std::string_view bytes) {
    return [bytes](char* to, std::size_t most) mutable {
        const std::size_t n = std::min(most, bytes.size());
        std::memcpy(to, bytes.data(), n);
        bytes.remove_prefix(n);
        return n;
    };
}

StyledDocument ReadRtf(std::string_view rtf) {
    // The whole document is one piece: the reader reads it through its buffer at once.
    RtfReader reader(RtfReader::FromMemory(rtf), std::max<std::size_t>(rtf.size(), 1));
    StyledDocument lines;
    StyledLine line;
    // Throws Error through Next when the bytes are not RTF. Next replaces `line` as a whole, so it
    // may be moved from on each turn.
    while (reader.Next(line))
        lines.push_back(std::move(line));
    return lines;
}

}  // namespace softhyph
