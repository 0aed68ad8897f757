#include "intake/FileIntake.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/Error.h"
#include "base/Posix.h"
#include "editors/MemoryEditors.h"
#include "formats/DocumentFormats.h"

namespace softhyph {

// The message names the file by its full path, so that a name typed relative to the current
// folder says where it was looked for: "notes.txt" in /home/anna -> "/home/anna/notes.txt".
Error CannotOpenFile(const std::string& path, const std::string& reason) {
    std::error_code error;
    const std::filesystem::path full =
        path.empty() ? std::filesystem::path() : std::filesystem::absolute(path, error);
    return Error("Cannot open file \"" + (error ? path : full.string()) + "\". " + reason);
}

namespace {

Error CannotOpen(const std::string& path, int error) {
    return CannotOpenFile(path, std::strerror(error));
}

}  // namespace

UniqueFd OpenForReading(const std::string& path, FileKinds kinds) {
    // O_NONBLOCK: opening a named pipe must not wait for a writer.
    UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.Get() < 0)
        throw CannotOpen(path, errno);
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0)
        throw CannotOpen(path, errno);
    // A folder opens for reading on this system; reading it is what fails.
    if (S_ISDIR(status.st_mode))
        throw CannotOpen(path, EISDIR);
    // A device could be read for ever: only a file, or a pipe where one is taken, is a document.
    const bool pipe = S_ISFIFO(status.st_mode) && kinds == FileKinds::RegularOrPipe;
    if (!S_ISREG(status.st_mode) && !pipe)
        throw CannotOpenFile(path, "It is not a regular file");
    // From here on a read waits for the pipe's writer, as a reader of a pipe expects.
    ::fcntl(file.Get(), F_SETFL, ::fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK);
    return file;
}

std::string ReadOpenFile(const UniqueFd& file, const std::string& path) {
    std::string bytes;
    struct stat status {};
    if (::fstat(file.Get(), &status) == 0 && S_ISREG(status.st_mode))
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    if (const int error = ReadToEnd(file.Get(), bytes))
        throw CannotOpen(path, error);
    return bytes;
}

std::string ReadWholeFile(const std::string& path) {
    return ReadOpenFile(OpenForReading(path), path);
}

void CheckTextLimit(const StyledDocument& document, std::string_view name, std::int64_t limit) {
    std::int64_t length = document.empty() ? 0 : static_cast<std::int64_t>(document.size()) - 1;
    for (const StyledLine& line : document)
        length += static_cast<std::int64_t>(line.text.size());
    if (length > limit)
        throw Error("The document \"" + std::string(name) + "\" has " + std::to_string(length) +
                    " characters, more than the " + std::to_string(limit) +
                    " that an editor holds.");
}

void LoadDocument(MemoryFormattedSource& R1, MemoryPlainSource& R2, std::string_view bytes,
                  std::string_view name, std::int64_t limit, std::optional<Encoding> encoding,
                  TextReading* reading) {
    StyledDocument document = ReadDocument(bytes, encoding, reading);
    CheckTextLimit(document, name, limit);
    R1.Load(std::move(document));
    R2.LoadInPlace(R1);
}

}  // namespace softhyph
