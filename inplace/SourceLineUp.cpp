#include "inplace/SourceLineUp.h"

#include <cctype>
#include <cstddef>
#include <set>
#include <utility>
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

bool IsTagSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The length of the tag that opens `s` ("<b>", "</font x='>'>"), through its '>', read as the
// tokenizer reads it: a quote opens a value only after an attribute's '=' ("</st='x>" is the
// tag named "st='x"); 0 when it does not end.
std::size_t TagLength(std::string_view s) {
    enum {
        Name,
        BeforeAttribute,
        Attribute,
        AfterAttribute,
        BeforeValue,
        Quoted,
        Unquoted
    } state = Name;
    char quote = 0;
    for (std::size_t i = s[1] == '/' ? 2 : 1; i < s.size(); ++i) {
        const char c = s[i];
        if (state == Quoted) {
            if (c == quote)
                state = BeforeAttribute;  // a '>' or the next attribute may follow at once
            continue;
        }
        if (c == '>')
            return i + 1;
        switch (state) {
            case Name:
            case Unquoted:
                if (IsTagSpace(c) || (c == '/' && state == Name))
                    state = BeforeAttribute;
                break;
            case BeforeAttribute:
                if (!IsTagSpace(c) && c != '/')
                    state = Attribute;
                break;
            case Attribute:
                if (c == '=')
                    state = BeforeValue;
                else if (IsTagSpace(c))
                    state = AfterAttribute;
                else if (c == '/')
                    state = BeforeAttribute;
                break;
            case AfterAttribute:
                if (c == '=')
                    state = BeforeValue;
                else if (c == '/')
                    state = BeforeAttribute;
                else if (!IsTagSpace(c))
                    state = Attribute;
                break;
            case BeforeValue:
                if (c == '"' || c == '\'')
                    quote = c, state = Quoted;
                else if (!IsTagSpace(c))
                    state = Unquoted;
                break;
            case Quoted:
                break;
        }
    }
    return 0;
}

// The length of the markup that opens `s`, through its '>'; 0 when it does not end.
std::size_t MarkupLength(std::string_view s) {
    if (!StartsMarkup(s))
        return 0;
    if (IsAsciiLetter(s[1]) || (s[1] == '/' && IsAsciiLetter(s[2])))
        return TagLength(s);
    if (s.starts_with("<!--")) {
        const std::size_t end = s.find("-->", 4);
        return end == std::string_view::npos ? 0 : end + 3;
    }
    const std::size_t end = s.find('>', 1);
    return end == std::string_view::npos ? 0 : end + 1;
}

// The characters the parser reads as U+FFFD: the controls other than white space (and NUL, which
// LineUp takes apart), and the noncharacters.
bool ParserReplaces(char32_t c) {
    return (c >= 0x01 && c <= 0x08) || c == 0x0B || (c >= 0x0E && c <= 0x1F) ||
           (c >= 0x7F && c <= 0x9F) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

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

// One step of the line-up at raw[r], other than a reference: markup the parser ignored, a NUL
// it dropped, or one character, which `c` then takes (the parser's). Moves `r` and `p` past
// what it matched.
enum class Step { Skipped, Character, Reference, Mismatch };

Step StepAt(std::string_view raw, std::size_t& r, std::string_view parsed, std::size_t& p,
            char32_t& c) {
    if (raw[r] == '<' && (p >= parsed.size() || parsed[p] != '<' || StartsMarkup(raw.substr(r)))) {
        // The parser ignored a tag here (a stray end tag, say: "ab</font>c", or one that ends
        // the node's source, "ab</font>") and joined the text on either side into one node.
        if (!StartsMarkup(raw.substr(r)))
            return Step::Mismatch;
        // Markup that does not end runs to the end of the page ("ab<!DOCTYPE x", the page's
        // last bytes), where the parser drops it.
        const std::size_t length = MarkupLength(raw.substr(r));
        r = length == 0 ? raw.size() : r + length;
        return Step::Skipped;
    }
    if (raw[r] == '\0') {
        // The parser drops a NUL from running text (it keeps one only in the text of elements
        // left alone).
        ++r;
        return Step::Skipped;
    }
    if (p >= parsed.size())
        return Step::Mismatch;
    if (raw[r] == '&')
        return Step::Reference;
    if (raw[r] == '\r') {
        r += r + 1 < raw.size() && raw[r + 1] == '\n' ? 2 : 1;
        if (parsed[p] != '\n')
            return Step::Mismatch;
        ++p;
        c = '\n';
        return Step::Character;
    }
    const std::size_t rawStart = r, parsedStart = p;
    const char32_t source = DecodeUtf8At(raw, r);
    const char32_t d = DecodeUtf8At(parsed, p);
    if (source == kReplacementCharacter && r - rawStart == 1)
        r = rawStart + MalformedLength(raw.substr(rawStart));
    else if (source == kReplacementCharacter && r - rawStart != p - parsedStart)
        return Step::Mismatch;
    c = ParserReplaces(source) ? kReplacementCharacter : source;
    if (c != d || (c == kReplacementCharacter && p - parsedStart != 3))
        return Step::Mismatch;
    return Step::Character;
}

// Whether the source from raw[r] lines up with the parsed text from parsed[p] up to the next
// reference, or for 64 steps: how a reading of the reference before it is told right.
bool LinesUpAhead(std::string_view raw, std::size_t r, std::string_view parsed, std::size_t p) {
    char32_t c = 0;
    for (int steps = 0; steps < 64; ++steps) {
        if (r == raw.size())
            return p == parsed.size();
        switch (StepAt(raw, r, parsed, p, c)) {
            case Step::Mismatch:
                return false;
            case Step::Reference:
                return true;
            default:
                break;
        }
    }
    return true;
}

}  // namespace

