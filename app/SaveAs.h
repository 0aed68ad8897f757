#pragma once

// What "Сохранить как…" writes for the document the window shows, and under which name.
//
// A document that came from a .docx, an .odt or an HTML page can be written as the same format
// hyphenated in place: the source file, read again, with soft hyphens put into its words and
// every other byte kept (inplace/InPlaceRoute.h, inplace/HtmlInPlace.h), exactly what
// softhyph-cli writes for it. A .doc is written as a .docx, or back as a .doc, through
// LibreOffice. Any document, a paste too, can be written as RTF, HTML or text from what the view
// shows (formats/DocumentFormats.h's writers); an HTML page only as RTF or text that way, since
// HTML of its markup shown as text is no use to anyone. The first format offered is the default:
//
//   report.docx   Docx, Rtf, Html, Text          report-hyphenated.docx
//   thesis.odt    Odt, Rtf, Html, Text           thesis-hyphenated.odt
//   old.doc       Docx, Doc, Rtf, Html, Text     old-hyphenated.docx
//   index.htm     Page, Rtf, Text                index-hyphenated.htm
//   letter.rtf    Rtf, Html, Text                letter-hyphenated.rtf
//   notes.md      Text, Rtf, Html                notes-hyphenated.md
//   a paste       Rtf, Html, Text                hyphenated.rtf (in the folder given)
//
// A source is told as softhyph-cli tells its input: an office document by its content, else by
// its name (a .doc that holds RTF is still converted as a .doc); a page by its content or by
// its name. A source that can no longer be read is told by its name alone.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/DocumentFormats.h"
#include "formats/StyledText.h"
#include "inplace/InPlaceRoute.h"

namespace softhyph {
class Dictionary;
struct RussianPatternSets;
}  // namespace softhyph

enum class SaveFormat { Docx, Odt, Doc, Page, Rtf, Html, Text };

// The file the window took its document from, as far as saving goes.
struct SaveSource {
    std::string name;  // empty: a paste
    std::optional<softhyph::OfficeFormat> office = std::nullopt;
    bool page = false;  // an HTML page
};

// Reads the head of the file `name` (empty: a paste) to tell what it is.
SaveSource SaveSourceOf(const std::string& name);

// The formats the document may be saved in, the default first.
std::vector<SaveFormat> SaveFormatsFor(const SaveSource& source);

// The extension a file of `format` gets when saved from `source`: the source's own where it
// names that format (index.htm keeps .htm, notes.md keeps .md as text), else the format's.
std::string SaveExtension(const SaveSource& source, SaveFormat format);

// The name the dialog proposes: the source's, with "-hyphenated" before the extension, in its
// folder; for a paste, "hyphenated.rtf" in `pasteFolder`.
std::string DefaultSaveName(const SaveSource& source, const std::string& pasteFolder);

// The format that a name chosen as `name` with `filter` (one of `offered`) selected is written in:
// the name's extension where it names one of the formats offered, else the filter's.
SaveFormat SaveFormatOfChoice(const std::vector<SaveFormat>& offered, const std::string& name,
                              SaveFormat filter);

// Everything a save works with.
struct SaveWork {
    const softhyph::Dictionary& dictionary;
    const softhyph::RussianPatternSets* unknownWords;  // null: unknown words left as they are
    std::function<softhyph::StyledDocument()> shown;   // what the view shows
    softhyph::DocumentConverter convert;               // a .doc to and from a .docx
};

// Writes the document to `target` in `format`, whole or not at all (base/AtomicFile.h); an
// Error for the user when it cannot.
void SaveDocument(const SaveSource& source, SaveFormat format, const std::string& target,
                  const SaveWork& work);
