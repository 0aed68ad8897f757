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
