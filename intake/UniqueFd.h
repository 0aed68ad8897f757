#pragma once

// A file descriptor that closes itself when it goes out of scope.

#include <unistd.h>

namespace softhyph {

class UniqueFd {
  public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { Close(); }

    int Get() const { return fd_; }
    void Close() {
        // Not retried on EINTR: Linux releases the descriptor even then, and a retry could close
        // one that another thread has just been given.
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_;
};

}  // namespace softhyph
