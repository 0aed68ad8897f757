#pragma once

// The pass over a styled document that comes in as lines, in order, and goes out in runs of
// lines, in order: softhyph-cli's RTF, read in pieces. The output lines are exactly those that
// Button5Click leaves in a MemoryOutputEditor when R1 holds the whole document and R2 its text,
// styles included, at every number of jobs.
//
//   HyphenateStyledStream(dictionary,
//       [&](StyledLine& line) { return reader.Next(line); },              // R1's lines, in order
//       [&](const StyledDocument& run, bool first, std::string& out) {    // on any job
//           DocumentWriter(format, first ? At::Start : At::AfterPlainLine).Add(run, out); },
//       [&](std::string_view out) { sink.Write(out); },                   // in order
//       jobs);
//
// What a line's output depends on beyond the line: its text on nothing (LineRebuilder.h); its
// styles, where its plain copy is its own text, on nothing either (each character its own,
// StyleCarryOver.h), and elsewhere on the carry-over's cursor, which walks R1 from one line to
// the next, may look ahead over any number of lines, and carries the style read last into lines
// without a captured word. So the carry-over walks every line in order as they are read, with
// the lines it may still touch held from the source (none are read twice); the cores it steps
// over are those the rebuilder will look up (ForEachCore), and each run of the line is tied to a
// word, whose place in the output the rebuilding then gives. A line that is its own plain copy
// keeps its characters' styles, which the rebuilding lines up with the output. Runs of lines are
// rebuilt, styled and written on all jobs at once (StreamingPass.h's RunInOrder), and handed on in
// order.
//
// Every output line's paragraph mark is plain, as in the memory editor: a run of lines can be
// written apart by a writer that goes on after a plain paragraph mark.
//
// Memory: the lines in flight (two runs of about 64 KiB of text a job) and those between the
// carry-over's cursor and the line being read, whatever the document's length. An exception
// from the source or a stage ends the pass there, the earlier runs handed on.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "formats/StyledText.h"
#include "pass/HyphenationSettings.h"

namespace softhyph {

class Dictionary;
// Gives the next line of R1, false after the last.
using StyledLineSource = std::function<bool(StyledLine& line)>;
// The plain copy R2 of line `index` made from its text and foreign characters in place, where
// R2 is not exactly R1's text.
using PlainCopy =
    std::function<void(std::int64_t index, std::string& text, ForeignCharacters& foreign)>;
// Appends to `out` a run of output lines as written; `first`: the document's first run.
using RunWriter = std::function<void(const StyledDocument& lines, bool first, std::string& out)>;

// About how much plain text a run of lines holds (a run ends after the line that reaches it):
// enough words to keep a job busy for a while, few enough that the runs in flight stay small.
inline constexpr std::size_t kStyledRunBytes = 64 * 1024;

// `settings`: what is asked of the breaks beyond the list's answers, the patterns for unknown words
// among them (HyphenationSettings.h). `jobs`: 0 or less for one per core. `runBytes`:
// kStyledRunBytes but in tests, which cut runs everywhere.
void HyphenateStyledStream(const Dictionary& dictionary, const StyledLineSource& source,
                           const RunWriter& write,
                           const std::function<void(std::string_view)>& emit, int jobs,
                           const HyphenationSettings& settings = {},
                           const PlainCopy& plainCopy = nullptr,
                           std::size_t runBytes = kStyledRunBytes);

}  // namespace softhyph
