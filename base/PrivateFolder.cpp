#include "base/PrivateFolder.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "base/Error.h"
#include "base/Posix.h"

namespace softhyph {

namespace fs = std::filesystem;

PrivateFolder::PrivateFolder(std::string_view purpose) {
    const char* tmpdir = ::getenv("TMPDIR");
    std::string base = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
    std::error_code error;
    base = fs::absolute(base, error).string();
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    std::string name = base + "/softhyph-" + std::string(purpose) + "-XXXXXX";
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

std::string PrivateFolder::File(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

}  // namespace softhyph
