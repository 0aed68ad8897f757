#pragma once

// Office documents told by their content, and checked before the office program is asked to
// convert them.
//
//   OfficeContentOf(bytes of report.docx)   -> OfficeContent::WordXml
//   OfficeContentOf("Кот\n")                -> OfficeContent::None
//
// A .docx is a ZIP archive with the part word/document.xml; an .odt one whose mimetype is an
// OpenDocument text (or that holds content.xml); a Word 97-2003 document (.doc) a compound file
// (OLE2). A .docx protected by a password is a compound file holding an EncryptedPackage; an
// .odt one says so in its manifest (encryption-data).
//
// CheckOfficeDocument refuses a file named by an office extension whose content cannot be that
// document, with an Error that says what is wrong rather than what LibreOffice would make of it:
//
//   "/home/anna/empty.docx" is empty
//   "/home/anna/noise.odt" is not an OpenDocument text
//   "/home/anna/random.docx" is not a Word document
//   "/home/anna/secret.docx" is protected by a password
//   "/home/anna/twice.docx" is a damaged ZIP archive: it holds word/document.xml twice
//
// A .doc may also be RTF, HTML or text, which Word saves under that extension and LibreOffice
// opens; an .rtf is taken whatever it holds, as Word takes it. Any other extension is not
// checked, but for one rule that holds whatever the name: a ZIP archive with two entries that
// name one part (formats/ArchiveNames.h) is refused as damaged.

#include <optional>
#include <string>
#include <string_view>

#include "formats/DocumentFormats.h"

namespace softhyph {

enum class OfficeContent { None, WordXml, OpenDocumentText, CompoundFile, Encrypted };

OfficeContent OfficeContentOf(std::string_view bytes);

// The format a document of that content is saved in: Docx, Odt, Doc; nothing for None and for
// Encrypted (a .docx or an .odt alike).
std::optional<OfficeFormat> FormatOfContent(OfficeContent content);

// The whole content of a file; None unless it begins as MayBeOfficeDocument says
// (formats/DocumentFormats.h).

// "Word document", "OpenDocument text", "Word 97-2003 document": what a message calls it.
std::string_view KindName(OfficeContent content);

// `name` names the file in the message; its extension, in any case, says what it must be.
void CheckOfficeDocument(const std::string& name, std::string_view bytes);

}  // namespace softhyph
