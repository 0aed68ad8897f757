#pragma once

// The pass over a document that comes and goes in pieces, on as many cores as it is given: the
// command-line tool's text files, the window's large pastes.
//
// For a document whose formatted copy carries no style (a text file: R1 and R2 hold the same
// plain lines), each output line depends on its own line alone: RebuildLines gives, for any run
// of lines, the lines Button5Click would leave in Rx2 for them, with their foreign characters, in
// plain style. So a document can be cut into runs that are rebuilt apart, at once, and joined in
// their order: the output is the same whatever the number of jobs.
//
//   RunInOrder<Piece>(jobs,
//       [&](Piece& p) { return source.Read(p); },        // in order, one at a time
//       [&](Piece& p) { Rebuild(p); },                   // at once, on all jobs
//       [&](Piece& p) { sink.Write(p); });               // in the order read gave them
//
// Memory: the items are made once and reused, each keeping the room its buffers grew to, so that
// a warm run allocates nothing per item; two items a job are in flight at most. Given a weight
// for each item (what its buffers hold, say) and a budget, the items in flight weigh no more than
// the budget together, whatever the document: an item that would take them over it waits until
// those ahead of it are written, and one that weighs more than the whole budget goes through
// alone. An exception from any stage stops the run and comes out of the call; the writes before
// it have been made.

#include <tbb/parallel_pipeline.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "dictionary/Dictionary.h"
#include "formats/StyledText.h"
#include "pass/HyphenationSettings.h"

namespace softhyph {

// Rebuilds `lines` in place: each non-empty line as the pass rebuilds it (LineRebuilder.h),
// plain; empty lines stay. `settings`: what is asked of the breaks beyond the list's answers, the
// patterns for unknown words among them (HyphenationSettings.h).
void RebuildLines(const Dictionary& dictionary, StyledDocument& lines,
                  const HyphenationSettings& settings = {});

class LineRebuilder;
// This thread's rebuilder for `dictionary` and `settings` (LineRebuilder.h), made at its
// first use.
LineRebuilder& RebuilderFor(const Dictionary& dictionary, const HyphenationSettings& settings = {});

// The jobs to run: `jobs`, but no more than the cores this process may run on (UsableCores, in
// base/Cores.h); 0 or less for all of those.
int JobsFor(int jobs);

// `read(item)` fills the next item and returns false at the end (the item may hold what an earlier
// one left: read resets what it needs); `work(item)` runs on any job, several at once;
// `write(item)` sees the items in the order `read` gave them. `weigh(item)`, once read, is the
// item's share of `budget`. With one job, or a document of one item, all three run in turn on
// the calling thread, on one item.
//
//   RunInOrder<Piece>(jobs, read, work, write,
//       [](const Piece& p) { return p.bytes.size(); }, 8 << 20);  // 8 MB of pieces at most
template <typename Item, typename Read, typename Work, typename Write, typename Weigh>
void RunInOrder(int jobs, Read read, Work work, Write write, Weigh weigh, std::size_t budget) {
    jobs = JobsFor(jobs);
    if (jobs == 1) {
        Item item;
        while (read(item)) {
            work(item);
            write(item);
        }
        return;
    }
    struct Token {
        Item* item = nullptr;
        std::size_t weight = 0;
    };
    // Every item made, and those not in flight: the first stage takes them while the last one
    // gives them back, on another thread.
    std::vector<std::unique_ptr<Item>> made;
    std::vector<Item*> idle;
    std::mutex idleLock;
    const auto take = [&]() -> Item* {
        const std::lock_guard lock(idleLock);
        if (idle.empty())
            return made.emplace_back(std::make_unique<Item>()).get();
        Item* item = idle.back();
        idle.pop_back();
        return item;
    };
    const auto giveBack = [&](Item* item) {
        const std::lock_guard lock(idleLock);
        idle.push_back(item);
    };
    // An item that the budget cannot take yet waits for the next round of the pipeline, which
    // starts once all ahead of it are written: a wait that blocks no thread (a stage that
    // blocked could hold the only thread the arena has).
    std::deque<Token> waiting;
    bool ended = false;
    // The first two items are read here: a document of one item (a short text) is worked and
    // written on the calling thread, and no pool of threads is started for it.
    for (int k = 0; k < 2; ++k) {
        Item* item = take();
        if (!read(*item)) {
            giveBack(item);
            ended = true;
            break;
        }
        waiting.push_back({item, weigh(*item)});
    }
    if (ended && waiting.size() <= 1) {
        for (const Token& token : waiting) {
            work(*token.item);
            write(*token.item);
        }
        return;
    }
    std::atomic<std::size_t> inFlight{0};  // their weight
    std::atomic<int> itemsInFlight{0};
    const auto first = [&](tbb::flow_control& control) -> Token {
        Token token;
        if (!waiting.empty()) {
            token = waiting.front();
            waiting.pop_front();
        } else {
            if (ended) {
                control.stop();
                return {};
            }
            token.item = take();
            if (!read(*token.item)) {
                giveBack(token.item);
                ended = true;
                control.stop();
                return {};
            }
            token.weight = weigh(*token.item);
        }
        const std::size_t held = inFlight.load();
        if (itemsInFlight.load() > 0 && (held > budget || token.weight > budget - held)) {
            waiting.push_front(token);
            control.stop();
            return {};
        }
        inFlight += token.weight;
        ++itemsInFlight;
        return token;
    };
    const auto middle = [&](Token token) {
        work(*token.item);
        return token;
    };
    const auto last = [&](Token token) {
        write(*token.item);
        inFlight -= token.weight;
        --itemsInFlight;
        giveBack(token.item);
    };
    tbb::task_arena arena(jobs);
    arena.execute([&] {
        while (!ended || !waiting.empty())
            tbb::parallel_pipeline(
                static_cast<std::size_t>(2 * jobs),
                tbb::make_filter<void, Token>(tbb::filter_mode::serial_in_order, first) &
                    tbb::make_filter<Token, Token>(tbb::filter_mode::parallel, middle) &
                    tbb::make_filter<Token, void>(tbb::filter_mode::serial_in_order, last));
    });
}

// The same with no budget: at most two items a job in flight.
template <typename Item, typename Read, typename Work, typename Write>
void RunInOrder(int jobs, Read read, Work work, Write write) {
    RunInOrder<Item>(
        jobs, std::move(read), std::move(work), std::move(write),
        [](const Item&) { return std::size_t{0}; }, 0);
}

}  // namespace softhyph
