#pragma once

// A file descriptor that closes itself when it goes out of scope, and reading one to its end.

#include <unistd.h>

#include <cerrno>
#include <string>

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

// Appends what is left of `fd` to `data`; returns the error number of a failed read, or 0.
inline int ReadToEnd(int fd, std::string& data) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            data.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0)
            return 0;
        else if (errno != EINTR)
            return errno;
    }
}

}  // namespace softhyph
