#include "base/Stop.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace softhyph {

namespace {

std::atomic<int> stopSignal{0};
std::atomic<int> watchers{0};
std::atomic<bool> terminateOutsideWork{false};
// The pipe behind StopNotice: its read end, and the end the handler writes a byte to.
int noticeRead = -1;
std::atomic<int> noticeWrite{-1};

static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnStopSignal(int signal) {
    int none = 0;
    const int saved = errno;
    if (stopSignal.compare_exchange_strong(none, signal) && noticeWrite.load() >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(noticeWrite.load(), &byte, 1);
    }
    errno = saved;
    if (terminateOutsideWork.load() && watchers.load() == 0) {
        // Nothing is watching: end as the signal would have ended the program by default.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
}

}  // namespace

int StopSignal() {
    return stopSignal.load();
}

void ThrowIfStopped() {
    if (const int signal = stopSignal.load())
        throw Stopped(signal);
}

int StopNotice() {
    return noticeRead;
}

void CatchStopSignals(StopOutsideWork outside) {
    terminateOutsideWork = outside == StopOutsideWork::Terminate;
    if (noticeRead < 0) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
            noticeRead = ends[0];
            noticeWrite = ends[1];
        }
    }
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

StopWatch::StopWatch() {
    ++watchers;
}

StopWatch::~StopWatch() {
    --watchers;
}

}  // namespace softhyph
