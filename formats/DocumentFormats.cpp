#include "formats/DocumentFormats.h"

#include "formats/HtmlWriter.h"
#include "formats/RtfReader.h"
#include "formats/RtfWriter.h"
#include "formats/TextFile.h"

namespace softhyph {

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
