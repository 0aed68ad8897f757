#pragma once

// The text route: the hidden editors load a named file directly.
//
//   LoadLines(R1, path)  R1 takes the document with its styles: RTF when the content is RTF,
//                        otherwise text, decoded as TextFile.h says;
//   LoadLines(R2, path)  R2 takes the same document's plain text, so that the two agree line
//                        for line (the text of an RTF file, never its markup).
//
// Each call opens the file for reading only, reads it whole and then replaces the editor's
// content; when it fails, the editor keeps what it had. Failures are Errors for the user, which
// name the file by its full path:
//
//   Cannot open file "/home/anna/nota.txt". No such file or directory
//   Cannot open file "/home/anna". Is a directory
//   Cannot open file "/dev/zero". It is not a regular file
//   The document "/home/anna/big.txt" has 20000000 characters, more than the 16777215 that an
//   editor holds.
//
// A document's length counts its characters and one per line break.

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/StyledText.h"

namespace softhyph {

class MemoryFormattedSource;
class MemoryPlainSource;

inline constexpr std::int64_t kEditorTextLimit = 16'777'215;

// The whole file, opened for reading only.
std::string ReadWholeFile(const std::string& path);

// Throws when `document` is longer than `limit`; `name` says which document.
void CheckTextLimit(const StyledDocument& document, std::string_view name,
                    std::int64_t limit = kEditorTextLimit);

void LoadLines(MemoryFormattedSource& R1, const std::string& path);
void LoadLines(MemoryPlainSource& R2, const std::string& path);

}  // namespace softhyph
