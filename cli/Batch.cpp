/*
 * Spreads the files of one command over worker threads and hands each to a callback with options
 * of its own. CheckTargets has to run first, since RunBatch itself looks neither for clashing
 * targets nor for a missing output folder. In RunBatch the workers share a counter that deals out
 * the files, a count of failures and the stop signal, if one came. HyphenateOne decides whether
 * the callback writes straight to the target or to a private copy that CopyOver then puts in
 * place.
 */
#include "cli/Batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#include "base/AtomicFile.h"
#include "base/Cores.h"
#include "base/Error.h"
#include "base/Posix.h"
#include "base/PrivateFolder.h"
#include "base/Stop.h"
#include "cli/Route.h"
#include "formats/DocumentFormats.h"

namespace softhyph::cli {

namespace {

namespace fs = std::filesystem;

// The file a target names, its links and "." and ".." resolved as far as it exists: two
// names of one file are one key.
std::string KeyOf(const std::string& target) {
    std::error_code error;
    // weakly_canonical accepts a path whose last parts do not exist yet, as with an output file
    // still to be made. When it fails, the key is the path tidied as text alone, and links are
    // then not seen through.
    const fs::path resolved = fs::weakly_canonical(target, error);
    return error ? fs::path(target).lexically_normal().string() : resolved.string();
}

// Puts the finished document `from` in the place of `target`, whole or not at all.
void CopyOver(const std::string& from, const std::string& target) {
    const UniqueFd source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.Get() < 0)
        throw Error("cannot read the hyphenated copy of \"" + target + "\": " + ErrnoReason(errno));
    AtomicFile out(target);
    std::string buffer(1 << 20, '\0');
    for (;;) {
        const ssize_t n = ::read(source.Get(), buffer.data(), buffer.size());
        // A signal can cut the read short with nothing read: a stop request leaves by exception,
        // before Commit, and after another signal the read is tried again.
        if (n < 0 && errno == EINTR) {
            ThrowIfStopped();
            continue;
        }
        if (n < 0)
            throw Error("cannot read the hyphenated copy of \"" + target +
                        "\": " + ErrnoReason(errno));
        if (n == 0)
            break;
        out.Write(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    out.Commit();
}

// Whether `file` is an EPUB book, as its route tells one (an unreadable file is none here: its
// own route says why).
bool IsEpubFile(const std::string& file) {
    const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    std::string start(4096, '\0');
    const ssize_t n = fd.Get() < 0 ? -1 : ::pread(fd.Get(), start.data(), start.size(), 0);
    start.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return IsEpubBook(file, start);
}

void HyphenateOne(const Options& batch, const std::string& file, const HyphenateFile& hyphenate) {
    Options one = OptionsForFile(batch, file);
    // The archives' routes refuse to write over their input.
    if (!batch.inPlace || !(OfficeFormatOf(file) || IsEpubFile(file))) {
        hyphenate(one);
        return;
    }
    const PrivateFolder folder("batch");
    // The copy keeps the file's own name, extension included, since an office output takes its
    // format from the extension.
    one.output = folder.File(fs::path(file).filename().string());
    hyphenate(one);
    CopyOver(*one.output, file);
}

}  // namespace

std::string TargetOf(const Options& batch, const std::string& file) {
    if (!batch.outputDir)
        return file;
    return (fs::path(*batch.outputDir) / fs::path(file).filename()).string();
}

void CheckTargets(const Options& batch) {
    if (batch.outputDir) {
        struct stat status {};
        if (::stat(batch.outputDir->c_str(), &status) != 0)
            throw Error("the output folder \"" + *batch.outputDir +
                        "\" cannot be used: " + ErrnoReason(errno) + " (make it first)");
        if (!S_ISDIR(status.st_mode))
            throw Error("the output folder \"" + *batch.outputDir + "\" is not a folder");
    }
    std::map<std::string, std::string> fileOfTarget;
    for (const std::string& file : batch.inputs) {
        const std::string target = TargetOf(batch, file);
        // emplace leaves an entry that is already there alone, so at->second is the earlier file
        // with this key: for d/a.txt and e/a.txt under out, the second finds out/a.txt taken by
        // d/a.txt.
        const auto [at, isNew] = fileOfTarget.emplace(KeyOf(target), file);
        if (!isNew)
            throw Error("\"" + at->second + "\" and \"" + file + "\" would both be written to \"" +
                        target + "\"");
    }
}

Options OptionsForFile(const Options& batch, const std::string& file) {
    Options one = batch;
    one.input = file;
    one.inputs = {file};
    one.output = TargetOf(batch, file);
    // The files share the cores: one each.
    one.jobs = 1;
    return one;
}

int RunBatch(const Options& batch, const HyphenateFile& hyphenate, const SayLine& say) {
    const std::size_t files = batch.inputs.size();
    const int jobs = batch.jobs > 0 ? batch.jobs : UsableCores();
    // With 3 files and 8 jobs there are 3 workers: the calling thread and 2 more. With no files no
    // thread is started, and work() returns at once.
    const std::size_t workers = std::min(files, static_cast<std::size_t>(jobs));
    std::atomic<std::size_t> next = 0;
    std::atomic<int> failed = 0;
    std::atomic<int> stopSignal = 0;
    const auto work = [&] {
        // The stop is tested before a file is taken, so none is claimed after it is seen. next++
        // gives each index to one worker; next ends past the last file, as each worker that finds
        // the list used up still adds one.
        for (std::size_t i; stopSignal == 0 && (i = next++) < files;) {
            const std::string& file = batch.inputs[i];
            try {
                HyphenateOne(batch, file, hyphenate);
            } catch (const Stopped& stopped) {
                stopSignal = stopped.Signal();
            } catch (const std::exception& e) {
                // A read or a wait that a stop signal cut short reports it as its own failure.
                if (const int signal = StopSignal()) {
                    stopSignal = signal;
                    break;
                }
                ++failed;
                say("softhyph-cli: \"" + file + "\": " + e.what());
            } catch (const UsageError& e) {
                ++failed;
                say("softhyph-cli: \"" + file + "\": " + e.message);
            }
        }
    };
    // Declared after the counters and work, which the threads use by reference: should starting a
    // thread throw, the jthreads are joined before those go away.
    std::vector<std::jthread> threads;
    for (std::size_t i = 1; i < workers; ++i)
        threads.emplace_back(work);
    work();
    threads.clear();  // joined
    // Read after the join, when no worker can still set it. A stop outranks the failure count,
    // which is then not returned.
    if (stopSignal != 0)
        throw Stopped(stopSignal);
    return failed;
}

}  // namespace softhyph::cli
