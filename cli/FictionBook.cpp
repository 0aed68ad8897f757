/*
 * Sends a FictionBook down one of two paths, chosen by whether the input's head counted any book
 * entries in an archive. A plain book goes through memory: its bytes are read whole, changed, and
 * passed to WriteOutput. An archive goes from path to path through RewriteArchiveFile, which takes
 * the actual work as a callback, so hyphenating and removal share the same handling of standard
 * input and of a file that replaces itself.
 */
#include "cli/FictionBook.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "base/AtomicFile.h"
#include "base/Error.h"
#include "base/Posix.h"
#include "base/PrivateFolder.h"
#include "inplace/FictionBookInPlace.h"

namespace softhyph::cli {

namespace {

namespace fs = std::filesystem;

std::string Shown(const Options& options) {
    return options.input == "-" ? "standard input" : "\"" + options.input + "\"";
}

// Needs `reading` already filled in by the hyphenation, so it can only be called after that.
void SayLanguage(const Options& options, const FictionBookReading& reading, const SayLine& say) {
    if (!reading.russian)
        say("softhyph-cli: " + Shown(options) + ": the book's language is \"" + reading.language +
            "\", not Russian; it is left as it was");
}

// The archive through `rewrite` (from a file to another), into the file the options name.
void RewriteArchiveFile(
    const Options& options, Prepared& prepared,
    const std::function<void(const std::string& input, const std::string& output,
                             const OfficeNames& shown)>& rewrite) {
    if (!options.output || *options.output == "-")
        throw Error(
            "a FictionBook archive is written into a file: name it with --output, or use "
            "--in-place");
    // The output file the archive's copy makes itself.
    prepared.output.reset();
    // The archive functions take a path, so standard input is named through its open descriptor:
    // descriptor 3 becomes /proc/self/fd/3. prepared.input must therefore stay open until the
    // rewrite is done.
    const std::string input = options.input == "-"
                                  ? "/proc/self/fd/" + std::to_string(prepared.input.Get())
                                  : options.input;
    // Names for messages, so that the user reads "standard input" and the real output, not the
    // /proc path or the copy made aside.
    const OfficeNames shown{options.input == "-" ? "standard input" : options.input,
                            *options.output};
    std::error_code error;
    // equivalent sees one file behind two spellings or a link. If the output does not exist yet it
    // gives false and sets `error`, which is rightly ignored: there is nothing to overwrite, and
    // the archive is written directly.
    if (input != *options.output && !fs::equivalent(input, *options.output, error)) {
        rewrite(input, *options.output, shown);
        return;
    }
    // --in-place: the copy is made aside, then put in the file's place whole.
    const PrivateFolder folder("fb2");
    const std::string aside = folder.File("book.fb2.zip");
    rewrite(input, aside, shown);
    const UniqueFd copy(::open(aside.c_str(), O_RDONLY | O_CLOEXEC));
    std::string bytes;
    // `failure` is an error number from either the open or the read, 0 when both went well. The
    // target is not opened for writing until all the bytes are in memory.
    if (const int failure = copy.Get() < 0 ? errno : ReadToEnd(copy.Get(), bytes))
        throw Error("cannot read the copy of " + Shown(options) + ": " + ErrnoReason(failure));
    AtomicFile out(*options.output);
    out.Write(bytes);
    out.Commit();
}

}  // namespace

void HyphenateFictionBookInput(const Options& options, Prepared& prepared, const InputHead& head,
                               const WholeInput& whole, const HyphenationSettings& settings,
                               const SayLine& say) {
    FictionBookReading reading;
    if (head.fictionBookEntries == 0) {
        WriteOutput(prepared, softhyph::HyphenateFictionBook(*prepared.dictionary, whole(),
                                                             settings, &reading));
    } else {
        RewriteArchiveFile(
            options, prepared,
            [&](const std::string& input, const std::string& output, const OfficeNames& shown) {
                HyphenateFictionBookArchive(*prepared.dictionary, input, output, settings, &reading,
                                            {}, shown);
            });
    }
    // Said last, so the note appears only once the output has been written without an exception.
    SayLanguage(options, reading, say);
}

void RemoveFromFictionBookInput(const Options& options, Prepared& prepared, const InputHead& head,
                                const WholeInput& whole) {
    if (head.fictionBookEntries == 0) {
        WriteOutput(prepared, softhyph::RemoveSoftHyphensFromFictionBook(whole()));
        return;
    }
    RewriteArchiveFile(
        options, prepared,
        [](const std::string& input, const std::string& output, const OfficeNames& shown) {
            RemoveSoftHyphensFromFictionBookArchive(input, output, {}, shown);
        });
}

}  // namespace softhyph::cli
