#include "inplace/SourceLineUp.h"

#include <cctype>
#include <cstddef>
#include <vector>

#include "base/Ascii.h"
#include "base/TextCodec.h"

namespace softhyph::html {

namespace {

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

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// The length of the malformed UTF-8 that opens `s`, as the parser makes one U+FFFD of it: the
// longest start of a well-formed sequence ("\xF0\x9F\x98" cut short), else one byte
// ("\xFF", "\xC0", "\xE0\x80": a lead byte that no continuation byte could make whole).
std::size_t MalformedLength(std::string_view s) {
    const auto lead = static_cast<unsigned char>(s[0]);
    const std::size_t length = Utf8SequenceLength(lead);
    if (length == 1 || lead < 0xC2 || lead > 0xF4)
        return 1;
    // The range of the second byte that the lead allows; the others are 0x80..0xBF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead == 0xE0)
        low = 0xA0;
    else if (lead == 0xED)
        high = 0x9F;
    else if (lead == 0xF0)
        low = 0x90;
    else if (lead == 0xF4)
        high = 0x8F;
    std::size_t k = 1;
    while (k < length && k < s.size()) {
        const auto next = static_cast<unsigned char>(s[k]);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
            break;
        ++k;
    }
    return k;
}

}  // namespace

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
        if (raw[r] == '<' &&
            (p >= parsed.size() || parsed[p] != '<' || StartsMarkup(raw.substr(r)))) {
            // The parser ignored a tag here (a stray end tag, say: "ab</font>c", or one that ends
            // the node's source, "ab</font>") and joined the text on either side into one node.
            const std::size_t length = MarkupLength(raw.substr(r));
            if (length == 0)
                return fail();
            r += length;
            continue;
        }
        if (raw[r] == '\0' && !parsed.substr(p).starts_with(kReplacementUtf8)) {
            // A NUL in running text is dropped by the parser.
            ++r;
            continue;
        }
        if (p >= parsed.size())
            return fail();
        if (raw[r] == '\0') {
            // ... or, where it is kept, made U+FFFD.
            ++r;
            p += kReplacementUtf8.size();
            add(kReplacementCharacter, static_cast<std::uint32_t>(rawOffset + r));
            continue;
        }
        if (raw[r] == '\r') {
            r += r + 1 < raw.size() && raw[r + 1] == '\n' ? 2 : 1;
            if (parsed[p] != '\n')
                return fail();
            ++p;
            add('\n', static_cast<std::uint32_t>(rawOffset + r));
            continue;
        }
        if (raw[r] != '&') {
            const std::size_t rawStart = r, parsedStart = p;
            const char32_t c = DecodeUtf8At(raw, r);
            const char32_t d = DecodeUtf8At(parsed, p);
            if (c == kReplacementCharacter && r - rawStart == 1)
                r = rawStart + MalformedLength(raw.substr(rawStart));
            else if (c == kReplacementCharacter && r - rawStart != p - parsedStart)
                return fail();
            if (c != d || (c == kReplacementCharacter && p - parsedStart != 3))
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
                   rest[literal + length] != '\r' && rest[literal + length] != '<' &&
                   rest[literal + length] != '\0')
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

void AddUnplaced(std::string_view parsed, Flow& out) {
    for (std::size_t p = 0; p < parsed.size();) {
        const char32_t c = DecodeUtf8At(parsed, p);
        out.Add(static_cast<char>(UnicodeToCp1251(c)), kNoPosition, c);
    }
}

}  // namespace softhyph::html
