/*
 * Takes soft hyphens (U+00AD) out of plain text, HTML and RTF, and copies the other bytes as they
 * stand; only in RTF may a space be added. Plain text goes through a filter piece by piece, with
 * at most one undecided byte held between pieces, so Finish must follow the last piece. HTML and
 * RTF are taken whole: one walk tells text from markup, and a soft hyphen found in text is left
 * out by copying the span before it and moving the mark `copied` past it. What follows the last
 * mark is appended at the end.
 */
#include "inplace/SoftHyphenFilters.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/Ascii.h"
#include "base/Error.h"
#include "inplace/PageEncoding.h"

namespace softhyph {

// The UTF encodings get -1 too, but Filter handles them before it looks at this byte; for the
// rest, -1 means that the text passes through unchanged.
int SoftHyphenByteOf(Encoding encoding) {
    switch (encoding) {
        case Encoding::Windows1251:
        case Encoding::Iso8859_5:
            return 0xAD;
        default:
            return -1;
    }
}

TextSoftHyphenFilter::TextSoftHyphenFilter(Encoding encoding)
    : encoding_(encoding), singleByte_(SoftHyphenByteOf(encoding)) {}

// Appends to `out` what is certain so far. A soft hyphen may be split between pieces, so a last
// byte that could begin one waits in `pending_`: "a\xC2" then "\xADb" gives "a" and then "b". An
// empty piece decides nothing and leaves the held byte waiting.
void TextSoftHyphenFilter::Filter(std::string_view piece, std::string& out) {
    if (encoding_ == Encoding::Utf8) {
        if (!pending_.empty() && !piece.empty()) {
            if (static_cast<unsigned char>(piece[0]) == 0xAD) {
                piece.remove_prefix(1);
            } else {
                // The held C2 began another character (C2 A0, say), so it goes out before the rest
                // of that character.
                out += pending_;
            }
            pending_.clear();
        }
        // 0xC2 is never a continuation byte: C2 AD is U+00AD wherever it stands.
        std::size_t copied = 0;
        for (std::size_t at = piece.find('\xC2'); at != std::string_view::npos;
             at = piece.find('\xC2', at + 1)) {
            // The piece ends in C2, and only the next piece's first byte can tell whether it is
            // half of a soft hyphen.
            if (at + 1 == piece.size()) {
                out.append(piece.substr(copied, at - copied));
                pending_.assign(1, '\xC2');
                return;
            }
            if (piece[at + 1] == '\xAD') {
                out.append(piece.substr(copied, at - copied));
                copied = at + 2;
                // Now on the AD, so that the loop's next search, from at + 1, starts after the
                // pair.
                ++at;
            }
        }
        out.append(piece.substr(copied));
        return;
    }
    if (encoding_ == Encoding::Utf16Le || encoding_ == Encoding::Utf16Be) {
        // U+00AD is AD 00 in little-endian order and 00 AD in big-endian.
        const char shyFirst = encoding_ == Encoding::Utf16Le ? '\xAD' : '\0';
        const char shySecond = encoding_ == Encoding::Utf16Le ? '\0' : '\xAD';
        if (!pending_.empty() && !piece.empty()) {
            // The pair is a soft hyphen, and goes; or it is not, and stays.
            if (pending_[0] != shyFirst || piece[0] != shySecond)
                out.append(pending_).push_back(piece[0]);
            pending_.clear();
            // The held byte and this one made a whole unit, so what is left of the piece starts on
            // a unit's boundary again, as the loop below needs.
            piece.remove_prefix(1);
        }
        std::size_t copied = 0;
        std::size_t at = 0;
        // Whole units only: in the little-endian bytes 41 AD 00 04 the AD 00 in the middle belongs
        // to two characters, U+AD41 and U+0400, and must stay.
        for (; at + 1 < piece.size(); at += 2) {
            if (piece[at] == shyFirst && piece[at + 1] == shySecond) {
                out.append(piece.substr(copied, at - copied));
                copied = at + 2;
            }
        }
        // `at` is now the length of the whole units; an odd byte after them is held for the next
        // piece and not written yet.
        out.append(piece.substr(copied, at - copied));
        if (at < piece.size())
            pending_ = piece.substr(at);
        return;
    }
    if (singleByte_ < 0) {
        out.append(piece);
        return;
    }
    const char shy = static_cast<char>(singleByte_);
    std::size_t copied = 0;
    for (std::size_t at = piece.find(shy); at != std::string_view::npos;
         at = piece.find(shy, at + 1)) {
        out.append(piece.substr(copied, at - copied));
        copied = at + 1;
    }
    out.append(piece.substr(copied));
}

// The held byte never got its second half, so it is no soft hyphen and is written as it is.
// Without this call a text that ends in half a character would lose that byte.
void TextSoftHyphenFilter::Finish(std::string& out) {
    out += pending_;
    pending_.clear();
}

namespace {

// A page's code units: bytes, or UTF-16's pairs of bytes; markup is ASCII in each.
class Units {
  public:
    Units(std::string_view bytes, Encoding encoding)
        : bytes_(bytes),
          width_(encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be ? 2 : 1),
          bigEndian_(encoding == Encoding::Utf16Be) {}
    // Rounded down: an odd last byte of a UTF-16 page is no unit.
    std::size_t Size() const { return bytes_.size() / width_; }
    std::size_t Width() const { return width_; }
    char32_t operator[](std::size_t i) const {
        // Past the end comes a value that equals no character, so callers may look ahead (units[i
        // + 1], At near the end) without checking the size.
        if (i >= Size())
            return 0xFFFFFFFF;
        if (width_ == 1)
            return static_cast<unsigned char>(bytes_[i]);
        const auto a = static_cast<unsigned char>(bytes_[2 * i]);
        const auto b = static_cast<unsigned char>(bytes_[2 * i + 1]);
        return bigEndian_ ? (a << 8 | b) : (b << 8 | a);
    }
    // Whether the units from `i` are `ascii`, letters in any case where `foldCase`.
    bool At(std::size_t i, std::string_view ascii, bool foldCase = false) const {
        for (std::size_t k = 0; k < ascii.size(); ++k) {
            char32_t c = (*this)[i + k];
            // Only the page's letter is made small, so with `foldCase` the `ascii` given must be
            // in small letters already.
            if (foldCase && c >= 'A' && c <= 'Z')
                c += 'a' - 'A';
            if (c != static_cast<unsigned char>(ascii[k]))
                return false;
        }
        return true;
    }
    // The first `ascii` from `i` on, or Size().
    std::size_t Find(std::size_t i, std::string_view ascii, bool foldCase = false) const {
        for (; i < Size(); ++i)
            if (At(i, ascii, foldCase))
                return i;
        return Size();
    }

