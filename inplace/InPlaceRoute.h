#pragma once

// Which documents are hyphenated in place, told by their names; and the way of an office
// document from its input to an office output, through LibreOffice where the two differ.
//
//   IsHtmlName("Index.HTM")        true      (.html, .htm, .xhtml, in any case)
//   OfficeFormatOf("Report.DOCX")  Docx      (.docx, .odt, .doc, in any case; else nothing)
//
// HyphenateOfficeFile(words, "report.doc", "report-hyphenated.docx", convert):
//   the .doc becomes a .docx through `convert`, which is hyphenated in place into the output;
//   an output .doc is hyphenated as a .docx and converted back. A .docx to a .docx, or an
//   .odt to an .odt, needs no conversion. The conversions happen in a private folder (mode
//   0700) that is removed afterwards; the output is written only when everything succeeded.
//
// Refused with an Error: an input that is not a .doc, .docx or .odt, and an output that is the
// input (also through another name or a link).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace softhyph {

class Dictionary;
struct RussianPatternSets;

enum class OfficeFormat { Docx, Odt, Doc };

bool IsHtmlName(std::string_view name);
std::optional<OfficeFormat> OfficeFormatOf(std::string_view name);

// "docx", "odt" or "doc".
std::string_view ExtensionFor(OfficeFormat format);

// Converts the document `source` to `format`, written as the new file `target`; throws an
// Error for the user when it cannot, which names `document`, the user's file that `source` is
// (or, in the private folder, was made from).
using DocumentConverter =
    std::function<void(const std::string& source, OfficeFormat format, const std::string& target,
                       const std::string& document)>;

// `unknownWords`: the patterns for the words the dictionary does not find, or null.
void HyphenateOfficeFile(const Dictionary& dictionary, const std::string& input,
                         const std::string& output, const DocumentConverter& convert,
                         const RussianPatternSets* unknownWords = nullptr);

}  // namespace softhyph
