#pragma once

// A folder of the program's own for the files of one piece of work: made new (mkdtemp(3)) under
// $TMPDIR, or /tmp when it is unset or empty, with mode 0700 whatever the umask, and removed
// with all it holds when the PrivateFolder goes, also on the way out of an exception.
//
//   PrivateFolder folder("office");   // "/tmp/softhyph-office-Xa81Qz"
//   folder.File("in.docx")            // "/tmp/softhyph-office-Xa81Qz/in.docx"
//
// The path is absolute (a relative $TMPDIR is taken from the current folder) and has no
// trailing slash. A folder that cannot be made is an Error for the user that names where it was
// to be: "Cannot make a temporary folder in "/nowhere". No such file or directory." Removal
// removes symbolic links inside, never what they point to, and ignores failures.

#include <string>
#include <string_view>

namespace softhyph {

class PrivateFolder {
  public:
    // `purpose` names the folder after the work it holds: softhyph-<purpose>-XXXXXX.
    explicit PrivateFolder(std::string_view purpose);
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder();

    const std::string& Path() const { return path_; }
    // The path of `name` inside the folder.
    std::string File(std::string_view name) const;

  private:
    std::string path_;
};

}  // namespace softhyph
