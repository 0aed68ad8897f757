/*
 * Turns bytes in UTF-8, UTF-16 or a Cyrillic code page into Windows-1251 bytes plus the code
 * points that page has no byte for. GuessEncoding picks the encoding from a byte order mark or
 * from the look of the sample, and DecodeText skips the mark and runs a TextDecoder over the rest.
 * A decoder takes the pieces through Decode in input order, then one Finish; between calls
 * pending_ holds a character cut by the end of a piece, and offset_ is the position of its first
 * byte. Invalid bytes are recorded by offset.
 */
#include "formats/TextDecoder.h"

#include <uchardet.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

#include "base/Ascii.h"
#include "base/CodePages.h"

namespace softhyph {

namespace {

constexpr char32_t kReplacement = kReplacementCharacter;

struct Named {
    std::string_view name;  // lowered, without '-' and '_'
    Encoding encoding;
};
// Keys must stay in the form EncodingNamed reduces a name to, or they never match: "KOI8-R" is
// looked up as "koi8r", "x-cp1251" as "xcp1251". A bare "utf16" means little-endian.
constexpr Named kNames[] = {
    {"utf8", Encoding::Utf8},
    {"utf16le", Encoding::Utf16Le},
    {"utf16be", Encoding::Utf16Be},
    {"utf16", Encoding::Utf16Le},
    {"windows1251", Encoding::Windows1251},
    {"cp1251", Encoding::Windows1251},
    {"koi8r", Encoding::Koi8R},
    {"ibm866", Encoding::Ibm866},
    {"cp866", Encoding::Ibm866},
    {"iso88595", Encoding::Iso8859_5},
    {"maccyrillic", Encoding::MacCyrillic},
    // Two more names that web pages give their encoding by.
    {"unicode11utf8", Encoding::Utf8},
    {"xcp1251", Encoding::Windows1251},
};

// The Windows code page numbers of the single-byte code pages other than Windows-1251.
int CodePageOf(Encoding encoding) {
    switch (encoding) {
        case Encoding::Koi8R:
            return 20866;
        case Encoding::Ibm866:
            return 866;
        case Encoding::Iso8859_5:
            return 28595;
        case Encoding::MacCyrillic:
            return 10007;
        default:
            return 1251;
    }
}

// A code page's character for each byte; a byte it leaves unassigned is an escaped byte.
using ByteTable = std::array<char32_t, 256>;

ByteTable MakeTable(Encoding encoding) {
    ByteTable table{};
    const CodePageDecoder& decoder = DecoderForCodePage(CodePageOf(encoding));
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        // For Windows-1251 the program's own table is used, so that decoding agrees with
        // UnicodeToCp1251 on the way back.
        const char32_t c =
            encoding == Encoding::Windows1251 ? Cp1251ToUnicode(byte) : decoder.unicode[b];
        // The escape keeps the byte's value, which a plain replacement character would lose, and
        // lets Decode recognise the byte as invalid.
        table[b] = c == kReplacement ? EscapedByte(byte) : c;
    }
    return table;
}

// Each table is built at the first request and kept until the program ends, so a decoder can hold
// the bare pointer. call_once makes threads asking for the same encoding wait for one build. The
// encoding's value is the index: both arrays must grow with the enumeration.
const char32_t* TableOf(Encoding encoding) {
    static std::array<std::unique_ptr<ByteTable>, 8> tables;
    static std::once_flag made[8];
    const auto index = static_cast<std::size_t>(encoding);
    std::call_once(made[index],
                   [&] { tables[index] = std::make_unique<ByteTable>(MakeTable(encoding)); });
    return tables[index]->data();
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// How many bytes at the end of `bytes` begin a sequence that the next piece may complete.
std::size_t IncompleteTail(std::string_view bytes) {
    // Looks back at most three bytes for a lead byte, since a cut four-byte character leaves no
    // more. "\xE2\x98" gives 2, because E2 announces three bytes; with its third byte present the
    // result is 0.
    for (std::size_t k = 1; k <= 3 && k <= bytes.size(); ++k) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - k]);
        if (IsContinuation(byte))
            continue;
        return Utf8SequenceLength(byte) > k ? k : 0;
    }
    // Only continuation bytes were found: either they end a complete four-byte character or they
    // have no lead byte, so waiting for more would not help.
    return 0;
}

