#pragma once

// The text route: the hidden editors load a named file directly.
//
//   LoadDocument(R1, R2, ReadWholeFile(path), path)
//
// ReadWholeFile opens the file for reading only and reads it whole. LoadDocument reads the bytes
// once: R1 takes the document with its styles (RTF when the content is RTF, otherwise text,
// decoded as TextFile.h says), and R2 reads that document's plain text in place, so that the two
// agree line for line (the text of an RTF file, never its markup). When either step fails, both
// editors keep what they had. Failures are Errors for the user, which name the file by its full
// path:
//
//   Cannot open file "/home/anna/nota.txt". No such file or directory
//   Cannot open file "/home/anna". Is a directory
//   Cannot open file "/dev/zero". It is not a regular file
//   The document "/home/anna/big.txt" has 20000000 characters, more than the 16777215 that an
//   editor holds.
//
// A document's length counts its characters and one per line break.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Error.h"
#include "base/Posix.h"
#include "formats/StyledText.h"
#include "formats/TextFile.h"

namespace softhyph {

class MemoryFormattedSource;
class MemoryPlainSource;

inline constexpr std::int64_t kEditorTextLimit = 16'777'215;

// The message for a file that cannot be read: Cannot open file "<full path>". <reason>
Error CannotOpenFile(const std::string& path, const std::string& reason);

// What a named input may be: a regular file, or (for a tool reading the shell's process
// substitution) a named pipe as well. Folders and devices never.
enum class FileKinds { Regular, RegularOrPipe };

// Opens `path` for reading only, or throws the Error that says why it cannot be a document.
UniqueFd OpenForReading(const std::string& path, FileKinds kinds = FileKinds::Regular);

// The whole content of an opened file; `path` names it in a message.
std::string ReadOpenFile(const UniqueFd& file, const std::string& path);

// The whole file, opened for reading only: ReadOpenFile(OpenForReading(path), path).
std::string ReadWholeFile(const std::string& path);

// Throws when `document` is longer than `limit`; `name` says which document.
void CheckTextLimit(const StyledDocument& document, std::string_view name,
                    std::int64_t limit = kEditorTextLimit);

// `bytes` are the content of the file `name`, which messages name. `encoding` and `reading` are
// those of ReadDocument (DocumentFormats.h).
void LoadDocument(MemoryFormattedSource& R1, MemoryPlainSource& R2, std::string_view bytes,
                  std::string_view name, std::int64_t limit = kEditorTextLimit,
                  std::optional<Encoding> encoding = std::nullopt, TextReading* reading = nullptr);

// ---- an input read more than once, for softhyph-cli's streams ------------------------------

// A descriptor on the input that can be read twice from its start: the named file itself when it
// is a regular file; standard input ("-") as it is when it is a regular file, otherwise copied
// into an unnamed file in $TMPDIR (or /tmp) that goes when it is closed. Errors name the file.
//
//   UniqueFd fd = OpenForStreaming("-");   // a pipe: spooled; a file given with <: itself
UniqueFd OpenForStreaming(const std::string& name);
// The same for an input already opened (OpenForReading, or standard input's own descriptor for
// "-"): a regular file stays as it is, anything else is spooled.
UniqueFd OpenForStreaming(UniqueFd opened, const std::string& name);

// Appends up to `size` bytes at `offset` of `fd` to `bytes`, fewer only at the end of the file;
// returns how many. A stop signal (base/Stop.h) ends the wait with Stopped; a failure is an
// Error ("cannot read the input: ...").
std::size_t AppendAt(int fd, std::int64_t offset, std::size_t size, std::string& bytes);

// What a file's kind is told by: up to `most` bytes of it from the first one that is no
// byte-order mark (UTF-8) nor white space (" \t\r\n\f\v"), however much of that there is;
// empty for a file that holds nothing else. Read with pread, from the start of `fd`.
//
//   "\xEF\xBB\xBF  \n{\\rtf1 ..."  ->  "{\\rtf1 ..."
std::string ReadLead(int fd, std::size_t most = 64 * 1024);

}  // namespace softhyph
