#pragma once

// The tool's output written behind the pass: the pieces the pass hands on in order are gathered
// into large writes, made on a thread of their own, so that the pass never waits on its output
// (a pipe whose reader lags for a moment, a file's page cache) while the queue has room.
//
//   OutputQueue out([&](std::string_view bytes) { file.Write(bytes); });  // writes or throws
//   for (...) out.Write(piece);   // copied; an earlier write's failure comes out here
//   out.Finish();                 // all of it written, or the failure thrown
//   // destroyed without Finish: the write under way ends, what is still queued is dropped
//
// The sink gets the bytes in order, in chunks of `chunk` bytes (the last one shorter); it runs
// on the writer's thread, once a first chunk is full: an output shorter than a chunk is written
// by Finish on the calling thread, and no thread is started for it. At most `queued` full chunks
// wait while one is written: beyond that, Write waits for room. Nothing written: nothing reaches
// the sink, not even an empty write.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace softhyph::cli {

class OutputQueue {
  public:
    using Sink = std::function<void(std::string_view)>;

    static constexpr std::size_t kChunk = 1 << 20;
    static constexpr std::size_t kQueued = 4;

    explicit OutputQueue(Sink sink, std::size_t chunk = kChunk, std::size_t queued = kQueued);
    ~OutputQueue();
    OutputQueue(const OutputQueue&) = delete;
    OutputQueue& operator=(const OutputQueue&) = delete;

    void Write(std::string_view bytes);
    void Finish();

  private:
    void Queue();
    void WriteQueued();

    Sink sink_;
    std::size_t chunk_;
    std::size_t queued_;
    std::string filling_;  // the caller's
    std::mutex lock_;
    std::condition_variable filled_, room_;
    std::deque<std::string> full_;
    std::vector<std::string> spare_;  // written chunks, their room kept for the next ones
    bool finishing_ = false;
    bool abandoned_ = false;
    std::exception_ptr failure_;
    std::thread writer_;  // started at the first full chunk
};

}  // namespace softhyph::cli