// UTF-16 without a mark, told only where it cannot be mistaken: a NUL in every other byte, all
// units ASCII, Cyrillic (U+04xx) or general punctuation (U+20xx), and spaces or line breaks
// among them.
bool LooksLikeUtf16(std::string_view sample, bool bigEndian) {
    const std::size_t units = sample.size() / 2;
    if (units < 4)
        return false;
    std::size_t plain = 0;
    std::size_t ascii = 0;
    std::size_t separators = 0;
    for (std::size_t i = 0; i + 1 < sample.size(); i += 2) {
        const auto high = static_cast<unsigned char>(sample[bigEndian ? i : i + 1]);
        const auto low = static_cast<unsigned char>(sample[bigEndian ? i + 1 : i]);
        // A zero unit counts as neither ASCII nor plain, so a run of NUL bytes does not pass for
        // text.
        if (high == 0x00 && low != 0) {
            ++plain, ++ascii;
            separators += low == ' ' || low == '\n' || low == '\r' || low == '\t';
        } else if (high == 0x04 || high == 0x20) {
            ++plain;
        }
    }
    // At least 95% of the units must be plain: 20 units allow one other, and fewer than 20 allow
    // none.
    return ascii > 0 && separators > 0 && plain * 20 >= units * 19;
}

// uchardet's choice among the Cyrillic code pages; Windows-1251 when it makes none of them.
Encoding LegacyCodePage(std::string_view sample) {
    // Too little text to tell code pages apart: the program's own code page.
    std::size_t high = 0;
    for (const char c : sample)
        high += static_cast<unsigned char>(c) >= 0x80;
    if (high < 16)
        return Encoding::Windows1251;
    const uchardet_t detector = ::uchardet_new();
    if (detector == nullptr)
        return Encoding::Windows1251;
    // Stays the answer when uchardet fails or names a charset not compared below.
    Encoding encoding = Encoding::Windows1251;
    if (::uchardet_handle_data(detector, sample.data(), sample.size()) == 0) {
        ::uchardet_data_end(detector);
        // The name belongs to the detector, so it must be compared before uchardet_delete.
        const std::string_view name = ::uchardet_get_charset(detector);
        if (name == "KOI8-R")
            encoding = Encoding::Koi8R;
        else if (name == "IBM866")
            encoding = Encoding::Ibm866;
        else if (name == "ISO-8859-5")
            encoding = Encoding::Iso8859_5;
        else if (name == "MAC-CYRILLIC" || name == "x-mac-cyrillic")
            encoding = Encoding::MacCyrillic;
    }
    ::uchardet_delete(detector);
    return encoding;
}

}  // namespace

// Case, hyphens and underscores do not matter; an unknown name gives nullopt, not a default
// encoding.
std::optional<Encoding> EncodingNamed(std::string_view name) {
    std::string key;
    for (const char c : name) {
        if (c == '-' || c == '_')
            continue;
        key += AsciiLower(c);
    }
    for (const Named& named : kNames)
        if (named.name == key)
            return named.encoding;
    return std::nullopt;
}

// Every name listed here is accepted by EncodingNamed; keep the two in step.
std::string EncodingNames() {
    return "utf-8, utf-16le, utf-16be, windows-1251, koi8-r, ibm866, iso-8859-5, maccyrillic";
}

std::string_view NameOf(Encoding encoding) {
    switch (encoding) {
        case Encoding::Utf8:
            return "UTF-8";
        case Encoding::Utf16Le:
            return "UTF-16LE";
        case Encoding::Utf16Be:
            return "UTF-16BE";
        case Encoding::Windows1251:
            return "Windows-1251";
        case Encoding::Koi8R:
            return "KOI8-R";
        case Encoding::Ibm866:
            return "IBM866";
        case Encoding::Iso8859_5:
            return "ISO-8859-5";
        case Encoding::MacCyrillic:
            return "MacCyrillic";
    }
    return "UTF-8";
}

