#include "formats/DocumentFormats.h"

#include "base/Ascii.h"
#include "formats/HtmlWriter.h"
#include "formats/RtfReader.h"
#include "formats/RtfWriter.h"
#include "formats/TextFile.h"

namespace softhyph {

namespace {

constexpr std::string_view kCompoundFileMagic = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// Whether the name's extension, lowered, is `lower` (".docx").
bool HasExtension(std::string_view name, std::string_view lower) {
    const std::string_view extension = ExtensionOf(name);
    return extension.size() == lower.size() && AsciiStartsWithNoCase(extension, lower);
}

}  // namespace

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
    for (const std::string_view opening : {"<!doctype html", "<html", "<head", "<body"}) {
        if (AsciiStartsWithNoCase(s, opening) &&
            (s.size() == opening.size() || !IsAsciiAlnum(s[opening.size()])))
            return true;
    }
    return false;
}

bool MayBeOfficeDocument(std::string_view head) {
    return head.starts_with(kCompoundFileMagic) || head.starts_with("PK\x03\x04") ||
           head.starts_with("PK\x05\x06");
}

StyledDocument ReadDocument(std::string_view bytes, std::optional<Encoding> forced,
                            TextReading* reading) {
    return LooksLikeRtf(bytes) ? ReadRtf(bytes) : ReadText(bytes, forced, reading);
}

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

DocumentWriter::DocumentWriter(OutputFormat format, At at) : format_(format) {
    if (format_ == OutputFormat::Rtf) {
        rtf_ = std::make_unique<Rtf>();
        if (at == At::AfterPlainLine)
            rtf_->writer.GoOnAfterPlainLine();
    }
}

void DocumentWriter::Begin(std::string& out) {
    if (format_ == OutputFormat::Rtf)
        rtf_->writer.Begin(out);
    else if (format_ == OutputFormat::Html)
        BeginHtml(out);
}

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
