#pragma once

// A file that is replaced whole or not at all. The bytes go to a temporary file in the target's
// folder, which takes the target's place by rename(2) only when all of them are written and
// synced; until then, and after any failure (a full disk, a file-size limit, an interruption),
// the target is as it was. So a document named as its own output is never damaged.
//
//   AtomicFile out("/home/anna/book.txt");   // creates /home/anna/.book.txt.4711-90210-XXXXXX
//   out.Write(bytes);  ...                   // Errors name the target and the reason
//   out.Commit();                            // book.txt now holds the new bytes
//   // destroyed without Commit: the temporary file is removed, book.txt untouched
//
// The temporary file's name carries its owner's mark (base/OwnerMark.h), so that one a killed
// process left behind is known for what it is: the next AtomicFile of the same target removes
// the temporary files of that target alone (".book.txt.<mark>-XXXXXX" beside it, regular files
// of the current user) whose owner is gone. A target whose name is too long for the mark gets a
// temporary file without it (".<name>.XXXXXX"), which nothing removes later.
//
// Every output of every route is written so, by one rule. A target that is a symbolic link has
// the file it points to replaced, the temporary file made beside that file (the link stays as it
// is). A new file gets the mode a plain creation would (0666 less the umask); a replaced one
// keeps its mode, and its owner and group as far as the user may give them (as `sed -i` does: a
// user who may not give a file away keeps it, and its group where they belong to it). The
// folder of the file replaced must be writable.
//
// A writer that goes back over what it wrote (libzip, for an archive's headers) moves with Seek:
//   out.Write(header); out.Write(data); out.Seek(start, SEEK_SET); out.Write(completed);

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Posix.h"

namespace softhyph {

class AtomicFile {
  public:
    // `shown`: the name messages give the output by, when `target` is a private file made for
    // the user's (inplace/InPlaceRoute.h); empty: `target` itself.
    explicit AtomicFile(const std::string& target, const std::string& shown = {});
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void Write(std::string_view bytes);
    // Moves where the next Write goes, as lseek(2) does (SEEK_SET, SEEK_CUR, SEEK_END); gives the
    // new offset. Seek(0, SEEK_CUR) tells the offset.
    std::int64_t Seek(std::int64_t offset, int whence);
    void Commit();

    const std::string& TemporaryPath() const { return temporary_; }

  private:
    [[noreturn]] void Fail(const char* what, int error);
    void KeepOwner(uid_t owner, gid_t group);

    std::string target_;    // as the user named it, for messages
    std::string replaced_;  // the file that is replaced: the target, its links followed
    std::string temporary_;
    UniqueFd fd_;
    bool committed_ = false;
};

}  // namespace softhyph