// Only the given encoding's own mark counts, and the single-byte code pages have none.
std::size_t MarkLength(std::string_view bytes, Encoding encoding) {
    switch (encoding) {
        case Encoding::Utf8:
            return bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
        case Encoding::Utf16Le:
            return bytes.starts_with("\xFF\xFE") ? 2 : 0;
        case Encoding::Utf16Be:
            return bytes.starts_with("\xFE\xFF") ? 2 : 0;
        default:
            return 0;
    }
}

// Tolerates a few bad bytes in what is otherwise UTF-8. Empty and pure ASCII samples pass at once.
// When the sample is not whole, a character cut at its end is dropped first, so that the cut is
// not counted as an error.
bool LooksLikeUtf8(std::string_view sample, bool whole) {
    if (!whole)
        sample.remove_suffix(IncompleteTail(sample));
    InvalidBytes invalid;
    const Cp1251Text text = EncodeCp1251(sample, &invalid);
    if (invalid.count == 0)
        return true;
    // Characters above ASCII: their bytes, less the invalid ones, each 2 to 4 bytes long.
    std::size_t high = 0;
    for (const char c : sample)
        high += static_cast<unsigned char>(c) >= 0x80;
    // Halving gives the largest number of characters those bytes can form. 40 two-byte letters
    // with 10 bad bytes give (90 - 10) / 2 = 40, which just reaches 4 * 10; with 11 bad bytes, 40
    // is below 44 and the sample is refused.
    const std::size_t wellFormedCharacters = (high - invalid.count) / 2;
    return wellFormedCharacters >= 4 * invalid.count;
}

EncodingGuess GuessEncoding(std::string_view sample, bool whole) {
    if (sample.size() > kEncodingSample) {
        sample = sample.substr(0, kEncodingSample);
        // The cut may fall inside a character, which LooksLikeUtf8 must then forgive.
        whole = false;
    }
    for (const Encoding marked : {Encoding::Utf8, Encoding::Utf16Le, Encoding::Utf16Be})
        if (const std::size_t mark = MarkLength(sample, marked); mark > 0)
            return {marked, mark};
    // UTF-16 is tried before UTF-8, because ASCII text in UTF-16 is also valid UTF-8 with a NUL
    // beside each letter.
    if (LooksLikeUtf16(sample, false))
        return {Encoding::Utf16Le};
    if (LooksLikeUtf16(sample, true))
        return {Encoding::Utf16Be};
    if (LooksLikeUtf8(sample, whole))
        return {Encoding::Utf8};
    return {LegacyCodePage(sample)};
}

// A table is set only for the single-byte code pages; Decode takes a non-null table_ as the sign
// of one.
TextDecoder::TextDecoder(Encoding encoding) : encoding_(encoding) {
    if (encoding != Encoding::Utf8 && encoding != Encoding::Utf16Le &&
        encoding != Encoding::Utf16Be)
        table_ = TableOf(encoding);
}

// Every 0x98 written here gets its code point in `foreign` at the same moment, which keeps the two
// in step.
void TextDecoder::Add(char32_t c, Cp1251Text& out) {
    const unsigned char byte = UnicodeToCp1251(c);
    out.bytes.push_back(static_cast<char>(byte));
    if (byte == kForeignByte)
        out.foreign.push_back(c);
}

void TextDecoder::AddInvalid(unsigned char byte, std::size_t offset, Cp1251Text& out) {
    invalid_.Add(offset);
    Add(EscapedByte(byte), out);
}

