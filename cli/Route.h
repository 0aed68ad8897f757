#pragma once

// Which way softhyph-cli takes a document: decided once, from the options and the input's first
// bytes. Where the name and the content disagree the content decides: an office document (a ZIP
// archive holding a document's part, or a compound file) goes to LibreOffice under any name, and
// an HTML page is hyphenated in place under any name when HTML comes out; a name decides only
// what the content does not tell.
//
//   --output out.docx, any input                 OfficeInPlace  (the input's format: its
//                                                                content's, else its name's)
//   page.html, page.doc, page.txt holding <html>  HtmlInPlace    (no --to, or --to html)
//   the same with --to text or --to rtf           TextStream     (the markup read as text)
//   x.html holding no page nor office document    HtmlInPlace    (no --to, or --to html)
//   book.fb2, book.txt holding <FictionBook>,     FictionBook    (no --to, or --to html; with
//     book.fb2.zip (a ZIP holding a .fb2)                          --to text or rtf, a .fb2 is
//                                                                  read as text, a .fb2.zip
//                                                                  refused as no text)
//   letter.rtf, letter.txt holding {\rtf          RtfStream
//   report.docx, report.txt holding a .docx       OfficeThroughLibreOffice
//   report.doc holding RTF or text (Word saves    OfficeThroughLibreOffice
//     them so), report.odt holding noise           (refused there when it cannot be the document)
//   book.epub, book.zip holding an EPUB book      EpubInPlace    (into a file)
//   photo.png, data.zip (a ZIP archive holding   NotText        (refused: "\"photo.png\" is
//     no document nor book), notes.txt holding                     not a text document")
//     a NUL outside UTF-16, photo.html holding a
//     PNG
//   anything else, standard input included        TextStream
//
// Standard input has no name: its content alone decides, and a Word document there is refused on
// the office route (TakeInFile: only a named file can bring one in).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cli/Options.h"
#include "intake/OfficeCheck.h"

namespace softhyph::cli {

enum class CliRoute {
    // An office output (--output report.docx): the document's text parts hyphenated in place
    // (inplace/InPlaceRoute.h), LibreOffice converting where the formats differ.
    OfficeInPlace,
    // An HTML page written back as itself with soft hyphens (inplace/HtmlInPlace.h).
    HtmlInPlace,
    // RTF, streamed through the pass in pieces (intake/RtfStream.h).
    RtfStream,
    // Text, streamed through the pass in pieces (intake/TextStream.h).
    TextStream,
    // Converted to RTF by LibreOffice and then streamed, after the check of the document against
    // its name (TakeInFile, intake/OfficeCheck.h).
    OfficeThroughLibreOffice,
    // An EPUB book: its pages hyphenated in place (inplace/EpubInPlace.h), into a file.
    EpubInPlace,
    // A FictionBook, or a ZIP archive of one, hyphenated in place (cli/FictionBook.h).
    FictionBook,
    // Refused before any output is written: no text document, as its first bytes tell
    // (formats/DocumentFormats.h's LooksBinary: a PNG, a PDF, a program, a ZIP archive that is
    // no office document nor .fb2.zip, a NUL outside UTF-16 text), which the text route would
    // damage.
    NotText,
};

// What the route is told by.
struct InputHead {
    // The content from its first byte that is no byte-order mark nor white space, 64 KiB of it
    // at most (intake/FileIntake.h's ReadLead): RTF and HTML pages are told by it.
    std::string lead;
    // What the whole input is, when its lead begins as an office document does: only the whole
    // file tells it, a ZIP archive's directory being at its end. None otherwise.
    OfficeContent office = OfficeContent::None;
    // In a ZIP archive that is no office document, the entries that name a FictionBook (.fb2):
    // one in a .fb2.zip.
    std::size_t fictionBookEntries = 0;
    // The content from its very first byte, 64 KiB of it at most: a binary file is told by it.
    std::string start;
};

// The head of `bytes`, the whole of an input: as ReadInputHead reads it from a file.
InputHead HeadOf(std::string_view bytes);

// What the whole input `bytes`, whose lead begins as an office document does, tells the head.
void TellArchive(InputHead& head, std::string_view bytes);

CliRoute RouteOf(const Options& options, const InputHead& head);

// Whether the input is an EPUB book: by its first bytes (LooksLikeEpub), or a ZIP archive named
// .epub, which the book's route then checks (a mimetype compressed or out of its place).
bool IsEpubBook(std::string_view name, std::string_view start);

// The refusal of the NotText route: "\"photo.png\" is not a text document", "standard input is
// not a text document".
std::string NotTextMessage(const Options& options);

// The format of the input of an office output: its content's (a .docx named report.txt is a
// .docx), else its name's; nothing when neither says (standard input, an HTML page).
std::optional<OfficeFormat> OfficeInputFormat(const Options& options, const InputHead& head);

// Whether HTML comes out: no --to, or --to html.
bool HtmlComesOut(const Options& options);

}  // namespace softhyph::cli
