/*
 * Moves whole string buffers from the caller to a writer thread, which passes them to the sink in
 * runs and returns the smaller ones for reuse. Two counts steer it under lock_: waitingBytes_ is
 * what the writer has not picked up, heldBytes_ also includes the run in the sink. first_ and
 * writer_ are used without the lock, so Take and Finish belong to one thread.
 */
#include "cli/PieceWriter.h"

#include <utility>

namespace softhyph::cli {

PieceWriter::PieceWriter(Sink sink, std::size_t gather, std::size_t held, std::size_t kept)
    : sink_(std::move(sink)), gather_(gather), held_(held), kept_(kept) {}

PieceWriter::~PieceWriter() {
    if (!writer_.joinable())
        return;
    {
        const std::lock_guard lock(lock_);
        abandoned_ = true;
    }
    taken_.notify_one();
    writer_.join();
}

void PieceWriter::Take(std::string& piece) {
    if (piece.empty())
        return;
    if (!writer_.joinable() && first_.empty()) {
        first_.swap(piece);
        return;
    }
    std::unique_lock lock(lock_);
    if (!writer_.joinable()) {
        waitingBytes_ = heldBytes_ = first_.size();
        waiting_.push_back(std::move(first_));
        first_ = std::string();
        writer_ = std::thread([this] { WriteTaken(); });
    }
    // With held_ at 10 and 6 bytes held, a piece of 4 goes in and one of 5 waits; a piece of 50
    // goes in only at 0.
    const auto room = [&] {
        return heldBytes_ == 0 || heldBytes_ + piece.size() <= held_ || failure_;
    };
    // With gather_ at 8, 6 bytes waiting would not wake the writer while Take waits for room:
    // without roomWanted_ each would wait for the other.
    if (!room()) {
        // What waits is written now, however little.
        roomWanted_ = true;
        taken_.notify_one();
        room_.wait(lock, room);
        roomWanted_ = false;
    }
    // Thrown before the piece is moved, so the caller still has its bytes.
    if (failure_)
        std::rethrow_exception(failure_);
    heldBytes_ += piece.size();
    waitingBytes_ += piece.size();
    waiting_.push_back(std::move(piece));
    piece = std::string();
    if (!spare_.empty()) {
        piece.swap(spare_.back());
        spare_.pop_back();
    }
    const bool enough = waitingBytes_ >= gather_;
    lock.unlock();
    if (enough)
        taken_.notify_one();
}

void PieceWriter::WriteTaken() {
    std::vector<std::string> run;
    std::unique_lock lock(lock_);
    for (;;) {
        taken_.wait(lock, [&] {
            return waitingBytes_ >= gather_ || (roomWanted_ && !waiting_.empty()) || finishing_ ||
                   abandoned_;
        });
        if (abandoned_ || waiting_.empty())
            return;
        // The run: from the front, until it holds `gather` bytes.
        std::size_t bytes = 0;
        // With gather_ at 8, pieces of 3, 4, 5 and 2 bytes give a run of 12, and the last piece
        // stays.
        while (!waiting_.empty() && bytes < gather_) {
            bytes += waiting_.front().size();
            run.push_back(std::move(waiting_.front()));
            waiting_.pop_front();
        }
        waitingBytes_ -= bytes;
        lock.unlock();
        try {
            sink_(run);
        } catch (...) {
            lock.lock();
            failure_ = std::current_exception();
            room_.notify_all();
            return;
        }
        lock.lock();
        // Lowered only now, as the run's buffers took up memory until the sink returned.
        heldBytes_ -= bytes;
        // Capacity decides, not size: a short piece in a large buffer would keep all that room.
        for (std::string& written : run)
            if (written.capacity() <= kept_) {
                written.clear();
                spare_.push_back(std::move(written));
            }
        run.clear();
        room_.notify_one();
    }
}

void PieceWriter::Finish() {
    if (!writer_.joinable()) {
        if (!first_.empty())
            sink_(std::span<const std::string>(&first_, 1));
        first_ = std::string();
        return;
    }
    {
        const std::lock_guard lock(lock_);
        finishing_ = true;
    }
    taken_.notify_one();
    writer_.join();
    // The writer has ended, so failure_ is read without the lock.
    if (failure_)
        std::rethrow_exception(failure_);
}

}  // namespace softhyph::cli