// Pieces may be cut anywhere, even inside a character, and must come in order. A single-byte code
// page never leaves anything pending.
void TextDecoder::Decode(std::string_view piece, Cp1251Text& out) {
    if (table_ != nullptr) {
        out.bytes.reserve(out.bytes.size() + piece.size());
        for (const char c : piece) {
            const auto byte = static_cast<unsigned char>(c);
            const char32_t decoded = table_[byte];
            if (IsEscapedByte(decoded))
                invalid_.Add(offset_);
            Add(decoded, out);
            ++offset_;
        }
        return;
    }
    if (encoding_ != Encoding::Utf8) {
        DecodeUtf16(piece, out);
        return;
    }
    if (!pending_.empty()) {
        // Complete the character that the last boundary cut: its continuation bytes come first.
        const std::size_t wanted =
            Utf8SequenceLength(static_cast<unsigned char>(pending_[0])) - pending_.size();
        std::size_t taken = 0;
        while (taken < wanted && taken < piece.size() &&
               IsContinuation(static_cast<unsigned char>(piece[taken])))
            ++taken;
        pending_.append(piece.substr(0, taken));
        piece.remove_prefix(taken);
        // With bytes left in the piece, the next one is no continuation byte, so the character can
        // never be completed and is encoded as it stands, to be counted as invalid.
        if (taken < wanted && piece.empty())
            return;  // still incomplete: the next piece goes on with it
        AppendEncodedCp1251(out, pending_, &invalid_, offset_);
        offset_ += pending_.size();
        pending_.clear();
    }
    const std::size_t tail = IncompleteTail(piece);
    AppendEncodedCp1251(out, piece.substr(0, piece.size() - tail), &invalid_, offset_);
    offset_ += piece.size() - tail;
    // Held back without moving offset_, which therefore points at the first pending byte when the
    // next piece comes.
    pending_.assign(piece.substr(piece.size() - tail));
}

void TextDecoder::DecodeUtf16(std::string_view piece, Cp1251Text& out) {
    // Owns the bytes that `piece` views once the pending ones are put in front, so it must live to
    // the end of the function.
    std::string joined;
    if (!pending_.empty()) {
        joined = pending_ + std::string(piece);
        piece = joined;
    }
    const bool bigEndian = encoding_ == Encoding::Utf16Be;
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto high = static_cast<unsigned char>(piece[bigEndian ? i : i + 1]);
        const auto low = static_cast<unsigned char>(piece[bigEndian ? i + 1 : i]);
        return (char32_t{high} << 8) | low;
    };
    std::size_t i = 0;
    for (; i + 1 < piece.size(); i += 2) {
        const char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF) {
            // Leaves two or three bytes pending: the high half, and perhaps the first byte of the
            // low one.
            if (i + 3 >= piece.size())
                break;  // its low half may come with the next piece
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The extra step of 2
                // passes the low half.
                Add(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00), out);
                i += 2;
                continue;
            }
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            // An unpaired surrogate stands for no character: its two bytes are kept as they are.
            AddInvalidBytes(piece.substr(i, 2), offset_ + i, out);
            // Only this unit is passed; the one after a lone high half is then read on its own, as
            // it may be an ordinary character.
            continue;
        }
        Add(c, out);
    }
    offset_ += i;
    pending_.assign(piece.substr(i));
}

void TextDecoder::AddInvalidBytes(std::string_view bytes, std::size_t offset, Cp1251Text& out) {
    for (std::size_t k = 0; k < bytes.size(); ++k)
        AddInvalid(static_cast<unsigned char>(bytes[k]), offset + k, out);
}

// Must follow the last piece, or a character cut at the end of the input is lost without being
// counted. With nothing pending it does nothing.
void TextDecoder::Finish(Cp1251Text& out) {
    if (pending_.empty())
        return;
    if (encoding_ == Encoding::Utf8) {
        AppendEncodedCp1251(out, pending_, &invalid_, offset_);
    } else {
        // A high surrogate with nothing after it, an odd last byte, or both.
        AddInvalidBytes(pending_, offset_, out);
    }
    offset_ += pending_.size();
    pending_.clear();
}

DecodedText DecodeText(std::string_view bytes, std::optional<Encoding> forced) {
    // A forced encoding skips only its own mark; another encoding's mark is decoded as text.
    const EncodingGuess guess =
        forced ? EncodingGuess{*forced, MarkLength(bytes, *forced)} : GuessEncoding(bytes, true);
    TextDecoder decoder(guess.encoding);
    DecodedText decoded{{}, guess.encoding, {}};
    decoder.Decode(bytes.substr(guess.markLength), decoded.text);
    decoder.Finish(decoded.text);
    decoded.invalid = decoder.Invalid();
    // Offsets count from the start of the input, the mark included.
    if (decoded.invalid.count > 0)
        decoded.invalid.first += guess.markLength;
    return decoded;
}

}  // namespace softhyph
