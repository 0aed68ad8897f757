#pragma once

// softhyph-cli's command line, and every check that can be made before slow work starts: the one
// place where the tool's options are read and where their failures are worded.
//
//   softhyph-cli [--dictionary FILE] [--unknown-words leave|patterns] [--min-before N]
//                [--min-after N] [--capitals leave|hyphenate] [--capitalized leave|hyphenate]
//                [--encoding NAME] [--to text|rtf|html] [--shy entity|char] [-o|--output FILE]
//                [-j|--jobs N] [INPUT]
//   softhyph-cli [OPTIONS] --in-place FILE... | --output-dir DIR FILE...
//   softhyph-cli --remove [--encoding NAME] [-o|--output FILE] [INPUT]   (or a batch's form)
//   softhyph-cli -h|--help | -V|--version | --check-data
//
// ParseOptions reads the arguments as getopt_long reads them: a value as the next argument or
// after "=" (--to rtf, --to=rtf; -o out.txt, -oout.txt), options and INPUT in any order, "--"
// ending the options, a long option by any unambiguous start of its name (--dict). A UsageError
// for an unknown option, a missing value, a value given to --help or --version, an unknown
// format, encoding or answer for unknown words, capitals or capitalised words, a number of
// letters that is none from 0 to 20, a second INPUT ("--" included):
//
//   --to                 "option --to needs a value"
//   -x, --bogus=1        "unknown option -x", "unknown option --bogus"
//   a.txt -- b.txt       "more than one INPUT (\"a.txt\" and \"b.txt\")"
//
// Several files are taken with --in-place or --output-dir alone (cli/Batch.h), and those refuse
// what cannot apply to each file on its own:
//
//   --in-place -         "--in-place takes files, not standard input"
//   --in-place -o x a b  "--output does not go with --in-place or --output-dir"
//   --output-dir d --to rtf a   "--to does not go with --in-place or --output-dir: each file
//                                keeps its format"
//
// --remove takes soft hyphens out (cli/Removal.h), and refuses what shapes breaks or formats:
//
//   --remove --min-before 2    "--min-before does not go with --remove: soft hyphens are taken
//                               out as they are" (also --dictionary, --unknown-words,
//                               --min-after, --capitals, --capitalized, --to, --shy)
//
// Prepare
// then opens and checks what they name, in this order, before any conversion or pass: the input (a
// regular file, a named pipe or standard input; a folder or a device is refused, and a file of a
// batch must be a regular one), the word list
// (read and checked in full, WordListFile.h), and the output file (made beside its target, so that
// a folder that does not exist or cannot be written fails now). Failures are Errors, worded as the
// window words them where it has the same failure.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/AtomicFile.h"
#include "base/Posix.h"
#include "cli/OutputQueue.h"
#include "cli/PieceWriter.h"
#include "dictionary/Dictionary.h"
#include "formats/DocumentFormats.h"
#include "formats/TextDecoder.h"
#include "inplace/HtmlInPlace.h"
#include "pass/HyphenationSettings.h"

namespace softhyph::cli {

struct UsageError {
    std::string message;
};

extern const std::string_view kUsage;
extern const std::string_view kHelp;
// What --version says after the version: the copyright, and the licences of the program, of its
// built-in word list and of its built-in patterns.
extern const std::string_view kCopyright;

struct Options {
    std::optional<std::string> dictionary;
    // --unknown-words patterns: the words the list does not hold broken by the built-in
    // patterns (pass/UnknownWords.h); leave, the default: left as they are.
    bool unknownWordsByPatterns = false;
    // --min-before N, --min-after N, --capitals leave|hyphenate, --capitalized leave|hyphenate
    // (pass/HyphenationSettings.h); the patterns are not among them.
    HyphenationSettings hyphenation;
    std::optional<Encoding> encoding;
    OutputFormat format = OutputFormat::Text;
    bool formatGiven = false;
    SoftHyphenForm shy = SoftHyphenForm::Entity;  // in an HTML page hyphenated in place
    std::optional<std::string> output;            // nothing or "-": standard output
    std::string input = "-";                      // "-": standard input
    // Several files, each hyphenated into its own output (cli/Batch.h): replaced (--in-place),
    // or written under its own name into outputDir (--output-dir). `inputs` holds every INPUT
    // in its order, `input` the first.
    bool inPlace = false;
    std::optional<std::string> outputDir;
    std::vector<std::string> inputs;
    bool Batch() const { return inPlace || outputDir.has_value(); }
    int jobs = 0;  // cores for the pass; 0: all
    // --remove: the soft hyphens taken out of the input instead (cli/Removal.h).
    bool remove = false;
    bool help = false;
    bool version = false;
    // --check-data: the data file checked in full (base/DataFile.h) and named, and nothing else.
    bool checkData = false;
};

Options ParseOptions(int argc, char** argv);

// What the options name, opened and checked.
struct Prepared {
    UniqueFd input;                             // standard input's own descriptor for "-"
    std::unique_ptr<Dictionary> ownDictionary;  // a given word list's
    const Dictionary* dictionary = nullptr;     // the given list's, or the built-in one
    std::unique_ptr<AtomicFile> output;         // nothing: standard output
    std::unique_ptr<OutputQueue> pieces;        // WritePiece's, on their way to a pipe
    std::unique_ptr<PieceWriter> taken;         // TakePiece's, on their way to a file
    bool direct = false;                        // standard output neither a file nor a pipe
};

// `words`, when given, is the word list already loaded, for the files of a batch: --dictionary
// is then neither read nor checked again.
Prepared Prepare(const Options& options, const Dictionary* words = nullptr);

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
// The same for a piece whose buffer may be taken: into a file (named by --output or not), the
// pieces are written behind the caller too, each whole and without a copy, several gathered into
// one write (PieceWriter.h), and `bytes` is left empty, with the room of one written before.
void TakePiece(Prepared& prepared, std::string& bytes);
void FinishOutput(Prepared& prepared);

}  // namespace softhyph::cli
