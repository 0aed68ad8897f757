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
// enough of those ahead of it are written, and one that weighs more than the whole budget goes
// through alone. An exception from any stage stops the run and comes out of the call; the writes
// before it have been made.

#include <cstddef>
#include <functional>
#include <memory>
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

// The stages of RunInOrder, on items known by their slot (0 to 2 × jobs - 1), as
// RunInOrderOnJobs runs them.
struct InOrderStages {
    std::function<bool(std::size_t slot)> read;
    std::function<void(std::size_t slot)> work;
    std::function<void(std::size_t slot)> write;
    std::function<std::size_t(std::size_t slot)> weigh;
};

// RunInOrder's jobs: `jobs` threads at most (the calling one and others, started as there is
// work for them), which sleep while there is nothing for them to do. Slots 0 and 1 hold the
// first two items, read already.
void RunInOrderOnJobs(int jobs, const InOrderStages& stages, std::size_t budget);

// `read(item)` fills the next item and returns false at the end (the item may hold what an earlier
// one left: read resets what it needs); `work(item)` runs on any job, several at once;
// `write(item)` sees the items in the order `read` gave them, one at a time, and so does `read`.
// `weigh(item)`, once read, is the item's share of `budget`. With one job, or a document of one
// item, all three run in turn on the calling thread, on one item. A job with nothing to do
// sleeps: a slow stage in order (a write to a pipe that is not read) costs the others no time.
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
    // Made as they are first needed, and reused.
    std::vector<std::unique_ptr<Item>> items(2 * static_cast<std::size_t>(jobs));
    const auto at = [&](std::size_t slot) -> Item& {
        if (!items[slot])
            items[slot] = std::make_unique<Item>();
        return *items[slot];
    };
    // The first two items are read here: a document of one item (a short text) is worked and
    // written on the calling thread, and no job is started for it.
    if (!read(at(0)))
        return;
    if (!read(at(1))) {
        work(at(0));
        write(at(0));
        return;
    }
    const InOrderStages stages{
        [&](std::size_t slot) { return read(at(slot)); },
        [&](std::size_t slot) { work(at(slot)); },
        [&](std::size_t slot) { write(at(slot)); },
        [&](std::size_t slot) -> std::size_t { return weigh(at(slot)); },
    };
    RunInOrderOnJobs(jobs, stages, budget);
}

// The same with no budget: at most two items a job in flight.
template <typename Item, typename Read, typename Work, typename Write>
void RunInOrder(int jobs, Read read, Work work, Write write) {
    RunInOrder<Item>(
        jobs, std::move(read), std::move(work), std::move(write),
        [](const Item&) { return std::size_t{0}; }, 0);
}

}  // namespace softhyph
