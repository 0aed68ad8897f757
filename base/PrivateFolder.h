#pragma once

// A folder of the program's own for the files of one piece of work: made new (mkdtemp(3)) under
// $TMPDIR, or /tmp when it is unset or empty, with mode 0700 whatever the umask, and removed
// with all it holds when the PrivateFolder goes, also on the way out of an exception. Its name
// carries its owner's mark (base/OwnerMark.h: process id and start time), so that what a killed
// process left behind is found and removed by the next start of either program
// (RemoveLeftoverFolders).
//
//   PrivateFolder folder("office");   // "/tmp/softhyph-office-4711-90210-Xa81Qz"
//   folder.File("in.docx")            // "/tmp/softhyph-office-4711-90210-Xa81Qz/in.docx"
//   RemoveLeftoverFolders();          // removes /tmp/softhyph-office-815-377-Qq3zT0, 815 dead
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
    // `purpose` (small Latin letters) names the folder after the work it holds:
    // softhyph-<purpose>-<owner's mark>-XXXXXX.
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

// Removes, with all they hold, the private folders in $TMPDIR (or /tmp) whose owner has ended
// (a SIGKILL gives no process the chance to remove its own). Only what is surely such a folder
// goes: a folder, not a symbolic link nor a file, of the current user, named exactly as
// PrivateFolder names one, whose owner's process is gone (OwnerMark.h); everything else stays.
// Never fails: what cannot be read or removed stays as it is.
void RemoveLeftoverFolders();

}  // namespace softhyph
