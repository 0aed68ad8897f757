/*
 * Cuts the caller's bytes into chunks of one size and passes them through a bounded queue to one
 * writer thread, which calls the sink and hands the emptied buffers back. filling_ and writer_ are
 * used by the caller without the lock, so Write and Finish belong to one thread; lock_ guards the
 * queue, the spare buffers and the flags.
 */
#include "cli/OutputQueue.h"

#include <algorithm>
#include <utility>

namespace softhyph::cli {

// A chunk of 0 becomes 1: otherwise Write would take 0 bytes a turn and never end.
OutputQueue::OutputQueue(Sink sink, std::size_t chunk, std::size_t queued)
    : sink_(std::move(sink)), chunk_(std::max<std::size_t>(chunk, 1)), queued_(queued) {}

OutputQueue::~OutputQueue() {
    if (!writer_.joinable())
        return;
    {
        const std::lock_guard lock(lock_);
        abandoned_ = true;
    }
    filled_.notify_one();
    writer_.join();
}

void OutputQueue::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        if (filling_.capacity() < chunk_)
            filling_.reserve(chunk_);
        // With a chunk of 4, "abcdefghij" queues "abcd" and "efgh" and leaves "ij" for Finish.
        const std::size_t taken = std::min(bytes.size(), chunk_ - filling_.size());
        filling_.append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
        if (filling_.size() == chunk_)
            Queue();
    }
}

void OutputQueue::Queue() {
    std::unique_lock lock(lock_);
    if (!writer_.joinable())
        writer_ = std::thread([this] { WriteQueued(); });
    // A failure ends the wait too, as the writer has then left and frees no more room.
    room_.wait(lock, [&] { return full_.size() < queued_ || failure_; });
    if (failure_)
        std::rethrow_exception(failure_);
    full_.push_back(std::move(filling_));
    // A moved-from string holds unspecified content, so it is emptied before it is filled again.
    filling_.clear();
    if (!spare_.empty()) {
        filling_ = std::move(spare_.back());
        spare_.pop_back();
    }
    lock.unlock();
    filled_.notify_one();
}

void OutputQueue::WriteQueued() {
    std::unique_lock lock(lock_);
    for (;;) {
        filled_.wait(lock, [&] { return !full_.empty() || finishing_ || abandoned_; });
        // Finishing drains the queue first; abandoning leaves at once, whatever is queued.
        if (abandoned_ || full_.empty())
            return;
        std::string chunk = std::move(full_.front());
        full_.pop_front();
        lock.unlock();
        try {
            sink_(chunk);
        } catch (...) {
            lock.lock();
            failure_ = std::current_exception();
            room_.notify_all();
            return;
        }
        chunk.clear();
        lock.lock();
        spare_.push_back(std::move(chunk));
        room_.notify_one();
    }
}

void OutputQueue::Finish() {
    if (!writer_.joinable()) {
        if (!filling_.empty())
            sink_(filling_);
        filling_.clear();
        return;
    }
    // This can throw an earlier failure before finishing_ is set; the destructor then joins the
    // thread.
    if (!filling_.empty())
        Queue();
    {
        const std::lock_guard lock(lock_);
        finishing_ = true;
    }
    filled_.notify_one();
    writer_.join();
    if (failure_)
        std::rethrow_exception(failure_);
}

}  // namespace softhyph::cli
