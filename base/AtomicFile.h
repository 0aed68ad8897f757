#pragma once

// A file that is replaced whole or not at all. The bytes go to a temporary file in the target's
// folder, which takes the target's place by rename(2) only when all of them are written and
// synced; until then, and after any failure (a full disk, a file-size limit, an interruption),
// the target is as it was. So a document named as its own output is never damaged.
//
//   AtomicFile out("/home/anna/book.txt");   // creates /home/anna/.book.txt.XXXXXX
//   out.Write(bytes);  ...                   // Errors name the target and the reason
//   out.Commit();                            // book.txt now holds the new bytes
//   // destroyed without Commit: the temporary file is removed, book.txt untouched
//
// A target that is a symbolic link has the file it points to replaced (the link stays). A new
// file gets the mode a plain creation would (0666 less the umask); a replaced one keeps its own.
// The target's folder must be writable.

#include <string>
#include <string_view>

#include "base/Posix.h"

namespace softhyph {

class AtomicFile {
  public:
    explicit AtomicFile(const std::string& target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void Write(std::string_view bytes);
    void Commit();

    const std::string& TemporaryPath() const { return temporary_; }

  private:
    [[noreturn]] void Fail(const char* what, int error);

    std::string target_;    // as the user named it, for messages
    std::string replaced_;  // the file that is replaced: the target, its links followed
    std::string temporary_;
    UniqueFd fd_;
    bool committed_ = false;
};

}  // namespace softhyph
