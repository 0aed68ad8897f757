/*
 * Converts XML parts between UTF-16 and UTF-8 in pieces. Each converter keeps what a piece cuts
 * short in its members and joins it to the next piece. The reader checks surrogate pairing as it
 * goes, but only its Finish notices input that stops inside a character, so that call must follow
 * the last Append. The writer has no closing call and relies on its input ending on a whole
 * character.
 */
#include "inplace/XmlUtf16.h"

#include "base/Error.h"
#include "base/TextCodec.h"

namespace softhyph::xml {

namespace {

[[noreturn]] void NotUtf16(const std::string& why) {
    throw Error("it is not well-formed UTF-16 (" + why + ")");
}

void AppendUnit(std::string& out, char32_t unit, bool bigEndian) {
    const auto high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    if (bigEndian)
        out.append({high, low});
    else
        out.append({low, high});
}

}  // namespace

// The sv suffix keeps the NUL in these literals; without it "<\0" would shrink to "<" and match
// UTF-8 parts too.
std::optional<Utf16Order> Utf16OrderOf(std::string_view lead) {
    using namespace std::string_view_literals;
    if (lead.starts_with("\xFF\xFE"sv) || lead.starts_with("<\0"sv))
        return Utf16Order::LittleEndian;
    if (lead.starts_with("\xFE\xFF"sv) || lead.starts_with("\0<"sv))
        return Utf16Order::BigEndian;
    return std::nullopt;
}

void Utf16ToUtf8::Append(std::string_view bytes, std::string& utf8) {
    std::size_t i = 0;
    const auto take = [&](unsigned first, unsigned second) {
        const auto unit =
            static_cast<char16_t>(bigEndian_ ? (first << 8) | second : (second << 8) | first);
        // The offset of this unit in the whole part, counted across pieces; a waiting high
        // surrogate began two bytes earlier.
        const std::uint64_t at = read_;
        read_ += 2;
        if (high_ != 0) {
            if (unit < 0xDC00 || unit > 0xDFFF)
                NotUtf16("an unpaired surrogate at byte " + std::to_string(at - 2));
            // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            AppendUtf8(utf8, 0x10000 + ((char32_t{high_} - 0xD800) << 10) + (unit - 0xDC00));
            high_ = 0;
        } else if (unit >= 0xD800 && unit <= 0xDBFF) {
            high_ = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            NotUtf16("an unpaired surrogate at byte " + std::to_string(at));
        } else {
            AppendUtf8(utf8, unit);
        }
    };
    // The waiting byte may itself be 0, so -1 means none. An empty piece leaves it waiting.
    if (oddByte_ >= 0 && !bytes.empty()) {
        take(static_cast<unsigned>(oddByte_), static_cast<unsigned char>(bytes[0]));
        oddByte_ = -1;
        i = 1;
    }
    for (; i + 1 < bytes.size(); i += 2)
        take(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1]));
    if (i < bytes.size())
        oddByte_ = static_cast<unsigned char>(bytes[i]);
}

void Utf16ToUtf8::Finish() const {
    if (oddByte_ >= 0)
        NotUtf16("an odd number of bytes");
    if (high_ != 0)
        NotUtf16("an unpaired surrogate at byte " + std::to_string(read_ - 2));
}

void Utf8ToUtf16::Append(std::string_view utf8, std::string& out) {
    std::string joined;
    if (!carry_.empty()) {
        joined = carry_ + std::string(utf8);
        carry_.clear();
        utf8 = joined;
    }
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(utf8[i]));
        // The cut character is held back whole, and the next call decodes it from the joined text.
        if (utf8.size() - i < length) {
            carry_.assign(utf8.substr(i));
            return;
        }
        const char32_t c = DecodeUtf8At(utf8, i);
        if (c >= 0x10000) {
            AppendUnit(out, 0xD800 + ((c - 0x10000) >> 10), bigEndian_);
            AppendUnit(out, 0xDC00 + ((c - 0x10000) & 0x3FF), bigEndian_);
        } else {
            AppendUnit(out, c, bigEndian_);
        }
    }
}

std::uint64_t Utf16Length(std::string_view utf8) {
    std::uint64_t length = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes add nothing. A lead byte from 0xF0 up stands for a surrogate pair,
        // four bytes; others for one unit.
        if ((byte & 0xC0) != 0x80)
            length += byte >= 0xF0 ? 4 : 2;
    }
    return length;
}

std::string ToUtf8(std::string_view part, Utf16Order order) {
    std::string utf8;
    // A two-byte unit becomes at most three UTF-8 bytes, so this room is enough.
    utf8.reserve(part.size() / 2 * 3);
    Utf16ToUtf8 reading(order);
    reading.Append(part, utf8);
    reading.Finish();
    return utf8;
}

std::string ToUtf16(std::string_view utf8, Utf16Order order) {
    std::string out;
    out.reserve(utf8.size() * 2);
    Utf8ToUtf16 writing(order);
    writing.Append(utf8, out);
    return out;
}

}  // namespace softhyph::xml
