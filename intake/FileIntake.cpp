#include "intake/FileIntake.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dictionary/Error.h"
#include "editors/DocumentFormats.h"

namespace softhyph {

namespace {

Error CannotOpen(const std::string& path, int error) {
    return Error("Cannot open file \"" + path + "\". " + std::strerror(error));
}

class ReadOnlyFile {
  public:
    explicit ReadOnlyFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadOnlyFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

std::string ReadWholeFile(const std::string& path) {
    const ReadOnlyFile file(path);
    if (file.fd() < 0)
        throw CannotOpen(path, errno);
    struct stat status {};
    if (::fstat(file.fd(), &status) != 0)
        throw CannotOpen(path, errno);
    // A folder opens for reading on this system; reading it is what fails.
    if (S_ISDIR(status.st_mode))
        throw CannotOpen(path, EISDIR);
    std::string bytes;
    if (S_ISREG(status.st_mode))
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(file.fd(), buffer, sizeof buffer);
        if (n == 0)
            return bytes;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw CannotOpen(path, errno);
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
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

void LoadLines(MemoryFormattedSource& R1, const std::string& path) {
    StyledDocument document = ReadDocument(ReadWholeFile(path));
    CheckTextLimit(document, path);
    R1.Load(std::move(document));
}

void LoadLines(MemoryPlainSource& R2, const std::string& path) {
    const StyledDocument document = ReadDocument(ReadWholeFile(path));
    CheckTextLimit(document, path);
    R2.Load(document);
}

}  // namespace softhyph
