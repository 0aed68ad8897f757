/*
 * Decides what a document is, from its name's extension or from its first bytes, and passes it to
 * the matching reader or writer. The tests on names rest on ExtensionOf; the tests on bytes look
 * only at how the input opens and answer false when the part they need is cut off. ReadDocument
 * chooses between RTF and plain text. Output goes either whole through WriteDocument or in pieces
 * through a DocumentWriter, called as Begin, Add for each run of lines, then End.
 */
#include "formats/DocumentFormats.h"

#include "base/Ascii.h"
#include "formats/HtmlWriter.h"
#include "formats/RtfReader.h"
#include "formats/RtfWriter.h"
#include "formats/TextFile.h"

namespace softhyph {

namespace {

constexpr std::string_view kCompoundFileMagic = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// "BZh" begins many a text; bzip2 follows it with the block size, 1 to 9, and the magic of a
// block or of the end of the stream.
bool IsBzip2(std::string_view s) {
    // The size is tested first, so s[3] and the six bytes after it exist: 3 + 1 + 6 = 10. "BZhang"
    // followed by more text fails at s[3], which is no digit.
    return s.size() >= 10 && s.starts_with("BZh") && s[3] >= '1' && s[3] <= '9' &&
           (s.substr(4, 6) == "\x31\x41\x59\x26\x53\x59" ||
            s.substr(4, 6) == "\x17\x72\x45\x38\x50\x90");
}

// Whether the name's extension, lowered, is `lower` (".docx").
bool HasExtension(std::string_view name, std::string_view lower) {
    // Equal length and a matching start make this equality without regard to case. The length
    // keeps ".docx" from passing for ".doc", so the order of the tests in OfficeFormatOf does not
    // matter.
    const std::string_view extension = ExtensionOf(name);
    return extension.size() == lower.size() && AsciiStartsWithNoCase(extension, lower);
}

}  // namespace

// Gives the extension with its dot, as a view into `name`, which must outlive it. Searching for
// the slash as well keeps a directory's dot out: "v1.2/readme" stops at the slash and gives
// nothing, while "a.tar.gz" gives ".gz".
std::string_view ExtensionOf(std::string_view name) {
    const std::size_t last = name.find_last_of("./");
    if (last == std::string_view::npos || name[last] != '.')
        return {};
    return name.substr(last);
}

std::optional<OfficeFormat> OfficeFormatOf(std::string_view name) {
    if (HasExtension(name, ".docx"))
        return OfficeFormat::Docx;
    if (HasExtension(name, ".odt"))
        return OfficeFormat::Odt;
    if (HasExtension(name, ".doc"))
        return OfficeFormat::Doc;
    return std::nullopt;
}

// Without the dot, unlike what ExtensionOf gives.
std::string_view ExtensionFor(OfficeFormat format) {
    switch (format) {
        case OfficeFormat::Docx:
            return "docx";
        case OfficeFormat::Odt:
            return "odt";
        case OfficeFormat::Doc:
            return "doc";
    }
    return {};
}

bool IsHtmlName(std::string_view name) {
    return HasExtension(name, ".html") || HasExtension(name, ".htm") ||
           HasExtension(name, ".xhtml");
}

bool IsEpubName(std::string_view name) {
    return HasExtension(name, ".epub");
}

// Skips a byte order mark, white space, one XML declaration and any comments, then wants one of
// four opening tags in any case. A declaration or comment that does not end within `bytes` gives
// false, so a sample cut inside a long comment is not recognised.
bool LooksLikeHtml(std::string_view bytes) {
    std::string_view s = bytes;
    if (s.substr(0, 3) == "\xEF\xBB\xBF")
        s.remove_prefix(3);
    const auto skipSpace = [&] {
        while (!s.empty() &&
               (s[0] == ' ' || s[0] == '\t' || s[0] == '\n' || s[0] == '\r' || s[0] == '\f'))
            s.remove_prefix(1);
    };
    skipSpace();
    if (AsciiStartsWithNoCase(s, "<?xml")) {
        const std::size_t end = s.find("?>");
        if (end == std::string_view::npos)
            return false;
        s.remove_prefix(end + 2);
    }
    for (;;) {
        skipSpace();
        if (!s.starts_with("<!--"))
            break;
        const std::size_t end = s.find("-->");
        if (end == std::string_view::npos)
            return false;
        s.remove_prefix(end + 3);
    }
    // The character after the match must not go on with the name: "<header>" starts with "<head",
    // but the "e" that follows rules it out. Input that ends right after the opening still counts.
    for (const std::string_view opening : {"<!doctype html", "<html", "<head", "<body"}) {
        if (AsciiStartsWithNoCase(s, opening) &&
            (s.size() == opening.size() || !IsAsciiAlnum(s[opening.size()])))
            return true;
    }
    return false;
}

// Steps over the prolog one item at a time until something else comes, then compares the root
// element's name. The comparison is exact in case, as XML names are.
bool LooksLikeFictionBook(std::string_view bytes) {
    std::string_view s = bytes;
    if (s.substr(0, 3) == "\xEF\xBB\xBF")
        s.remove_prefix(3);
    // The prolog: white space, the declaration, comments, processing instructions and a document
    // type (its internal subset in brackets).
    for (;;) {
        while (!s.empty() && (s[0] == ' ' || s[0] == '\t' || s[0] == '\n' || s[0] == '\r'))
            s.remove_prefix(1);
        std::size_t end = std::string_view::npos;
        if (s.starts_with("<?")) {
            end = s.find("?>");
            // The npos test comes before the addition: npos + 2 would wrap round to 1, and the
            // check for an unfinished item below would miss it.
            end = end == std::string_view::npos ? end : end + 2;
        } else if (s.starts_with("<!--")) {
            end = s.find("-->");
            end = end == std::string_view::npos ? end : end + 3;
        } else if (s.starts_with("<!DOCTYPE")) {
            // With a subset, the search for the closing ">" starts at the "]", so that in
            // <!DOCTYPE a [<!ENTITY x "y">]> the ">" of the entity does not end the item early.
            const std::size_t subset = s.find_first_of("[>");
            end =
                subset != std::string_view::npos && s[subset] == '[' ? s.find("]", subset) : subset;
            end = end == std::string_view::npos ? end : s.find('>', end);
            end = end == std::string_view::npos ? end : end + 1;
        } else {
            break;
        }
        if (end == std::string_view::npos)
            return false;
        s.remove_prefix(end);
    }
    if (!s.starts_with('<'))
        return false;
    std::size_t nameEnd = 1;
    while (nameEnd < s.size() && s[nameEnd] != '>' && s[nameEnd] != '/' && s[nameEnd] != ' ' &&
           s[nameEnd] != '\t' && s[nameEnd] != '\n' && s[nameEnd] != '\r')
        ++nameEnd;
    // The name ran to the end of the input and may be cut short, so it is not judged.
    if (nameEnd == s.size())
        return false;
    // A namespace prefix is dropped: "<fb:FictionBook>" gives "FictionBook".
    std::string_view name = s.substr(1, nameEnd - 1);
    if (const std::size_t colon = name.find(':'); colon != std::string_view::npos)
        name.remove_prefix(colon + 1);
    return name == "FictionBook";
}

// Only a maybe: the two PK signatures open any ZIP archive, an EPUB too.
bool MayBeOfficeDocument(std::string_view head) {
    return head.starts_with(kCompoundFileMagic) || head.starts_with("PK\x03\x04") ||
           head.starts_with("PK\x05\x06");
}

// Signatures are tested before `forced` is looked at, so naming an encoding does not let a PDF or
// an archive through. After them a zero byte is the only sign of binary data.
bool LooksBinary(std::string_view start, std::optional<Encoding> forced) {
    start = start.substr(0, kEncodingSample);
    using namespace std::string_view_literals;
    // ZIP (three records it may open with), PDF, PNG, JPEG, GIF (two versions), ELF, gzip, xz.
    static constexpr std::string_view kSignatures[] = {
        "PK\x03\x04"sv,
        "PK\x05\x06"sv,
        "PK\x07\x08"sv,
        "%PDF-"sv,
        "\x89PNG\r\n\x1A\n"sv,
        "\xFF\xD8\xFF"sv,
        "GIF87a"sv,
        "GIF89a"sv,
        "\x7F"
        "ELF"sv,
        "\x1F\x8B"sv,
        "\xFD"
        "7zXZ\0"sv,
    };
    // The signatures are views with their lengths, so the zero byte ending the xz one is compared
    // too; a plain C string would stop before it.
    for (const std::string_view signature : kSignatures) {
        if (start.starts_with(signature))
            return true;
    }
    if (IsBzip2(start))
        return true;
    // RTF passes even with zero bytes in it.
    if (start.find('\0') == std::string_view::npos || LooksLikeRtf(start))
        return false;
    // UTF-16 is the one kind of plain text let through with zero bytes: "A" is 41 00 in its
    // little-endian form.
    const Encoding encoding = forced ? *forced : GuessEncoding(start, false).encoding;
    return encoding != Encoding::Utf16Le && encoding != Encoding::Utf16Be;
}

bool LooksLikeEpub(std::string_view start) {
    // A local file header: its signature, then at 8 the method (0: stored), at 26 the lengths of
    // the name and of the extra field, at 30 the name, then the extra field and the data.
    constexpr std::string_view kType = "application/epub+zip";
    if (start.size() < 30 || !start.starts_with("PK\x03\x04"))
        return false;
    // Reads a 16-bit little-endian number. The casts to unsigned char keep a byte of 0x80 or more
    // from spreading its sign over the high bits. The size check above covers the furthest read,
    // bytes 28 and 29.
    const auto at = [&](std::size_t i) {
        return static_cast<std::size_t>(static_cast<unsigned char>(start[i]) |
                                        static_cast<unsigned char>(start[i + 1]) << 8);
    };
    const std::size_t nameLength = at(26), extraLength = at(28);
    // The length is compared as well because substr clips at the end of `start`: a longer name cut
    // after "mimetype" would otherwise match.
    if (at(8) != 0 || start.substr(30, nameLength) != "mimetype" || nameLength != 8)
        return false;
    // With no extra field the data starts at 30 + 8 = 38, so `start` must hold at least 58 bytes
    // for the 20 of the type. An extra field can put the data past the end, where substr would
    // throw, hence the comparison before it.
    const std::size_t data = 30 + nameLength + extraLength;
    return data <= start.size() && start.substr(data).starts_with(kType);
}

// For RTF `forced` has no effect and `reading` is not written, since only ReadText is given them.
StyledDocument ReadDocument(std::string_view bytes, std::optional<Encoding> forced,
                            TextReading* reading) {
    return LooksLikeRtf(bytes) ? ReadRtf(bytes) : ReadText(bytes, forced, reading);
}

// The names match exactly, in lower case: "RTF" gives nothing.
std::optional<OutputFormat> OutputFormatNamed(std::string_view name) {
    if (name == "text")
        return OutputFormat::Text;
    if (name == "rtf")
        return OutputFormat::Rtf;
    if (name == "html")
        return OutputFormat::Html;
    return std::nullopt;
}

struct DocumentWriter::Rtf {
    RtfPieceWriter writer;
};

// The RTF writer exists for that format alone, so the other methods test format_ before they touch
// rtf_. `at` changes nothing for text and HTML.
DocumentWriter::DocumentWriter(OutputFormat format, At at) : format_(format) {
    if (format_ == OutputFormat::Rtf) {
        rtf_ = std::make_unique<Rtf>();
        if (at == At::AfterPlainLine)
            rtf_->writer.GoOnAfterPlainLine();
    }
}

// Plain text has no opening, so nothing is added for it; End does likewise.
void DocumentWriter::Begin(std::string& out) {
    if (format_ == OutputFormat::Rtf)
        rtf_->writer.Begin(out);
    else if (format_ == OutputFormat::Html)
        BeginHtml(out);
}

// Defined here, after Rtf, because destroying the pointer to it needs the complete type.
DocumentWriter::~DocumentWriter() = default;

void DocumentWriter::Add(const StyledDocument& lines, std::string& out) {
    switch (format_) {
        case OutputFormat::Rtf:
            rtf_->writer.Add(lines, out);
            return;
        case OutputFormat::Html:
            AddHtml(lines, out);
            return;
        case OutputFormat::Text:
            AppendText(lines, out);
            return;
    }
}

void DocumentWriter::End(std::string& out) {
    if (format_ == OutputFormat::Rtf)
        rtf_->writer.End(out);
    else if (format_ == OutputFormat::Html)
        EndHtml(out);
}

std::string WriteDocument(const StyledDocument& lines, OutputFormat format) {
    switch (format) {
        case OutputFormat::Rtf:
            return WriteRtf(lines);
        case OutputFormat::Html:
            return WriteHtml(lines);
        case OutputFormat::Text:
            break;
    }
    return WriteText(lines);
}

}  // namespace softhyph
