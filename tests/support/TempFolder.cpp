/*
 * Gives tests files of their own and temporary changes to the process, each undone by a
 * destructor. Setup reports most failures by throwing, whereas cleanup ignores them, because an
 * exception leaving a destructor would end the program. The environment and current directory
 * belong to the whole process, so other threads see those changes, and nested guards must end in
 * reverse order.
 */
#include "tests/support/TempFolder.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace softhyph::support {

TempFolder::TempFolder() {
    const char* tmpdir = ::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp overwrites the six X's in place, which is why the
    // name is a writable string.
    std::string name = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/softhyph-test-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + name);
    // Made absolute so that the path still holds if TMPDIR is relative and the current directory
    // changes later.
    path_ = std::filesystem::absolute(name);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Folders a test has closed to its owner are opened again, so that their contents can go.
    for (auto it = std::filesystem::recursive_directory_iterator(
             path_, std::filesystem::directory_options::skip_permission_denied, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // Access is added while the iterator stands on the folder, before the increment tries to
        // enter it. Symbolic links are left out because changing permissions follows them and
        // could alter a folder elsewhere.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempFolder::WriteFile(const std::filesystem::path& name,
                                            std::string_view contents, mode_t mode) const {
    // `name` must be relative: joining an absolute path would discard path_ and write outside the
    // folder.
    const std::filesystem::path file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    {
        // The enclosing block closes the stream before the path is returned, as a script still
        // open for writing cannot be executed.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        if (!out)
            throw std::runtime_error("cannot write " + file.string());
    }
    // Set explicitly because the umask limits the permissions a new file gets.
    if (::chmod(file.c_str(), mode) != 0)
        throw std::system_error(errno, std::generic_category(), "chmod " + file.string());
    return file;
}

std::filesystem::path TempFolder::MakeFolder(const std::filesystem::path& name) const {
    const std::filesystem::path folder = path_ / name;
    std::filesystem::create_directories(folder);
    return folder;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream contents;
    // An empty file inserts nothing and sets the fail bit on `contents`, but str() still returns
    // the empty string.
    contents << in.rdbuf();
    return contents.str();
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that cannot be opened yields an end iterator, so the loop is
    // skipped.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

ScopedEnvironment::ScopedEnvironment(std::string name, const char* value) : name_(std::move(name)) {
    const char* old = ::getenv(name_.c_str());
    // A variable set to an empty value differs from an unset one, and is restored as empty. The
    // old value is copied before setenv, which may invalidate the pointer.
    wasSet_ = old != nullptr;
    if (wasSet_)
        old_ = old;
    if (value)
        ::setenv(name_.c_str(), value, 1);
    else
        ::unsetenv(name_.c_str());
}

ScopedEnvironment::~ScopedEnvironment() {
    if (wasSet_)
        ::setenv(name_.c_str(), old_.c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

// The old directory is saved before the change. If the change throws, no destructor runs, and none
// is needed.
ScopedCurrentDirectory::ScopedCurrentDirectory(const std::filesystem::path& directory)
    : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
}

ScopedCurrentDirectory::~ScopedCurrentDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(old_, ignored);
}

}  // namespace softhyph::support
