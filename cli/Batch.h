#pragma once

// softhyph-cli over several files (--in-place, --output-dir): each file takes its own way, as it
// would given alone with --output naming its target and keeping its format (an RTF file comes
// out as RTF, a page as itself, a .docx as a .docx), and one file's failure stops none of the
// others.
//
//   softhyph-cli --in-place a.txt b.rtf c.docx     each replaced by itself hyphenated
//   softhyph-cli --output-dir out a.txt d/b.rtf    out/a.txt and out/b.rtf; out must exist
//
// Before any file is worked on, CheckTargets refuses with an Error an output folder that does
// not exist or is no folder (it is never made: a mistyped name would scatter the outputs into a
// new folder), and two files that go to one target (d/a.txt and e/a.txt under one --output-dir,
// a file named twice, or through a link, for --in-place). RunBatch then hyphenates up to --jobs
// files at once (by default as many as the process may use cores), each on one core, and says
// each failure on one line with the file's name in front:
//
//   softhyph-cli: "b.rtf": cannot read "b.rtf": Permission denied
//
// A file replaced in place is replaced whole or not at all (base/AtomicFile.h: through a link,
// its mode and owner kept); an office document or an EPUB book, whose route refuses to write
// over its input, is written to a private folder first and copied over the file from there.

#include <functional>
#include <string>
#include <string_view>

#include "cli/Options.h"

namespace softhyph::cli {

// Where `file` goes: the file itself (--in-place), or the output folder and its name
// (--output-dir out, "d/b.rtf": "out/b.rtf").
std::string TargetOf(const Options& batch, const std::string& file);

void CheckTargets(const Options& batch);

// The options `file` is hyphenated with: `input` the file, `output` its target, one job.
Options OptionsForFile(const Options& batch, const std::string& file);

// Hyphenates one file of the batch, by the options OptionsForFile gives; throws on failure.
using HyphenateFile = std::function<void(const Options& file)>;
// Writes one line (without its line end) for the user; called from the threads that hyphenate,
// so it keeps a line whole against the others and against what those threads say themselves.
using SayLine = std::function<void(std::string_view line)>;

// Every file of `batch` through `hyphenate`; gives how many failed. A stop signal lets the
// files under way unwind, starts no other, and is thrown on as Stopped once they have.
int RunBatch(const Options& batch, const HyphenateFile& hyphenate, const SayLine& say);

}  // namespace softhyph::cli
