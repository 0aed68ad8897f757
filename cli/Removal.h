#pragma once

// softhyph-cli --remove: the soft hyphens taken out of a document, every other byte kept, in
// its own format (inplace/SoftHyphenFilters.h, inplace/SoftHyphenRemoval.h). The way is decided
// once, by the content where it tells the format, as cli/Route.h decides it, else by the name:
//
//   notes.txt (any encoding the text route reads)  Text    (streamed: memory bounded)
//   page.html, notes.txt holding <html>            Html
//   letter.rtf, letter.doc holding {\rtf            Rtf
//   report.docx, report.odt, report.txt holding    Office  (into a file: --output, --in-place
//     a .docx                                                or --output-dir; a Word 97 .doc
//                                                            refused)
//   book.fb2, book.fb2.zip (by their content)      FictionBook (an archive into a file)
//   book.epub, book.zip holding an EPUB book       Epub    (into a file, as an office document)
//   photo.png, data.zip                            NotText (refused, as when hyphenating)
//
// A document with no soft hyphen comes out as itself, byte for byte; a hyphenated one as it was
// before (a page's own &shy; goes too).

#include "cli/Options.h"
#include "cli/Route.h"

namespace softhyph::cli {

enum class RemovalRoute { Text, Html, Rtf, Office, Epub, FictionBook, NotText };

RemovalRoute RemovalRouteOf(const Options& options, const InputHead& head);

// One document, from the input the options name to their output; throws an Error on failure.
void RemoveSoftHyphens(const Options& options);

}  // namespace softhyph::cli
