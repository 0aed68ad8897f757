#include "cli/Route.h"

#include "formats/DocumentFormats.h"
#include "formats/RtfReader.h"
#include "inplace/FictionBookInPlace.h"

namespace softhyph::cli {

namespace {

constexpr std::size_t kLead = 64 * 1024;

bool IsOfficeOutput(const Options& options) {
    return options.output && OfficeFormatOf(*options.output);
}

}  // namespace

bool HtmlComesOut(const Options& options) {
    return !options.formatGiven || options.format == OutputFormat::Html;
}

InputHead HeadOf(std::string_view bytes) {
    std::string_view rest = bytes;
    if (rest.starts_with("\xEF\xBB\xBF"))
        rest.remove_prefix(3);
    while (!rest.empty() && (rest[0] == ' ' || (rest[0] >= '\t' && rest[0] <= '\r')))
        rest.remove_prefix(1);
    InputHead head;
    head.lead = rest.substr(0, kLead);
    if (MayBeOfficeDocument(head.lead))
        TellArchive(head, bytes);
    head.start = bytes.substr(0, kLead);
    return head;
}

void TellArchive(InputHead& head, std::string_view bytes) {
    head.office = OfficeContentOf(bytes);
    if (head.office == OfficeContent::None)
        head.fictionBookEntries = FictionBookEntriesIn(bytes);
}

CliRoute RouteOf(const Options& options, const InputHead& head) {
    if (IsOfficeOutput(options))
        return CliRoute::OfficeInPlace;
    // Encrypted too: the office route says that it is protected.
    if (head.office != OfficeContent::None)
        return CliRoute::OfficeThroughLibreOffice;
    if (IsEpubBook(options.input, head.start))
        return CliRoute::EpubInPlace;
    // Like a page, a book is read as text only when text or RTF is to come out.
    if (HtmlComesOut(options) && (head.fictionBookEntries > 0 || LooksLikeFictionBook(head.lead)))
        return CliRoute::FictionBook;
    const bool page = LooksLikeHtml(head.lead);
    if (page)
        return HtmlComesOut(options) ? CliRoute::HtmlInPlace : CliRoute::TextStream;
    // What the content does not tell, the name does.
    if (OfficeFormatOf(options.input))
        return CliRoute::OfficeThroughLibreOffice;
    // No name makes a picture or a program a page or a text.
    if (LooksBinary(head.start, options.encoding))
        return CliRoute::NotText;
    if (HtmlComesOut(options) && IsHtmlName(options.input))
        return CliRoute::HtmlInPlace;
    if (LooksLikeRtf(head.lead))
        return CliRoute::RtfStream;
    return CliRoute::TextStream;
}

bool IsEpubBook(std::string_view name, std::string_view start) {
    return LooksLikeEpub(start) || (IsEpubName(name) && start.starts_with("PK\x03\x04"));
}

std::string NotTextMessage(const Options& options) {
    return (options.input == "-" ? "standard input" : "\"" + options.input + "\"") +
           " is not a text document";
}

std::optional<OfficeFormat> OfficeInputFormat(const Options& options, const InputHead& head) {
    if (const std::optional<OfficeFormat> content = FormatOfContent(head.office))
        return content;
    return OfficeFormatOf(options.input);
}

}  // namespace softhyph::cli
