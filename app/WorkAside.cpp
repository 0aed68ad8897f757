/*
 * Runs the work on a second thread while the calling thread alternates timed waits with
 * WhileWaiting. The mutex guards `done`; `failure` is set before it and read only once it is seen
 * true.
 */
#include "app/WorkAside.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "base/Wait.h"

void RunAside(const std::function<void()>& work) {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard lock(mutex);
        done = true;
        finished.notify_one();
    });
    // Whatever leaves this call, the work has ended first: it uses what the caller holds.
    struct Joined {
        std::thread& thread;
        ~Joined() { thread.join(); }
    } joined{worker};
    for (;;) {
        {
            std::unique_lock lock(mutex);
            if (finished.wait_for(lock, kAsideTick, [&] { return done; }))
                break;
        }
        // Called with the mutex released, so the worker can report its end while the hook runs.
        softhyph::WhileWaiting();
    }
    if (failure)
        std::rethrow_exception(failure);
}
