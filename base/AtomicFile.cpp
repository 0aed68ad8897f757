#include "base/AtomicFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <optional>

#include "base/Error.h"
#include "base/OwnerMark.h"

namespace softhyph {

namespace {

mode_t CreationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Removes what earlier writers of `target` (a file name) left in `folder` when they were killed:
// their temporary files, ".<target>.<mark>-XXXXXX", whose owner is gone.
void RemoveLeftoverTemporaries(const std::filesystem::path& folder, const std::string& target) {
    const std::string prefix = "." + target + ".";
    const uid_t user = ::geteuid();
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix))
            continue;
        const std::optional<std::string_view> owner = MarkAfter(name, prefix.size());
        struct stat status {};
        if (owner && ::lstat(it->path().c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == user && IsOwnerGone(*owner))
            ::unlink(it->path().c_str());
    }
}

}  // namespace

AtomicFile::AtomicFile(const std::string& target, const std::string& shown)
    : target_(shown.empty() ? target : shown), replaced_(target) {
    // A link is followed to the file it names, so that the link stays a link.
    std::error_code error;
    if (std::filesystem::is_symlink(target, error)) {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, error);
        if (!error)
            replaced_ = resolved.string();
    }
    const std::filesystem::path path(replaced_);
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    struct stat existing {};
    const bool exists = ::stat(replaced_.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        throw Error("cannot write \"" + target_ + "\": it is a folder");

    const std::string file = path.filename().string();
    std::string name = "." + file + "." + OwnerMark() + "-XXXXXX";
    if (name.size() > NAME_MAX)
        name = "." + file + ".XXXXXX";
    else
        RemoveLeftoverTemporaries(folder, file);
    std::string pattern = (folder / name).string();
    fd_ = UniqueFd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd_.Get() < 0)
        Fail("cannot create a file beside", errno);
    temporary_ = pattern;
    if (exists)
        KeepOwner(existing.st_uid, existing.st_gid);
    // After the owner: a change of owner clears the set-user-ID and set-group-ID bits.
    if (::fchmod(fd_.Get(), exists ? (existing.st_mode & 07777) : CreationMode()) != 0)
        Fail("cannot write", errno);
}

void AtomicFile::KeepOwner(uid_t owner, gid_t group) {
    // Only the superuser gives a file away; anyone gives it a group they belong to. What the
    // user may not set stays theirs, as `sed -i` leaves it.
    if (::fchown(fd_.Get(), owner, group) == 0)
        return;
    if (errno == EPERM && ::fchown(fd_.Get(), static_cast<uid_t>(-1), group) == 0)
        return;
    if (errno != EPERM)
        Fail("cannot write", errno);
}

AtomicFile::~AtomicFile() {
    if (!committed_ && !temporary_.empty())
        ::unlink(temporary_.c_str());
}

void AtomicFile::Fail(const char* what, int error) {
    throw Error(std::string(what) + " \"" + target_ + "\": " + ErrnoReason(error));
}

void AtomicFile::Write(std::string_view bytes) {
    if (const int error = WriteAll(fd_.Get(), bytes))
        Fail("cannot write", error);
}

std::int64_t AtomicFile::Seek(std::int64_t offset, int whence) {
    const off_t at = ::lseek(fd_.Get(), static_cast<off_t>(offset), whence);
    if (at < 0)
        Fail("cannot write", errno);
    return at;
}

void AtomicFile::Commit() {
    if (::fsync(fd_.Get()) != 0)
        Fail("cannot write", errno);
    if (::close(fd_.Release()) != 0)
        Fail("cannot write", errno);
    if (::rename(temporary_.c_str(), replaced_.c_str()) != 0)
        Fail("cannot replace", errno);
    committed_ = true;
}

}  // namespace softhyph
