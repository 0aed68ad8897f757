/*
 * Scans an XML part once, left to right, and copies it to a new string in runs, leaving out the
 * soft hyphens. Markup is stepped over whole, so references and raw soft hyphens are looked for in
 * character data alone. In Word parts an empty softHyphen element is dropped too, and the scanner
 * remembers the last start tag and the last copied end tag to decide whether the text on either
 * side can become one element again. UTF-16 parts make a round trip through UTF-8 around the same
 * scan, and the document-level function hands the per-part function to the archive rewriter as its
 * callback.
 */
#include "inplace/SoftHyphenRemoval.h"

#include <cstdint>
#include <optional>

#include "inplace/XmlUtf16.h"

namespace softhyph {

namespace {

// A colon counts as a name character, so a name read with this keeps its prefix: "w:t" is one
// name.
bool IsNameChar(char c) {
    return !(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '/' || c == '>' || c == '=');
}

// The length of a soft hyphen's character reference at `i` ("&#173;", "&#x00ad;"), or 0.
std::size_t ReferenceAt(std::string_view xml, std::size_t i) {
    if (!xml.substr(i).starts_with("&#"))
        return 0;
    std::size_t k = i + 2;
    const bool hex = k < xml.size() && xml[k] == 'x';
    if (hex)
        ++k;
    const std::size_t digits = k;
    std::uint32_t value = 0;
    for (; k < xml.size(); ++k) {
        const char c = xml[k];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        // Once the value reaches 0x110000 it stops growing while the digits are still consumed, so
        // a long number cannot wrap round to 0xAD: "&#4294967469;" (2^32 + 173) stays at 4294967
        // and is no match.
        if (value < 0x110000)
            value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    }
    // At least one digit and the closing ";" are required; a reference cut off by the end of the
    // input counts as none.
    if (k == digits || k >= xml.size() || xml[k] != ';' || value != 0xAD)
        return 0;
    return k + 1 - i;
}

// The end of the tag at `i`, after its ">".
std::size_t TagEnd(std::string_view xml, std::size_t i) {
    // Quotes are tracked because a ">" inside an attribute value does not end the tag; a tag that
    // never closes runs to the end of the input.
    char quote = 0;
    for (std::size_t k = i + 1; k < xml.size(); ++k) {
        const char c = xml[k];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return k + 1;
        }
    }
    return xml.size();
}

// Whether the tag is an empty softHyphen element: "<w:softHyphen/>", "<softHyphen />".
bool IsSoftHyphenElement(std::string_view tag) {
    std::size_t k = 1;
    while (k < tag.size() && IsNameChar(tag[k]))
        ++k;
    std::string_view name = tag.substr(1, k - 1);
    if (const std::size_t colon = name.find(':'); colon != std::string_view::npos)
        name.remove_prefix(colon + 1);
    if (name != "softHyphen")
        return false;
    while (k < tag.size() && (tag[k] == ' ' || tag[k] == '\t' || tag[k] == '\n' || tag[k] == '\r'))
        ++k;
    // An element with attributes, or one written as a start and end tag pair, fails here and is
    // kept.
    return tag.substr(k) == "/>";
}

std::string_view NameOf(std::string_view tag, std::size_t from) {
    std::size_t k = from;
    while (k < tag.size() && IsNameChar(tag[k]))
        ++k;
    return tag.substr(from, k - from);
}

std::string RemoveSoftHyphensFromUtf8Part(std::string_view xml, XmlDialect dialect) {
    std::string out;
    out.reserve(xml.size());
    std::size_t copied = 0;
    // Bytes from `copied` on are not yet in `out`. Moving `copied` forward without calling this
    // drops what it passes over, which is how each removal works.
    const auto copyTo = [&](std::size_t to) {
        out.append(xml.substr(copied, to - copied));
        copied = to;
    };
    // The last start tag, and the end tag copied last with where it stands in `out`, for the
    // pieces of a text element joined again.
    std::string_view lastStart;
    // These views point into `xml`, not `out`, so growing or shrinking `out` leaves them valid.
    std::string_view lastStartName;
    std::size_t endTagAt = std::string::npos;
    std::string_view endTagName;
    for (std::size_t i = 0; i < xml.size();) {
        const char c = xml[i];
        if (c == '<') {
            std::size_t end;
            if (xml.substr(i).starts_with("<!--")) {
                const std::size_t close = xml.find("-->", i + 4);
                end = close == std::string_view::npos ? xml.size() : close + 3;
            } else if (xml.substr(i).starts_with("<![CDATA[")) {
                const std::size_t close = xml.find("]]>", i + 9);
                end = close == std::string_view::npos ? xml.size() : close + 3;
            } else if (xml.substr(i).starts_with("<?")) {
                const std::size_t close = xml.find("?>", i + 2);
                end = close == std::string_view::npos ? xml.size() : close + 2;
            } else {
                end = TagEnd(xml, i);
            }
            const std::string_view tag = xml.substr(i, end - i);
            if (dialect == XmlDialect::Wordprocessing && IsSoftHyphenElement(tag)) {
                copyTo(i);
                copied = end;
                // Joining needs the end tag to be the very tail of `out` ("</w:t>" is 3 + 3
                // bytes), which also rules out a comment copied after it. It must close the last
                // opened element, and the next start tag must match that one byte for byte,
                // attributes included, or the second piece's formatting would be lost.
                if (endTagAt != std::string::npos &&
                    out.size() == endTagAt + endTagName.size() + 3 && endTagName == lastStartName &&
                    !lastStart.empty() && xml.substr(end).starts_with(lastStart)) {
                    // The two pieces of one text element: joined again.
                    out.resize(endTagAt);
                    // The repeated start tag is skipped, not recorded; `lastStart` has the same
                    // bytes, so a third piece can be joined in the same way.
                    copied = end + lastStart.size();
                    end = copied;
                }
                endTagAt = std::string::npos;
                i = end;
                continue;
            }
            if (tag.starts_with("</")) {
                // Flushed at once, so that the end tag's offset in `out` is known and a later join
                // can cut it off.
                copyTo(end);
                endTagAt = out.size() - tag.size();
                endTagName = NameOf(tag, 2);
                // Only "</name>" itself is taken back.
                if (tag.size() != endTagName.size() + 3)
                    endTagAt = std::string::npos;
            } else if (tag.size() > 1 && tag[1] != '!' && tag[1] != '?') {
                // A self-closing tag opens nothing that an end tag could close, so it is not
                // remembered, though it still prevents a join across it.
                if (!tag.ends_with("/>")) {
                    lastStart = tag;
                    lastStartName = NameOf(tag, 1);
                }
                endTagAt = std::string::npos;
            }
            i = end;
            continue;
        }
        if (c == '&') {
            if (const std::size_t length = ReferenceAt(xml, i)) {
                copyTo(i);
                copied = i + length;
                i += length;
                continue;
            }
        } else if (c == '\xC2' && i + 1 < xml.size() && xml[i + 1] == '\xAD') {
            copyTo(i);
            copied = i + 2;
            i += 2;
            continue;
        }
        // Any kept character after the end tag, even white space, prevents the join, since cutting
        // back to the tag would lose it.
        endTagAt = std::string::npos;
        ++i;
    }
    copyTo(xml.size());
    return out;
}

}  // namespace

std::string RemoveSoftHyphensFromXmlPart(std::string_view xml, XmlDialect dialect) {
    // The scan compares single bytes, so UTF-16 is converted first; the detected byte order serves
    // both directions.
    if (const std::optional<xml::Utf16Order> order = xml::Utf16OrderOf(xml))
        return xml::ToUtf16(RemoveSoftHyphensFromUtf8Part(xml::ToUtf8(xml, *order), dialect),
                            *order);
    return RemoveSoftHyphensFromUtf8Part(xml, dialect);
}

OfficeKind RemoveSoftHyphensFromOfficeDocument(const std::string& input, const std::string& output,
                                               const OfficeLimits& limits,
                                               const OfficeNames& shown) {
    return RewriteOfficeDocument(input, output, RemoveSoftHyphensFromXmlPart,
                                 "read for its soft hyphens", limits, shown);
}

}  // namespace softhyph
