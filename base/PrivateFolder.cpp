#include "base/PrivateFolder.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "base/Error.h"
#include "base/OwnerMark.h"
#include "base/Posix.h"

namespace softhyph {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "softhyph-";

// $TMPDIR, or /tmp, absolute and without a trailing slash.
std::string TemporaryFolders() {
    const char* tmpdir = ::getenv("TMPDIR");
    std::string base = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
    std::error_code error;
    base = fs::absolute(base, error).string();
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base;
}

// The owner's mark in a private folder's name, softhyph-<purpose>-<mark>-XXXXXX; nothing for any
// other name.
std::optional<std::string_view> OwnerOf(std::string_view name) {
    if (!name.starts_with(kPrefix))
        return std::nullopt;
    std::size_t at = kPrefix.size();
    while (at < name.size() && name[at] >= 'a' && name[at] <= 'z')
        ++at;
    if (at == kPrefix.size() || at == name.size() || name[at] != '-')
        return std::nullopt;
    return MarkAfter(name, at + 1);
}

}  // namespace

PrivateFolder::PrivateFolder(std::string_view purpose) {
    const std::string base = TemporaryFolders();
    std::string name =
        base + "/" + std::string(kPrefix) + std::string(purpose) + "-" + OwnerMark() + "-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr)
        throw Error("Cannot make a temporary folder in \"" + base + "\". " + ErrnoReason(errno) +
                    ".");
    // mkdtemp's 0700 is narrowed by the umask; the folder must be usable, and private.
    ::chmod(name.c_str(), 0700);
    path_ = std::move(name);
}

PrivateFolder::~PrivateFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void RemoveLeftoverFolders() {
    std::error_code error;
    const uid_t user = ::geteuid();
    for (fs::directory_iterator it(TemporaryFolders(), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::optional<std::string_view> owner = OwnerOf(name);
        if (!owner)
            continue;
        // lstat: a link named like a private folder is none, and is never followed.
        struct stat status {};
        if (::lstat(it->path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
            status.st_uid != user || !IsOwnerGone(*owner))
            continue;
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);
    }
}

std::string PrivateFolder::File(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

}  // namespace softhyph
