#pragma once

// A whole document in and out, in the formats the program reads and writes.
//
// In: RTF, recognised by its content ({\rtf after an optional byte-order mark and white space),
// gives its styled lines; anything else is text (see TextFile.h) and comes in plain. The lines'
// text is the document's plain text, so the formatted copy (R1) and the plain copy (R2) come
// from the one reading and agree line for line.
//
// Out: text (UTF-8, LF after each line, U+00AD for the soft hyphen), RTF (soft hyphens as \-)
// or HTML (soft hyphens as &shy;), each with the lines' bold, italic, underline and strikeout
// where the format has them.

#include <optional>
#include <string>
#include <string_view>

#include "formats/StyledText.h"
#include "formats/TextFile.h"

namespace softhyph {

// `forced` and `reading` are those of ReadText, for a document that is text; RTF gives its own
// encoding, and leaves `reading` as it was.
StyledDocument ReadDocument(std::string_view bytes, std::optional<Encoding> forced = std::nullopt,
                            TextReading* reading = nullptr);

enum class OutputFormat { Text, Rtf, Html };

// "text", "rtf" or "html"; nothing for any other name.
std::optional<OutputFormat> OutputFormatNamed(std::string_view name);

std::string WriteDocument(const StyledDocument& lines, OutputFormat format);

}  // namespace softhyph
