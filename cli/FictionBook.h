#pragma once

// softhyph-cli's way with a FictionBook (inplace/FictionBookInPlace.h), once the route is told
// (cli/Route.h's CliRoute::FictionBook, cli/Removal.h's RemovalRoute::FictionBook):
//
//   book.fb2       read whole, hyphenated (or its soft hyphens taken out) and written where the
//                  options send the output, standard output included
//   book.fb2.zip   the archive copied with its book made anew, into a file: --output, --in-place
//                  or --output-dir (a file that replaces itself is made beside it first)
//
// A book whose language is not Russian comes out as it was, and `say` tells of it:
//
//   softhyph-cli: "book.fb2": the book's language is "en", not Russian; it is left as it was
//
// The Errors are the engine's, and for an archive to standard output: "a FictionBook archive is
// written into a file: name it with --output, or use --in-place".

#include <functional>
#include <string>

#include "cli/Batch.h"
#include "cli/Options.h"
#include "cli/Route.h"
#include "pass/HyphenationSettings.h"

namespace softhyph::cli {

// The input's bytes, whole; asked for only where the book is no archive.
using WholeInput = std::function<std::string()>;

void HyphenateFictionBookInput(const Options& options, Prepared& prepared, const InputHead& head,
                               const WholeInput& whole, const HyphenationSettings& settings,
                               const SayLine& say);

void RemoveFromFictionBookInput(const Options& options, Prepared& prepared, const InputHead& head,
                                const WholeInput& whole);

}  // namespace softhyph::cli