  private:
    std::string_view bytes_;
    std::size_t width_;
    bool bigEndian_;
};

bool IsAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsHtmlSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The length in units of a soft hyphen's reference at `i` ("&shy;", "&#173;", "&#x00AD;"), or 0.
std::size_t ReferenceAt(const Units& units, std::size_t i) {
    if (units.At(i, "&shy;"))
        return 5;
    if (!units.At(i, "&#"))
        return 0;
    std::size_t k = i + 2;
    const bool hex = units[k] == 'x' || units[k] == 'X';
    if (hex)
        ++k;
    std::uint32_t value = 0;
    const std::size_t digits = k;
    for (;; ++k) {
        const char32_t c = units[k];
        int digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<int>(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = static_cast<int>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = static_cast<int>(c - 'A' + 10);
        else
            break;
        // Digits stop counting once the value is past Unicode's range, so a long number can't wrap
        // round to 0xAD. The largest step, 0x10FFFF * 16 + 15, still fits in 32 bits.
        if (value < 0x110000)
            value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    }
    // At least one digit and the closing ";" are required. For "&#173;" k stops at i + 5, the ";",
    // and the length is 6.
    if (k == digits || units[k] != ';' || value != 0xAD)
        return 0;
    return k + 1 - i;
}

// The end of the tag that starts at `i` (after its ">"), quoted attribute values skipped.
std::size_t TagEnd(const Units& units, std::size_t i) {
    char32_t quote = 0;
    bool afterEquals = false;
    for (std::size_t k = i + 1; k < units.Size(); ++k) {
        const char32_t c = units[k];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '>')
            return k + 1;
        // A quote opens a value only after "=", with or without spaces between. In <p title=it's>
        // the apostrophe comes after other characters, so it doesn't hide the ">".
        if ((c == '"' || c == '\'') && afterEquals) {
            quote = c;
            afterEquals = false;
        } else if (c == '=') {
            afterEquals = true;
        } else if (!IsHtmlSpace(c)) {
            afterEquals = false;
        }
    }
    // A tag that is never closed takes the rest of the page, which is then copied unchanged.
    return units.Size();
}

// The name of the start tag at `i` ("<script …"), in small letters.
std::string StartTagName(const Units& units, std::size_t i) {
    std::string name;
    for (std::size_t k = i + 1; k < units.Size(); ++k) {
        const char32_t c = units[k];
        if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9'))
            break;
        name += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    return name;
}

}  // namespace

// Drops soft hyphens, raw or as references, from the page's text. Those inside tags (attribute
// values too), comments, CDATA sections, scripts and styles stay, because the walk jumps over
// these whole.
std::string RemoveSoftHyphensFromHtml(std::string_view page) {
    Encoding encoding = Encoding::Utf8;
    std::size_t bom = 0;
    bool rawSoftHyphen = true;
    try {
        const html::PageEncoding found = html::EncodingOf(page);
        encoding = found.encoding;
        bom = found.bomLength;
        rawSoftHyphen = !found.asciiUnderAnother;
    } catch (const Error&) {
        // An encoding not kept (KOI8-R…): its bytes are not known to hold U+00AD anywhere, but
        // the references are ASCII in it.
        rawSoftHyphen = false;
    }
    // Units are counted from after the byte order mark: unit i stands at byte bom + i * width of
    // the page.
    const Units units(page.substr(bom), encoding);
    const std::size_t width = units.Width();
    std::string out;
    out.reserve(page.size());
    out.append(page.substr(0, bom));
    std::size_t copied = 0;  // in units
    // Calls must come in the page's order, since `from` may not lie before `copied`.
    const auto drop = [&](std::size_t from, std::size_t length) {
        out.append(page.substr(bom + copied * width, (from - copied) * width));
        copied = from + length;
    };
    const std::size_t n = units.Size();
    for (std::size_t i = 0; i < n;) {
        const char32_t c = units[i];
        if (c == '<') {
            const char32_t next = units[i + 1];
            // Comments and CDATA are tested before the general "<!" case, which would end them at
            // the first ">" inside.
            if (units.At(i, "<!--")) {
                const std::size_t end = units.Find(i + 4, "-->");
                i = end == n ? n : end + 3;
            } else if (units.At(i, "<![CDATA[")) {
                const std::size_t end = units.Find(i + 9, "]]>");
                i = end == n ? n : end + 3;
            } else if (next == '!' || next == '?') {
                const std::size_t end = units.Find(i + 2, ">");
                i = end == n ? n : end + 1;
            } else if (next == '/' && IsAsciiLetter(units[i + 2])) {
                i = TagEnd(units, i);
            } else if (IsAsciiLetter(next)) {
                const std::string name = StartTagName(units, i);
                const std::size_t end = TagEnd(units, i);
                const bool selfClosing = end >= 2 && end <= n && units[end - 2] == '/';
                i = end;
                // In raw text "<" opens no tag and "&shy;" is no reference, so neither may be read
                // as such until the end tag.
                if ((name == "script" || name == "style") && !selfClosing) {
                    // Raw text up to its end tag, which is a tag like any.
                    std::string closing = "</";
                    closing += name;
                    for (i = units.Find(i, closing, true); i < n;
                         i = units.Find(i + 1, closing, true)) {
                        // "</scripts>" doesn't end a script: the name must end here too. The loop
                        // stops on the "<" of the end tag, and the outer loop then passes it as a
                        // tag.
                        const char32_t after = units[i + closing.size()];
                        if (IsHtmlSpace(after) || after == '/' || after == '>' ||
                            i + closing.size() == n)
                            break;
                    }
                }
            } else {
                // A "<" that opens nothing, as in "a < b", is text.
                ++i;
            }
            continue;
        }
        if (c == '&') {
            if (const std::size_t length = ReferenceAt(units, i)) {
                drop(i, length);
                i += length;
                continue;
            }
        } else if (rawSoftHyphen) {
            if (width == 2 && c == 0xAD) {
                drop(i, 1);
            } else if (width == 1 && encoding == Encoding::Utf8 && c == 0xC2 &&
                       units[i + 1] == 0xAD) {
                // In UTF-8 the soft hyphen is two units, so this case moves on by itself; the
                // single-unit cases leave the step to the ++i below.
                drop(i, 2);
                i += 2;
                continue;
            } else if (width == 1 && encoding == Encoding::Windows1251 && c == 0xAD) {
                drop(i, 1);
            }
        }
        ++i;
    }
    // Copied by bytes up to the page's end, so half a UTF-16 unit there is kept.
    out.append(page.substr(bom + copied * width));
    return out;
}

namespace {

bool IsRtfLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The destinations that hold no text of the document.
bool HoldsNoText(std::string_view word) {
    static constexpr std::array<std::string_view, 15> kNoText = {
        "fonttbl", "colortbl",     "stylesheet", "listtable", "listoverridetable",
        "pict",    "object",       "themedata",  "datastore", "colorschememapping",
        "rsidtbl", "latentstyles", "xmlnstbl",   "generator", "revtbl",
    };
    for (const std::string_view name : kNoText)
        if (word == name)
            return true;
    return false;
}

// `name` points into the RTF text, without the backslash, and is valid only as long as that text.
struct ControlWord {
    std::string_view name;
    std::optional<long> parameter;
    std::size_t end;  // after its delimiting space, if it has one
    bool delimitedBySpace;
};

// The control word whose backslash is at `i` (a letter follows it).
ControlWord ControlWordAt(std::string_view rtf, std::size_t i) {
    std::size_t k = i + 1;
    while (k < rtf.size() && IsRtfLetter(rtf[k]))
        ++k;
    ControlWord word{rtf.substr(i + 1, k - i - 1), std::nullopt, k, false};
    std::size_t digits = k;
    if (digits < rtf.size() && rtf[digits] == '-')
        ++digits;
    std::size_t end = digits;
    long value = 0;
    while (end < rtf.size() && IsDigit(rtf[end])) {
        if (value < 1000000000)
            value = value * 10 + (rtf[end] - '0');
        ++end;
    }
    // A hyphen is a sign only with a digit after it. In "\b-" there is no parameter, and the word
    // ends before the hyphen.
    if (end > digits) {
        word.parameter = rtf[k] == '-' ? -value : value;
        k = end;
    }
    if (k < rtf.size() && rtf[k] == ' ') {
        ++k;
        word.delimitedBySpace = true;
    }
    word.end = k;
    return word;
}

// Where the `count` fallback characters of a \uN that end at `i` end.
std::size_t FallbackEnd(std::string_view rtf, std::size_t i, long count) {
    while (count > 0 && i < rtf.size()) {
        const char c = rtf[i];
        // A brace ends the fallback early, however many characters are due, so that the caller
        // still sees it and its groups stay matched.
        if (c == '{' || c == '}')
            break;
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        // An escaped byte such as \'3f, a control word or a control symbol counts as one
        // character, whatever its length; line breaks above count as none.
        if (c == '\\' && i + 1 < rtf.size()) {
            if (rtf[i + 1] == '\'')
                i = std::min(rtf.size(), i + 4);
            else if (IsRtfLetter(rtf[i + 1]))
                i = ControlWordAt(rtf, i).end;
            else
                i += 2;
        } else {
            ++i;
        }
        --count;
    }
    return i;
}

}  // namespace

std::string RemoveSoftHyphensFromRtf(std::string_view rtf) {
    struct Group {
        bool text = true;
        long unicodeSkip = 1;
    };
    std::vector<Group> groups;
    Group group;
    bool ansiSoftHyphen = true;  // 0xAD is U+00AD in the document's code page
    std::string out;
    out.reserve(rtf.size());
    std::size_t copied = 0;
    // Where a control word that a letter, a digit, a hyphen or a space would extend ends.
    std::size_t openWordEnd = std::string_view::npos;
    const auto drop = [&](std::size_t from, std::size_t to) {
        out.append(rtf.substr(copied, from - copied));
        copied = to;
        // The hyphen didn't directly follow an open control word, so nothing can run together.
        if (openWordEnd != from)
            return;
        // A space needs the extra one too: in "\b\- x" the text's own space would otherwise be
        // taken as the delimiter of \b and vanish. At the end of the text nothing follows, so none
        // is added.
        const char after = to < rtf.size() ? rtf[to] : '\\';
        if (IsRtfLetter(after) || IsDigit(after) || after == '-' || after == ' ')
            out += ' ';  // "\b\-x" -> "\b x": the word stays apart from what follows
        else
            openWordEnd = to;  // another soft hyphen may follow
    };
    for (std::size_t i = 0; i < rtf.size();) {
        const char c = rtf[i];
        if (c == '{') {
            groups.push_back(group);
            ++i;
            // \* marks a destination that a reader may skip; its contents are kept as they are.
            if (rtf.substr(i).starts_with("\\*"))
                group.text = false;
            continue;
        }
        if (c == '}') {
            if (!groups.empty()) {
                // An unmatched closing brace has no state to bring back and leaves the current
                // one.
                group = groups.back();
                groups.pop_back();
            }
            ++i;
            continue;
        }
        if (c != '\\' || i + 1 >= rtf.size()) {
            ++i;
            continue;
        }
        const char next = rtf[i + 1];
        if (IsRtfLetter(next)) {
            const ControlWord word = ControlWordAt(rtf, i);
            std::size_t end = word.end;
            if (HoldsNoText(word.name)) {
                group.text = false;
            } else if (word.name == "bin" && word.parameter && *word.parameter > 0) {
                // The parameter is a count of raw bytes, which may hold braces and backslashes and
                // so must not be read as RTF.
                end = std::min(rtf.size(), end + static_cast<std::size_t>(*word.parameter));
            } else if (word.name == "uc" && word.parameter) {
                group.unicodeSkip = std::max(0L, *word.parameter);
            } else if (word.name == "ansicpg" && word.parameter) {
                // The Windows code pages 1250 to 1258 all have the soft hyphen at 0xAD; in others
                // \'ad may be another character and stays.
                ansiSoftHyphen = *word.parameter >= 1250 && *word.parameter <= 1258;
            } else if (word.name == "u" && word.parameter) {
                end = FallbackEnd(rtf, end, group.unicodeSkip);
                if (*word.parameter == 0xAD && group.text) {
                    drop(i, end);
                    i = end;
                    continue;
                }
            }
            // A space, binary data or a fallback already parts the word from what follows. Only a
            // word that ends bare can grow when a soft hyphen after it goes.
            openWordEnd = word.delimitedBySpace || end != word.end ? std::string_view::npos : end;
            i = end;
            continue;
        }
        if (next == '-' && group.text) {
            drop(i, i + 2);
            i += 2;
            continue;
        }
        if (next == '\'' && i + 3 < rtf.size() && group.text && ansiSoftHyphen &&
            AsciiHexValue(rtf[i + 2]) == 0xA && AsciiHexValue(rtf[i + 3]) == 0xD) {
            drop(i, i + 4);
            i += 4;
            continue;
        }
        // Other control symbols are passed whole, so that the second character of \\, \{ or \} is
        // not taken for the start of a control word or a group's brace.
        i += next == '\'' ? std::min<std::size_t>(4, rtf.size() - i) : 2;
    }
    out.append(rtf.substr(copied));
    return out;
}

}  // namespace softhyph
