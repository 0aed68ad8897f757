#pragma once

// A folder of a test's own, made fresh under $TMPDIR (or /tmp) and removed with everything in it
// when the test is done with it.
//
//   TempFolder folder;
//   const std::filesystem::path script = folder.WriteFile("bin/run", "#!/bin/sh\nexit 3\n", 0755);

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace softhyph::support {

class TempFolder {
  public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& Path() const { return path_; }

    // Writes `contents` to `name` (a path inside the folder; missing folders are made) with
    // the permissions `mode`, and returns its full path.
    std::filesystem::path WriteFile(const std::filesystem::path& name, std::string_view contents,
                                    mode_t mode = 0644) const;

    // A folder inside, made with its parents.
    std::filesystem::path MakeFolder(const std::filesystem::path& name) const;

  private:
    std::filesystem::path path_;
};

// A file's bytes; throws when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// The names in a folder, sorted; none when it does not exist.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

// An environment variable set, or unset when `value` is null, for as long as this lives.
class ScopedEnvironment {
  public:
    ScopedEnvironment(std::string name, const char* value);
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment();

  private:
    std::string name_;
    bool wasSet_;
    std::string old_;
};

// The current directory changed for as long as this lives.
class ScopedCurrentDirectory {
  public:
    explicit ScopedCurrentDirectory(const std::filesystem::path& directory);
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;
    ~ScopedCurrentDirectory();

  private:
    std::filesystem::path old_;
};

}  // namespace softhyph::support
