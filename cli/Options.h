#pragma once

// softhyph-cli's command line, and every check that can be made before slow work starts: the one
// place where the tool's options are read and where their failures are worded.
//
//   softhyph-cli [--dictionary FILE] [--unknown-words leave|patterns] [--encoding NAME]
//                [--to text|rtf|html] [--shy entity|char] [--output FILE] [--jobs N] [INPUT]
//
// ParseOptions reads the arguments (a UsageError for an unknown option, a missing value, an
// unknown format, encoding or answer for unknown words, a second INPUT, "--" included). Prepare
// then opens and checks what they name, in this order, before any conversion or pass: the input (a
// regular file, a named pipe or standard input; a folder or a device is refused), the word list
// (read and checked in full, WordListFile.h), and the output file (made beside its target, so that
// a folder that does not exist or cannot be written fails now). Failures are Errors, worded as the
// window words them where it has the same failure.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/AtomicFile.h"
#include "base/Posix.h"
#include "cli/OutputQueue.h"
#include "dictionary/Dictionary.h"
#include "formats/DocumentFormats.h"
#include "formats/TextDecoder.h"
#include "inplace/HtmlInPlace.h"

namespace softhyph::cli {

struct UsageError {
    std::string message;
};

extern const std::string_view kUsage;
extern const std::string_view kHelp;

struct Options {
    std::optional<std::string> dictionary;
    // --unknown-words patterns: the words the list does not hold broken by the built-in
    // patterns (pass/UnknownWords.h); leave, the default: left as they are.
    bool unknownWordsByPatterns = false;
    std::optional<Encoding> encoding;
    OutputFormat format = OutputFormat::Text;
    bool formatGiven = false;
    SoftHyphenForm shy = SoftHyphenForm::Entity;  // in an HTML page hyphenated in place
    std::optional<std::string> output;            // nothing or "-": standard output
    std::string input = "-";                      // "-": standard input
    int jobs = 0;                                 // cores for the pass; 0: all
    bool help = false;
    bool version = false;
};

Options ParseOptions(int argc, char** argv);

// What the options name, opened and checked.
struct Prepared {
    UniqueFd input;                             // standard input's own descriptor for "-"
    std::unique_ptr<Dictionary> ownDictionary;  // a given word list's
    const Dictionary* dictionary = nullptr;     // the given list's, or the built-in one
    std::unique_ptr<AtomicFile> output;         // nothing: standard output
    std::unique_ptr<OutputQueue> pieces;        // WritePiece's, on their way to a pipe
};

Prepared Prepare(const Options& options);

// The bytes of the prepared input; `name` is the input as given.
std::string ReadInput(const Prepared& prepared, const std::string& name);

// Writes `bytes` where the options send the output, or throws the Error that says why it could
// not: "cannot write to standard output: No space left on device".
void WriteOutput(Prepared& prepared, std::string_view bytes);

// The same in pieces: each piece as it comes, then FinishOutput, which puts an output file in
// place once all of it is written. Into a pipe (or a socket) on standard output, the pieces are
// written behind the caller, in large writes (OutputQueue.h), so that a reader that lags holds
// up no work: a failure to write comes out of a later WritePiece or out of FinishOutput; the
// pipe is first given as much room as the system allows, up to a few writes. A file takes each
// piece at once.
void WritePiece(Prepared& prepared, std::string_view bytes);
void FinishOutput(Prepared& prepared);

}  // namespace softhyph::cli
