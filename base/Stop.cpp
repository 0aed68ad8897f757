#include "base/Stop.h"

#include <signal.h>
#include <unistd.h>

namespace softhyph {

namespace {

std::atomic<int> stopSignal{0};
std::atomic<int> watchers{0};
std::atomic<bool> terminateOutsideWork{false};

static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnStopSignal(int signal) {
    int none = 0;
    stopSignal.compare_exchange_strong(none, signal);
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

void CatchStopSignals(StopOutsideWork outside) {
    terminateOutsideWork = outside == StopOutsideWork::Terminate;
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
