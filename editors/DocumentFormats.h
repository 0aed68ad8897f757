#pragma once

// A whole document in and out, in the formats the program reads and writes.
//
// In: RTF, recognised by its content ({\rtf after an optional byte-order mark and white space),
// gives its styled lines; anything else is text (see TextFile.h) and comes in plain. The
// formatted copy and the plain copy come from the same reading, so they agree line for line.
//
// Out: text (UTF-8, LF after each line, U+00AD for the soft hyphen), RTF (soft hyphens as \-)
// or HTML (soft hyphens as &shy;), each with the lines' bold, italic, underline and strikeout
// where the format has them.

#include <optional>
#include <string>
#include <string_view>

#include "editors/StyledText.h"

namespace softhyph {

struct SourceDocument {
    StyledDocument formatted;  // for R1
    StyledDocument plain;      // for R2: the same lines without styles
};

SourceDocument ReadDocument(std::string_view bytes);

enum class OutputFormat { Text, Rtf, Html };

// "text", "rtf" or "html"; nothing for any other name.
std::optional<OutputFormat> OutputFormatNamed(std::string_view name);

std::string WriteDocument(const StyledDocument& lines, OutputFormat format);

}  // namespace softhyph
