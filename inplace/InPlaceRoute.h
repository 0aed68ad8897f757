#pragma once

// The way of an office document from its input to an office output, through LibreOffice where
// the two formats differ. The caller says what each one is (formats/DocumentFormats.h: the
// output by its name, the input by its content where that tells it, else by its name).
//
// HyphenateOfficeFile(words, "report.doc", Doc, "report-hyphenated.docx", Docx, convert):
//   the .doc becomes a .docx through `convert`, which is hyphenated in place into the output;
//   an output .doc is hyphenated as a .docx and converted back. A .docx to a .docx, or an
//   .odt to an .odt, needs no conversion. The conversions happen in a private folder (mode
//   0700) that is removed afterwards; the output is written only when everything succeeded.
//
// Refused with an Error: an output that is the input (also through another name or a link).

#include <functional>
#include <string>
#include <string_view>

#include "formats/DocumentFormats.h"
#include "pass/HyphenationSettings.h"

namespace softhyph {

class Dictionary;
// Converts the document `source` to `format`, written as the new file `target`; throws an
// Error for the user when it cannot, which names `document`, the user's file that `source` is
// (or, in the private folder, was made from).
using DocumentConverter =
    std::function<void(const std::string& source, OfficeFormat format, const std::string& target,
                       const std::string& document)>;

// `settings`: what is asked of the breaks beyond the list's answers, the patterns for unknown words
// among them (HyphenationSettings.h).
void HyphenateOfficeFile(const Dictionary& dictionary, const std::string& input, OfficeFormat from,
                         const std::string& output, OfficeFormat to,
                         const DocumentConverter& convert,
                         const HyphenationSettings& settings = {});

}  // namespace softhyph
