#pragma once

// The tool's output written behind the pass, without a copy: each piece's buffer is handed over
// whole, written on a thread of its own, several pieces gathered into one write, and given back
// for a later piece once written, so that the pass waits neither on write(2) nor on a copy
// while the writer keeps up.
//
//   PieceWriter out([&](std::span<const std::string> pieces) { WriteGathered(fd, pieces); });
//   std::string piece = ...;
//   out.Take(piece);   // piece now holds an empty buffer (room kept); an earlier failure here
//   out.Finish();      // all of it written, or the failure thrown
//   // destroyed without Finish: the write under way ends, what is still held is dropped
//
// The sink gets the pieces in order, each whole, on the writer's thread, in runs of `gather`
// bytes or more but for the last and those written to make room (a pipe's reader is woken once a
// run, not once a piece); the writer starts at the second piece that holds bytes: an output of
// one piece is written by Finish on the calling thread, and no thread is started for it. An empty
// piece is nothing to write and reaches no sink. At most `held` bytes wait or are being written:
// beyond that, Take waits for room, and a piece larger than all of it goes when nothing else is
// held. A buffer given back has room for at most `kept` bytes: a larger one (a long line's) is let
// go instead.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace softhyph::cli {

class PieceWriter {
  public:
    using Sink = std::function<void(std::span<const std::string>)>;

    static constexpr std::size_t kGather = 1 << 20;
    // Four gathered writes' worth: on 400 MB at all cores as fast as 16 MiB, with a peak of
    // 77.7 MB against 85.4 (73.9 with no writer of its own).
    static constexpr std::size_t kHeld = 4 << 20;
    static constexpr std::size_t kKept = 1 << 20;

    explicit PieceWriter(Sink sink, std::size_t gather = kGather, std::size_t held = kHeld,
                         std::size_t kept = kKept);
    ~PieceWriter();
    PieceWriter(const PieceWriter&) = delete;
    PieceWriter& operator=(const PieceWriter&) = delete;

    // Takes `piece`'s bytes and leaves it empty, with the room of a buffer written earlier where
    // there is one.
    void Take(std::string& piece);
    void Finish();

  private:
    void WriteTaken();

    Sink sink_;
    std::size_t gather_;
    std::size_t held_;
    std::size_t kept_;
    std::string first_;  // the first piece, until a second one comes
    std::mutex lock_;
    std::condition_variable taken_, room_;
    std::deque<std::string> waiting_;
    std::size_t waitingBytes_ = 0;
    std::size_t heldBytes_ = 0;       // waiting or being written
    std::vector<std::string> spare_;  // written, emptied, their room kept
    bool roomWanted_ = false;         // Take waits for room
    bool finishing_ = false;
    bool abandoned_ = false;
    std::exception_ptr failure_;
    std::thread writer_;  // started at the second piece
};

}  // namespace softhyph::cli
