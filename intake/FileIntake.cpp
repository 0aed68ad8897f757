#include "intake/FileIntake.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/Error.h"
#include "base/Posix.h"
#include "base/Stop.h"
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

namespace {

constexpr std::size_t kSpoolPiece = 128 * 1024;

[[noreturn]] void Fail(const char* what, const std::string& name, int error) {
    throw Error(std::string(what) + " \"" + name + "\": " + ErrnoReason(error));
}

bool IsRegular(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// `input` copied to its end into an unnamed private file.
UniqueFd Spool(int input, const std::string& name) {
    const char* folder = std::getenv("TMPDIR");
    if (folder == nullptr || *folder == '\0')
        folder = "/tmp";
    UniqueFd spool(::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (spool.Get() < 0)
        Fail("cannot make a private file in", folder, errno);
    // Not cleared first: a short input touches only the memory it fills.
    const std::unique_ptr<char[]> room(new char[kSpoolPiece]);
    for (;;) {
        const ssize_t n = ::read(input, room.get(), kSpoolPiece);
        if (n == 0)
            break;
        if (n < 0) {
            ThrowIfStopped();
            if (errno == EINTR)
                continue;
            Fail("cannot read", name, errno);
        }
        if (const int error =
                WriteAll(spool.Get(), std::string_view(room.get(), static_cast<std::size_t>(n))))
            Fail("cannot write a private file in", folder, error);
    }
    return spool;
}

// Where the first byte that is not " \t\r\n\f\v" stands, or npos. By hand: find_first_not_of
// looks each byte up in the set with a memchr, which made 30 MB of empty lines take 0.15 s.
std::size_t FirstNotWhiteSpace(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (const char c = bytes[i]; c != ' ' && (c < '\t' || c > '\r'))
            return i;
    return std::string_view::npos;
}

}  // namespace

UniqueFd OpenForStreaming(const std::string& name) {
    if (name == "-") {
        if (IsRegular(STDIN_FILENO) && ::lseek(STDIN_FILENO, 0, SEEK_CUR) == 0)
            return UniqueFd(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
        return Spool(STDIN_FILENO, "standard input");
    }
    UniqueFd file(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        Fail("cannot open", name, errno);
    struct stat status {};
    if (::fstat(file.Get(), &status) == 0 && S_ISDIR(status.st_mode))
        throw Error("cannot open \"" + name + "\": it is a folder");
    if (S_ISREG(status.st_mode))
        return file;
    // A pipe from the shell's process substitution, say.
    return Spool(file.Get(), name);
}

UniqueFd OpenForStreaming(UniqueFd opened, const std::string& name) {
    if (IsRegular(opened.Get()) && ::lseek(opened.Get(), 0, SEEK_CUR) == 0)
        return opened;
    return Spool(opened.Get(), name == "-" ? "standard input" : name);
}

std::size_t AppendAt(int fd, std::int64_t offset, std::size_t size, std::string& bytes) {
    // No room made past a file's end, but a byte to see whether it grew: a short file's reads
    // (the lead, the encoding's sample, the first piece) touch no more memory than it holds.
    if (struct stat status{}; ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        size = std::min<std::size_t>(
            size, static_cast<std::size_t>(std::max<std::int64_t>(status.st_size - offset, 1)));
    const std::size_t start = bytes.size();
    bytes.resize(start + size);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n =
            ::pread(fd, bytes.data() + start + got, size - got, offset + static_cast<off_t>(got));
        if (n == 0)
            break;
        if (n < 0) {
            ThrowIfStopped();
            if (errno == EINTR)
                continue;
            bytes.resize(start);
            throw Error("cannot read the input: " + ErrnoReason(errno));
        }
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(start + got);
    return got;
}

std::string ReadLead(int fd, std::size_t most) {
    std::string look;
    AppendAt(fd, 0, kSpoolPiece, look);
    std::string_view rest = look;
    if (rest.starts_with("\xEF\xBB\xBF"))
        rest.remove_prefix(3);
    std::int64_t offset = static_cast<std::int64_t>(look.size() - rest.size());
    for (;;) {
        const std::size_t text = FirstNotWhiteSpace(rest);
        if (text != std::string_view::npos) {
            offset += static_cast<std::int64_t>(text);
            break;
        }
        offset += static_cast<std::int64_t>(rest.size());
        ThrowIfStopped();
        look.clear();
        if (AppendAt(fd, offset, kSpoolPiece, look) == 0)
            break;
        rest = look;
    }
    std::string lead;
    AppendAt(fd, offset, most, lead);
    return lead;
}

}  // namespace softhyph