bool LineUp(std::string_view raw, std::size_t rawOffset, std::string_view parsed, Flow& out) {
    const std::size_t before = out.bytes.size();
    const auto add = [&](char32_t c, std::uint32_t end) {
        out.Add(static_cast<char>(UnicodeToCp1251(c)), end, c);
    };
    // A reference may be read in several ways ("&notit;" as "¬it;" or as "∉" would be), and
    // which is right may show only after the next reference: each is a choice that a mismatch
    // further on takes back, and a choice whose readings all failed is not tried again. The
    // work is held to some steps a byte; a node that needs more is not lined up.
    struct Choice {
        std::size_t r, p, flowSize;
        std::vector<Candidate> readings;
        std::size_t next = 0;
    };
    std::vector<Choice> choices;
    std::set<std::pair<std::size_t, std::size_t>> exhausted;
    std::size_t budget = 64 * raw.size() + 1024;
    std::size_t r = 0, p = 0;
    // Takes the next reading of the last choice that has one left; false when none has.
    const auto resume = [&] {
        while (!choices.empty() && budget > 0) {
            Choice& choice = choices.back();
            out.CutTo(choice.flowSize);
            const std::string_view rest = raw.substr(choice.r);
            while (choice.next < choice.readings.size() && budget > 0) {
                --budget;
                const Candidate reading = choice.readings[choice.next++];
                std::size_t q = choice.p;
                std::vector<char32_t> chars;
                if (reading.produced == 0) {
                    if (parsed[q] != '&')
                        continue;
                    chars.push_back('&');
                    ++q;
                } else {
                    for (int k = 0; k < reading.produced && q < parsed.size(); ++k)
                        chars.push_back(DecodeUtf8At(parsed, q));
                    // Text that stands for itself ("&a" for "&a") is a literal '&' and what
                    // follows.
                    if (static_cast<int>(chars.size()) < reading.produced ||
                        parsed.substr(choice.p, q - choice.p) == rest.substr(0, reading.rawLength))
                        continue;
                }
                if (!LinesUpAhead(raw, choice.r + reading.rawLength, parsed, q))
                    continue;
                const auto end =
                    static_cast<std::uint32_t>(rawOffset + choice.r + reading.rawLength);
                for (std::size_t k = 0; k < chars.size(); ++k)
                    add(chars[k], k + 1 == chars.size() ? end : kNoPosition);
                r = choice.r + reading.rawLength;
                p = q;
                return true;
            }
            exhausted.emplace(choice.r, choice.p);
            choices.pop_back();
        }
        return false;
    };
    while (r < raw.size() || p < parsed.size()) {
        Step step = Step::Mismatch;
        char32_t c = 0;
        if (r < raw.size() && budget > 0) {
            --budget;
            step = StepAt(raw, r, parsed, p, c);
        }
        if (step == Step::Character) {
            add(c, static_cast<std::uint32_t>(rawOffset + r));
        } else if (step == Step::Reference || step == Step::Mismatch) {
            // A reference is a new choice, unless its readings already failed from here; a
            // mismatch takes the last choice back.
            if (step == Step::Reference && !exhausted.contains({r, p}))
                choices.push_back({r, p, out.bytes.size(), ReadingsOfAmpersand(raw.substr(r))});
            if (!resume()) {
                out.CutTo(before);
                return false;
            }
        }
    }
    return true;
}

void AddUnplaced(std::string_view parsed, Flow& out) {
    for (std::size_t p = 0; p < parsed.size();) {
        const char32_t c = DecodeUtf8At(parsed, p);
        out.Add(static_cast<char>(UnicodeToCp1251(c)), kNoPosition, c);
    }
}

}  // namespace softhyph::html
