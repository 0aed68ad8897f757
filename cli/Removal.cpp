/*
 * Takes the soft hyphens out of one document: RemoveSoftHyphens prepares the input and output,
 * gathers the input's head, lets RemovalRouteOf choose and runs that branch. Text goes through a
 * filter piece by piece, while HTML and RTF are read whole and written in one go. Office documents
 * and EPUB books are passed on by path, with the output's name. A refusal leaves as an Error.
 */
#include "cli/Removal.h"

#include <unistd.h>

#include <string>

#include "base/Error.h"
#include "base/Posix.h"
#include "cli/FictionBook.h"
#include "formats/DocumentFormats.h"
#include "formats/RtfReader.h"
#include "formats/TextDecoder.h"
#include "inplace/EpubInPlace.h"
#include "inplace/SoftHyphenFilters.h"
#include "inplace/SoftHyphenRemoval.h"
#include "intake/FileIntake.h"
#include "intake/OfficeCheck.h"

namespace softhyph::cli {

namespace {

constexpr std::size_t kPiece = std::size_t{1} << 20;

std::string Shown(const Options& options) {
    return options.input == "-" ? "standard input" : "\"" + options.input + "\"";
}

// Only a read of 0 bytes ends the loop; a short one just moves the offset by what came, so nothing
// is skipped or read twice.
std::string WholeOf(int fd) {
    std::string bytes;
    for (std::int64_t offset = 0;;) {
        const std::size_t read = AppendAt(fd, offset, kPiece, bytes);
        if (read == 0)
            return bytes;
        offset += static_cast<std::int64_t>(read);
    }
}

void RemoveFromText(const Options& options, Prepared& prepared) {
    const int fd = prepared.input.Get();
    std::string sample;
    AppendAt(fd, 0, kEncodingSample + 1, sample);
    // An encoding given in the options wins over the guess from the sample.
    const Encoding encoding =
        options.encoding ? *options.encoding : GuessEncoding(sample, true).encoding;
    // One filter sees all the pieces in order, because a read may end inside a character: in UTF-8
    // a soft hyphen is two bytes, C2 AD.
    TextSoftHyphenFilter filter(encoding);
    std::string piece, out;
    for (std::int64_t offset = 0;;) {
        // AppendAt adds to the end of the string, so the last piece has to go first.
        piece.clear();
        const std::size_t read = AppendAt(fd, offset, kPiece, piece);
        if (read == 0)
            break;
        offset += static_cast<std::int64_t>(read);
        out.clear();
        filter.Filter(piece, out);
        WritePiece(prepared, out);
    }
    // Runs for an empty input too, whose first read ends the loop: the filter is still finished
    // and the output completed.
    out.clear();
    filter.Finish(out);
    WritePiece(prepared, out);
    FinishOutput(prepared);
}

void RemoveFromOffice(const Options& options, Prepared& prepared, const InputHead& head) {
    const std::optional<OfficeFormat> format = FormatOfContent(head.office);
    // A file sent here by its name alone, such as a report.docx holding plain text, has no office
    // content and is refused here.
    if (head.office == OfficeContent::None || !format ||
        (*format != OfficeFormat::Docx && *format != OfficeFormat::Odt))
        throw Error(Shown(options) +
                    " is not a .docx or .odt document; soft hyphens are taken out of those, "
                    "of text, HTML and RTF");
    if (!options.output || *options.output == "-")
        throw Error(
            "the soft hyphens of an office document are taken out into a file: name it "
            "with --output, or use --in-place");
    // Only a name that tells another format is refused: report.docx into out.odt fails, while a
    // name that tells no format passes.
    if (const std::optional<OfficeFormat> to = OfficeFormatOf(*options.output);
        to && *to != *format)
        throw Error("--remove keeps the document's format: \"" + *options.output +
                    "\" names another");
    // The output file the office route makes itself.
    prepared.output.reset();
    // Standard input has no path, so its descriptor gets one: descriptor 5 becomes
    // "/proc/self/fd/5". prepared.input must therefore stay open until the removal returns.
    // Messages still get "standard input" through the last argument.
    const std::string input = options.input == "-"
                                  ? "/proc/self/fd/" + std::to_string(prepared.input.Get())
                                  : options.input;
    RemoveSoftHyphensFromOfficeDocument(
        input, *options.output, {},
        {options.input == "-" ? "standard input" : options.input, *options.output});
}

void RemoveFromEpub(const Options& options, Prepared& prepared) {
    if (!options.output || *options.output == "-")
        throw Error(
            "the soft hyphens of an EPUB book are taken out into a file: name it with --output, "
            "or use --in-place");
    // RemoveSoftHyphensFromEpub gets the output by name, so the one in prepared is let go first.
    prepared.output.reset();
    const std::string input = options.input == "-"
                                  ? "/proc/self/fd/" + std::to_string(prepared.input.Get())
                                  : options.input;
    RemoveSoftHyphensFromEpub(
        input, *options.output, options.jobs, {},
        {options.input == "-" ? "standard input" : options.input, *options.output});
}

}  // namespace

// The order of the tests is the rule: the first match wins. Content that tells a format comes
// before the names, so a report.txt holding a .docx goes to Office.
RemovalRoute RemovalRouteOf(const Options& options, const InputHead& head) {
    if (head.office != OfficeContent::None)
        return RemovalRoute::Office;
    if (IsEpubBook(options.input, head.start))
        return RemovalRoute::Epub;
    if (head.fictionBookEntries > 0 || LooksLikeFictionBook(head.lead))
        return RemovalRoute::FictionBook;
    if (LooksLikeHtml(head.lead))
        return RemovalRoute::Html;
    // Word saves RTF under .doc too: the content tells it.
    if (LooksLikeRtf(head.lead))
        return RemovalRoute::Rtf;
    // Stands after the RTF test, or a letter.doc holding RTF would go to Office and be refused.
    if (OfficeFormatOf(options.input))
        return RemovalRoute::Office;
    // Comes before the HTML name test, so a picture named page.html is refused instead of being
    // filtered as a page.
    if (LooksBinary(head.start, options.encoding))
        return RemovalRoute::NotText;
    if (IsHtmlName(options.input))
        return RemovalRoute::Html;
    return RemovalRoute::Text;
}

void RemoveSoftHyphens(const Options& options) {
    Prepared prepared = Prepare(options);
    prepared.input = OpenForStreaming(std::move(prepared.input), options.input);
    // Taken only after OpenForStreaming, which may have put another descriptor in prepared.input.
    const int fd = prepared.input.Get();
    InputHead head;
    head.lead = ReadLead(fd);
    AppendAt(fd, 0, kEncodingSample, head.start);
    // The whole file is read only when the lead may be an office document's. These bytes are not
    // kept: a route that needs them reads them again.
    if (MayBeOfficeDocument(head.lead))
        TellArchive(head, WholeOf(fd));
    switch (RemovalRouteOf(options, head)) {
        case RemovalRoute::Text:
            RemoveFromText(options, prepared);
            break;
        case RemovalRoute::Html:
            // The page is converted in full before WriteOutput is called, so a failure while
            // reading or converting comes before any of it is written.
            WriteOutput(prepared, RemoveSoftHyphensFromHtml(WholeOf(fd)));
            break;
        case RemovalRoute::Rtf:
            WriteOutput(prepared, RemoveSoftHyphensFromRtf(WholeOf(fd)));
            break;
        case RemovalRoute::Office:
            RemoveFromOffice(options, prepared, head);
            break;
        case RemovalRoute::Epub:
            RemoveFromEpub(options, prepared);
            break;
        case RemovalRoute::FictionBook:
            // The content is passed as a function, so it is read only if the callee asks for it.
            RemoveFromFictionBookInput(options, prepared, head, [&] { return WholeOf(fd); });
            break;
        case RemovalRoute::NotText:
            throw Error(NotTextMessage(options));
    }
}

}  // namespace softhyph::cli
