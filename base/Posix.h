#pragma once

// The POSIX helpers every layer shares: a file descriptor that closes itself, reading one to its
// end and writing all of a buffer to one, and the words of an error number.
//
//   std::string bytes;
//   if (const int error = ReadToEnd(fd, bytes)) throw Error("Cannot read. " + ErrnoReason(error));
//
// Both loops retry a call that a signal interrupted (EINTR) and stop at any other failure; a
// read interrupted by a stop signal (see Stop.h) ends with EINTR, so that its caller can stop.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "base/Stop.h"

namespace softhyph {

class UniqueFd {
  public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = other.Release();
        }
        return *this;
    }
    ~UniqueFd() { Close(); }

    int Get() const { return fd_; }
    // Gives the descriptor up without closing it.
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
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
        else if (errno != EINTR || StopSignal() != 0)
            return errno;
    }
}

// Writes all of `data`; returns the error number of a failed write, or 0.
inline int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n >= 0)
            data.remove_prefix(static_cast<std::size_t>(n));
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

// The system's words for an error number: ErrnoReason(ENOENT) == "No such file or directory".
inline std::string ErrnoReason(int error) {
    return ::strerror(error);
}

}  // namespace softhyph
