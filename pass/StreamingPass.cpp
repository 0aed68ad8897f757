#include "pass/StreamingPass.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "base/Cores.h"
#include "pass/LineRebuilder.h"

namespace softhyph {

LineRebuilder& RebuilderFor(const Dictionary& dictionary, const HyphenationSettings& settings) {
    // One rebuilder per thread, dictionary and settings: its buffers grow to the longest line
    // once.
    thread_local std::unique_ptr<LineRebuilder> rebuilder;
    thread_local const Dictionary* rebuilderFor = nullptr;
    thread_local HyphenationSettings settingsFor;
    if (rebuilderFor != &dictionary || settingsFor != settings || !rebuilder) {
        rebuilder = std::make_unique<LineRebuilder>(dictionary, settings);
        rebuilderFor = &dictionary;
        settingsFor = settings;
    }
    return *rebuilder;
}

void RebuildLines(const Dictionary& dictionary, StyledDocument& lines,
                  const HyphenationSettings& settings) {
    LineRebuilder& rebuild = RebuilderFor(dictionary, settings);
    for (StyledLine& line : lines) {
        if (line.text.empty())
            continue;  // an empty line stays empty, with no space added
        const std::string& out = rebuild(line.text, line.foreign);
        line.text.assign(out);
        line.styles.assign(out.size(), TFontStyles{});
        line.breakStyle = TFontStyles{};
    }
}

namespace {

// The state of a run on several jobs, all of it under one lock. An item is read (one job at a
// time), admitted into flight once the budget has room for it, worked on (by any job), and
// written once all read before it are (one job at a time); its slot is then free for the next
// read. A job takes whatever there is to do, a write first (it frees a slot and budget), then a
// read (so that there is work ahead), then work; and sleeps when there is nothing.
class InOrderRun {
  public:
    InOrderRun(int jobs, const InOrderStages& stages, std::size_t budget)
        : jobs_(jobs),
          stages_(stages),
          budget_(budget),
          slots_(2 * static_cast<std::size_t>(jobs)),
          worked_(slots_) {
        for (std::size_t slot = slots_; slot-- > 2;)
            free_.push_back(slot);
    }

    void Run() {
        {
            const std::lock_guard lock(lock_);
            Admit({0, stages_.weigh(0), 0});  // nothing is in flight: there is room for it
            if (const Token second{1, stages_.weigh(1), 1}; !Admit(second))
                pending_ = second;
            read_ = 2;
            Wake();
        }
        Job();
        for (std::thread& job : started_)
            job.join();
        if (failure_)
            std::rethrow_exception(failure_);
    }

  private:
    struct Token {
        std::size_t slot = 0;
        std::size_t weight = 0;
        std::uint64_t index = 0;  // in the order read
    };

    // Into flight, if the budget has room: there is always room for one item.
    bool Admit(const Token& token) {
        if (inFlight_ > 0 && (held_ > budget_ || token.weight > budget_ - held_))
            return false;
        held_ += token.weight;
        ++inFlight_;
        work_.push_back(token);
        return true;
    }

    bool CanRead() const { return !reading_ && !ended_ && !pending_ && !free_.empty(); }
    bool CanWrite() const { return !writing_ && worked_[written_ % slots_].has_value(); }
    bool Done() const { return failure_ || (ended_ && inFlight_ == 0 && !pending_ && !reading_); }

    // After a change, wakes or starts jobs for what there is to do beyond the one thing the job
    // that made it takes next.
    void Wake() {
        if (Done()) {
            woken_.notify_all();
            return;
        }
        std::size_t more = work_.size() + (CanRead() ? 1 : 0) + (CanWrite() ? 1 : 0);
        if (more > 0)
            --more;
        for (; more > 0 && sleeping_ > 0; --more)
            woken_.notify_one();
        // A job cannot be started (no more threads): the jobs there are do the work.
        for (; more > 0 && static_cast<int>(started_.size()) + 1 < jobs_; --more) {
            try {
                started_.emplace_back([this] { Job(); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }

    void Fail() {
        if (!failure_)
            failure_ = std::current_exception();
        Wake();
    }

    void Job() {
        std::unique_lock lock(lock_);
        while (!Done()) {
            if (CanWrite()) {
                writing_ = true;
                const Token token = *worked_[written_ % slots_];
                worked_[written_ % slots_].reset();
                lock.unlock();
                try {
                    stages_.write(token.slot);
                } catch (...) {
                    lock.lock();
                    Fail();
                    break;
                }
                lock.lock();
                writing_ = false;
                ++written_;
                held_ -= token.weight;
                --inFlight_;
                free_.push_back(token.slot);
                if (pending_ && Admit(*pending_))
                    pending_.reset();
            } else if (CanRead()) {
                reading_ = true;
                const std::size_t slot = free_.back();
                free_.pop_back();
                lock.unlock();
                bool read = false;
                std::size_t weight = 0;
                try {
                    read = stages_.read(slot);
                    if (read)
                        weight = stages_.weigh(slot);
                } catch (...) {
                    lock.lock();
                    reading_ = false;
                    Fail();
                    break;
                }
                lock.lock();
                reading_ = false;
                if (!read) {
                    ended_ = true;
                    free_.push_back(slot);
                } else if (const Token token{slot, weight, read_++}; !Admit(token)) {
                    pending_ = token;
                }
            } else if (!work_.empty()) {
                const Token token = work_.front();
                work_.pop_front();
                lock.unlock();
                try {
                    stages_.work(token.slot);
                } catch (...) {
                    lock.lock();
                    Fail();
                    break;
                }
                lock.lock();
                worked_[token.index % slots_] = token;
            } else {
                ++sleeping_;
                woken_.wait(lock);
                --sleeping_;
                continue;
            }
            Wake();
        }
    }

    const int jobs_;
    const InOrderStages& stages_;
    const std::size_t budget_;
    const std::size_t slots_;
    std::mutex lock_;
    std::condition_variable woken_;
    std::vector<std::thread> started_;
    int sleeping_ = 0;
    std::vector<std::size_t> free_;             // slots not in flight
    std::optional<Token> pending_;              // read, waiting for room in the budget
    std::deque<Token> work_;                    // admitted, to be worked on
    std::vector<std::optional<Token>> worked_;  // by index modulo the slots, to be written
    std::uint64_t read_ = 0;
    std::uint64_t written_ = 0;
    std::size_t held_ = 0;  // the weight in flight
    std::size_t inFlight_ = 0;
    bool reading_ = false;
    bool writing_ = false;
    bool ended_ = false;
    std::exception_ptr failure_;
};

}  // namespace

void RunInOrderOnJobs(int jobs, const InOrderStages& stages, std::size_t budget) {
    InOrderRun(jobs, stages, budget).Run();
}

int JobsFor(int jobs) {
    // More jobs than cores gain nothing, and oneTBB would warn of the workers it cannot have.
    const int cores = UsableCores();
    return jobs > 0 ? std::min(jobs, cores) : cores;
}

}  // namespace softhyph
