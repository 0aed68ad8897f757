#include "editors/DocumentFormats.h"

#include "editors/HtmlWriter.h"
#include "editors/RtfReader.h"
#include "editors/RtfWriter.h"
#include "editors/TextFile.h"

namespace softhyph {

SourceDocument ReadDocument(std::string_view bytes) {
    SourceDocument document;
    document.formatted = LooksLikeRtf(bytes) ? ReadRtf(bytes) : ReadText(bytes);
    document.plain.reserve(document.formatted.size());
    for (const StyledLine& line : document.formatted)
        document.plain.push_back(StyledLine::Plain(line.text, line.foreign));
    return document;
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
