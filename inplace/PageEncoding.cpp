/*
 * Settles which encoding a page's bytes are in, gives the parser UTF-8 text made from them, and
 * later inserts soft hyphens into the original bytes. EncodingOf runs first, since its result
 * tells the other functions how long the mark is, which code units to write and whether a raw soft
 * hyphen may be used. ParserText and WithInsertions walk the same body separately, and no offset
 * table passes between them. They agree because both advance by the UTF-8 length of the same
 * decoded characters, so a change to one decoding has to be made in the other.
 */
#include "inplace/PageEncoding.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "base/Ascii.h"
#include "base/Error.h"
#include "base/TextCodec.h"

namespace softhyph::html {

namespace {

// The bound is written as a sum so that a needle longer than `s` gives npos without an unsigned
// subtraction wrapping round.
std::size_t FindNoCase(std::string_view s, std::string_view needle, std::size_t from = 0) {
    for (std::size_t i = from; i + needle.size() <= s.size(); ++i) {
        if (AsciiStartsWithNoCase(s.substr(i), needle))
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
    // The cap of 40 bytes keeps a value with no closing delimiter from swallowing the text after
    // it; the name may end up in an error message.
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
    if (AsciiStartsWithNoCase(head, "<?xml")) {
        const std::size_t end = head.find("?>");
        // With no "?>" in the head, `end` is npos: the search then covers the whole head, and the
        // `eq < end` test below still holds.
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
        // Searching the whole tag for the bare word finds both the charset attribute and the one
        // inside a content value. A tag without it is passed over, and the next <meta is tried.
        const std::size_t at = FindNoCase(tag, "charset");
        if (at == std::string_view::npos)
            continue;
        // 7 is the length of "charset"; blanks may stand before the equals sign.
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

// One UTF-16 code unit at `i` of `units`.
char16_t UnitAt(std::string_view units, std::size_t i, bool bigEndian) {
    // Without the unsigned casts a byte such as 0xAD could be sign-extended, and its high bits
    // would overwrite the other half of the unit. The caller makes sure that `i + 1` is inside
    // `units`.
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
        // A pair needs four bytes, so a high surrogate in the last complete unit falls through to
        // U+FFFD.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < units.size()) {
            const char16_t low = UnitAt(units, i + 2, bigEndian);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                step(4, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (low - 0xDC00));
                i += 4;
                continue;
            }
        }
        // Only two bytes are consumed for an unpaired surrogate, so the unit after it is still
        // read in its own right.
        step(2, unit >= 0xD800 && unit <= 0xDFFF ? char32_t{0xFFFD} : char32_t{unit});
        i += 2;
    }
    // The source lengths passed to `step` thus add up to the whole text, which lets WithInsertions
    // copy it without losing a byte.
    if (i < units.size())
        step(1, 0xFFFD);
}

// The bytes of `body` (at `offset` in the page) that belong to no UTF-8 character, counted as
// the text route counts them.
InvalidBytes InvalidUtf8(std::string_view body, std::size_t offset) {
    InvalidBytes invalid;
    if (IsValidUtf8(body))
        return invalid;
    for (std::size_t i = 0; i < body.size();) {
        const std::size_t at = i;
        DecodeUtf8At(body, i);
        // A character from 0x80 up takes at least two bytes in UTF-8, so a step of one byte there
        // marks a byte outside any character.
        if (i - at == 1 && static_cast<unsigned char>(body[at]) >= 0x80)
            invalid.Add(offset + at);
    }
    return invalid;
}

// The page read as UTF-8, its invalid bytes counted after a mark of `bomLength` bytes.
PageEncoding Utf8Page(std::string_view page, std::size_t bomLength, std::string name) {
    PageEncoding encoding{Encoding::Utf8, bomLength, std::move(name)};
    encoding.invalid = InvalidUtf8(page.substr(bomLength), bomLength);
    return encoding;
}

// Has to match the number of bytes ParserText writes for the same character; U+FFFD counts as 3.
std::size_t Utf8Length(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

}  // namespace

// The order of the tests is the rule: a mark outranks a declaration, and the bytes are judged only
// when neither is present.
PageEncoding EncodingOf(std::string_view page) {
    if (page.substr(0, 3) == "\xEF\xBB\xBF")
        return Utf8Page(page, 3, "UTF-8");
    if (page.substr(0, 2) == "\xFF\xFE")
        return {Encoding::Utf16Le, 2, "UTF-16LE"};
    if (page.substr(0, 2) == "\xFE\xFF")
        return {Encoding::Utf16Be, 2, "UTF-16BE"};
    const std::string declared = DeclaredEncoding(page);
    if (declared.empty())
        return IsValidUtf8(page) || LooksLikeUtf8(page, true)
                   ? Utf8Page(page, 0, "UTF-8")
                   : PageEncoding{Encoding::Windows1251, 0, "windows-1251"};
    const std::optional<Encoding> named = EncodingNamed(declared);
    // A page cannot declare UTF-16 in its own ASCII bytes; browsers read it as UTF-8.
    if (named == Encoding::Utf8 || named == Encoding::Utf16Le || named == Encoding::Utf16Be)
        return Utf8Page(page, 0, declared);
    if (named == Encoding::Windows1251)
        return {Encoding::Windows1251, 0, declared};
    // `named` may be empty here, for a name EncodingNamed does not know. ASCII bytes read the same
    // in UTF-8, and the final `true` makes SoftHyphenBytes write a reference instead of a raw
    // character.
    if (IsAscii(page))
        return {Encoding::Utf8, 0, declared, true};
    throw Error("the page is in the encoding \"" + declared +
                "\", which cannot be kept: only UTF-8, UTF-16 and Windows-1251 pages are "
                "hyphenated in place");
}

// The result is a view into `body` or `converted`, so both must outlive it. Text is appended to
// `converted`, which should therefore arrive empty.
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
            // A two-byte unit becomes at most three UTF-8 bytes, and a four-byte pair becomes
            // four.
            converted.reserve(body.size() * 3 / 2);
            WalkUtf16(body, encoding == Encoding::Utf16Be,
                      [&](std::size_t, char32_t c) { AppendUtf8(converted, c); });
            return converted;
        default:
            return body;
    }
}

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
                // The explicit length is needed because of the zero byte: read as a C string, this
                // literal would end after 0xAD, and the big-endian one would be empty.
                return std::string("\xAD\x00", 2);
            case Encoding::Utf16Be:
                return std::string("\x00\xAD", 2);
            default:
                break;
        }
    }
    // The reference is widened to one unit per letter, "&shy;" becoming ten bytes; single bytes
    // would shift every unit after them.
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
            // UTF-8 offsets are the same in the parser's text and the body, so whole stretches are
            // copied. The points must ascend, or `point - at` would wrap.
            out.append(body.substr(at, point - at)).append(insert);
            at = point;
        }
        out.append(body.substr(at));
        return out;
    }
    std::size_t utf8Offset = 0;
    std::size_t sourceOffset = 0;
    // Keeps two positions in step, one in the parser's text and one in the source. In the
    // Windows-1251 bytes CA EE F2, point 4 is met after two characters of two UTF-8 bytes each, so
    // the insertion goes before F2, at source offset 2.
    const auto step = [&](std::size_t sourceLength, char32_t c) {
        // The test is for equality, so a point inside a character would never match and would hold
        // back the points after it.
        while (next != points.end() && *next == utf8Offset) {
            out.append(insert);
            ++next;
        }
        // The source bytes are copied, not the decoded character: 0x98 advances the UTF-8 offset
        // by three but goes out as 0x98.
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

}  // namespace softhyph::html
