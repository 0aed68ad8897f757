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
// Memory: two pieces a job are in flight at most, whatever the document's size. An exception
// from any stage stops the run and comes out of the call; the writes before it have been made.

#include <tbb/parallel_pipeline.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "dictionary/Dictionary.h"
#include "formats/StyledText.h"

namespace softhyph {

struct RussianPatternSets;

// Rebuilds `lines` in place: each non-empty line as the pass rebuilds it (LineRebuilder.h),
// plain; empty lines stay. `unknownWords`: the patterns for the cores the dictionary does not
// find, or null.
void RebuildLines(const Dictionary& dictionary, StyledDocument& lines,
                  const RussianPatternSets* unknownWords = nullptr);

class LineRebuilder;
// This thread's rebuilder for `dictionary` and `unknownWords` (LineRebuilder.h), made at its
// first use.
LineRebuilder& RebuilderFor(const Dictionary& dictionary,
                            const RussianPatternSets* unknownWords = nullptr);

// jobs: 0 or less for one per core.
int JobsFor(int jobs);

// `read(item)` fills the next item and returns false at the end; `work(item)` runs on any job,
// several at once; `write(item)` sees the items in the order `read` gave them. With one job, all
// three run in turn on the calling thread.
template <typename Item, typename Read, typename Work, typename Write>
void RunInOrder(int jobs, Read read, Work work, Write write) {
    jobs = JobsFor(jobs);
    if (jobs == 1) {
        Item item;
        while (read(item)) {
            work(item);
            write(item);
        }
        return;
    }
    using Held = std::unique_ptr<Item>;
    tbb::task_arena arena(jobs);
    arena.execute([&] {
        tbb::parallel_pipeline(
            static_cast<std::size_t>(2 * jobs),
            tbb::make_filter<void, Held>(tbb::filter_mode::serial_in_order,
                                         [&](tbb::flow_control& control) -> Held {
                                             auto item = std::make_unique<Item>();
                                             if (!read(*item)) {
                                                 control.stop();
                                                 return nullptr;
                                             }
                                             return item;
                                         }) &
                tbb::make_filter<Held, Held>(tbb::filter_mode::parallel,
                                             [&](Held item) {
                                                 work(*item);
                                                 return item;
                                             }) &
                tbb::make_filter<Held, void>(tbb::filter_mode::serial_in_order,
                                             [&](Held item) { write(*item); }));
    });
}

}  // namespace softhyph
