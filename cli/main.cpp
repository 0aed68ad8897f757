// softhyph-cli: the hyphenation pass as a batch tool. A document comes in as RTF or text and
// goes out hyphenated as text, RTF or HTML, as the window would show it after a paste.

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/AtomicFile.h"
#include "base/BuiltInData.h"
#include "base/Error.h"
#include "base/Posix.h"
#include "base/PrivateFolder.h"
#include "base/Stop.h"
#include "cli/Batch.h"
#include "cli/FictionBook.h"
#include "cli/Messages.h"
#include "cli/Options.h"
#include "cli/Removal.h"
#include "cli/Route.h"
#include "dictionary/BuiltInWordList.h"
#include "dictionary/Dictionary.h"
#include "editors/MemoryEditors.h"
#include "formats/DocumentFormats.h"
#include "formats/TextFile.h"
#include "hyphenation/BuiltInPatterns.h"
#include "inplace/EpubInPlace.h"
#include "inplace/HtmlInPlace.h"
#include "inplace/InPlaceRoute.h"
#include "intake/Clipboard.h"
#include "intake/FileIntake.h"
#include "intake/Intake.h"
#include "intake/OfficeCheck.h"
#include "intake/RtfStream.h"
#include "intake/TextStream.h"
#include "intake/WordListFile.h"
#include "intake/office/LibreOfficeServer.h"
#include "pass/HyphenationPass.h"

namespace {

using softhyph::Error;

using softhyph::cli::CliRoute;
using softhyph::cli::InputHead;
using softhyph::cli::Options;
using softhyph::cli::UsageError;

constexpr std::size_t kLargeInput = std::size_t{1} << 20;

constexpr std::string_view kName = "softhyph-cli: ";

// A line on standard error, whole (the files of a batch are hyphenated on several threads), its
// message after the program's name in the user's language.
void Say(std::string_view line) {
    const std::string said =
        line.starts_with(kName)
            ? std::string(kName) + softhyph::cli::Localized(line.substr(kName.size()))
            : std::string(line);
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    std::cerr << said << '\n' << std::flush;
}

// How far the work on a large input has come, on standard error once a percent, when standard
// error is a terminal that can go back over its line (TERM set, and not "dumb": the line is
// rewritten after a carriage return and cleared at the end with an erase sequence). Nothing for
// an input of 1 MiB or less, nor for the files of a batch, which share the line.
class Progress {
  public:
    Progress(const Options& options, std::int64_t inputSize)
        : shown_(!options.Batch() && inputSize > static_cast<std::int64_t>(kLargeInput) &&
                         CanRewriteALine()
                     ? -1
                     : kNever) {}
    ~Progress() {
        if (shown_ >= 0)
            std::fputs("\r\033[K", stderr);
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    // `done` of `total` (bytes read, lines hyphenated).
    void Show(std::int64_t done, std::int64_t total) {
        if (shown_ == kNever)
            return;
        if (const auto percent = static_cast<int>(100 * done / std::max<std::int64_t>(total, 1));
            percent != shown_)
            std::fprintf(stderr, "\rsofthyph-cli: %d%%", shown_ = percent);
    }

  private:
    static bool CanRewriteALine() {
        const char* const term = std::getenv("TERM");
        return isatty(STDERR_FILENO) && term != nullptr && *term != '\0' &&
               std::string_view(term) != "dumb";
    }

    static constexpr int kNever = -2;
    int shown_;
};

// R2 for the pass, showing the progress as the pass reads it.
class ProgressSource final : public softhyph::PlainSource {
  public:
    ProgressSource(softhyph::PlainSource& source, Progress& progress)
        : source_(source), progress_(progress) {}
    std::int64_t LineCount() const override { return source_.LineCount(); }
    std::string Line(std::int64_t i) const override {
        progress_.Show(i, LineCount());
        return source_.Line(i);
    }
    softhyph::ForeignCharacters Foreign(std::int64_t i) const override {
        return source_.Foreign(i);
    }
    void SetVisible(bool visible) override { source_.SetVisible(visible); }

  private:
    softhyph::PlainSource& source_;
    Progress& progress_;
};

// What the user asks of the breaks, with the patterns for the words the list does not hold when
// asked for.
softhyph::HyphenationSettings SettingsOf(const Options& options) {
    softhyph::HyphenationSettings settings = options.hyphenation;
    if (options.unknownWordsByPatterns)
        settings.unknownWords = &softhyph::BuiltInPatterns();
    return settings;
}

// The input, as far as it has been read.
struct Input {
    CliRoute route;
    InputHead head;
    std::optional<std::string> whole;  // its bytes, once read
};

// The bytes of an input that can be read from its start (OpenForStreaming).
std::string ReadFromStart(int fd, const std::string& name) {
    std::string bytes;
    // Read into one buffer of the file's size: one grown by doubling leaves the smaller ones in
    // the heap, which keeps what is freed (main's mallopt), as much again as the file.
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    ::lseek(fd, 0, SEEK_SET);
    if (const int error = softhyph::ReadToEnd(fd, bytes))
        throw Error("cannot read \"" + name + "\": " + softhyph::ErrnoReason(error));
    return bytes;
}

// The input's head and its route. Standard input is spooled to a private file first, so that
// it can be read again from its start, unless an office output is asked for, which only a named
// file can feed: it is then left unread.
Input ReadRoute(const Options& options, softhyph::cli::Prepared& prepared) {
    Input input;
    if (!(options.input == "-" && options.output && softhyph::OfficeFormatOf(*options.output))) {
        prepared.input = softhyph::OpenForStreaming(std::move(prepared.input), options.input);
        input.head.lead = softhyph::ReadLead(prepared.input.Get());
        softhyph::AppendAt(prepared.input.Get(), 0, softhyph::kEncodingSample, input.head.start);
        // Only the whole file tells an office document.
        if (softhyph::MayBeOfficeDocument(input.head.lead)) {
            input.whole = ReadFromStart(prepared.input.Get(), options.input);
            softhyph::cli::TellArchive(input.head, *input.whole);
        }
    }
    input.route = softhyph::cli::RouteOf(options, input.head);
    return input;
}

std::string WholeInput(const Options& options, const softhyph::cli::Prepared& prepared,
                       Input& input) {
    if (input.whole)
        return std::move(*input.whole);
    return ReadFromStart(prepared.input.Get(), options.input);
}

void HyphenateOfficeInPlace(const Options& options, softhyph::cli::Prepared& prepared,
                            const Input& input) {
    if (options.formatGiven)
        throw UsageError{
            "--to does not apply to an office output: its format comes from "
            "the extension of --output"};
    const std::optional<softhyph::OfficeFormat> from =
        softhyph::cli::OfficeInputFormat(options, input.head);
    if (!from)
        throw Error("\"" + options.input +
                    "\" is not a .doc, .docx or .odt document; an office output "
                    "needs one to come in");
    softhyph::HyphenateOfficeFile(
        *prepared.dictionary, options.input, *from, *options.output,
        *softhyph::OfficeFormatOf(*options.output),
        [](const std::string& source, softhyph::OfficeFormat format, const std::string& target,
           const std::string& document) {
            softhyph::ConvertDocument(source, format, target, document);
        },
        SettingsOf(options));
}

// An EPUB book, into a file: its pages hyphenated in place.
void HyphenateEpubInPlace(const Options& options, softhyph::cli::Prepared& prepared) {
    if (options.formatGiven)
        throw UsageError{"--to does not apply to an EPUB book: it comes out as one"};
    if (!options.output || *options.output == "-")
        throw Error(
            "an EPUB book is hyphenated into a file: name it with --output, or use --in-place");
    // The output file the book's route makes itself.
    prepared.output.reset();
    const std::string input = options.input == "-"
                                  ? "/proc/self/fd/" + std::to_string(prepared.input.Get())
                                  : options.input;
    softhyph::HyphenateEpub(
        *prepared.dictionary, input, *options.output, options.shy, SettingsOf(options),
        options.jobs, {},
        {options.input == "-" ? "standard input" : options.input, *options.output});
}

// An RTF document streams through the pass, in pieces, on all cores, with memory bounded
// whatever its size; R2 is `plainCopy` of R1's text where given.
void StreamRtf(const Options& options, softhyph::cli::Prepared& prepared,
               softhyph::RtfStream& stream, const softhyph::PlainCopy& plainCopy = nullptr) {
    Progress progress(options, stream.Size());
    stream.Hyphenate(
        *prepared.dictionary, options.format,
        [&](std::string_view bytes) {
            softhyph::cli::WritePiece(prepared, bytes);
            progress.Show(stream.Done(), stream.Size());
        },
        options.jobs, SettingsOf(options), plainCopy);
    softhyph::cli::FinishOutput(prepared);
}

// A text file streams through the pass, in pieces, on all cores, with memory bounded whatever
// its size.
void StreamText(const Options& options, softhyph::cli::Prepared& prepared) {
    const auto stream = softhyph::TextStream::Open(prepared.input.Get(), options.encoding);
    if (!stream)  // told apart by the same test as the route's
        throw Error("\"" + options.input + "\" changed while it was read");
    Progress progress(options, stream->Size());
    const softhyph::TextReading reading = softhyph::HyphenateText(
        *prepared.dictionary, *stream, options.format,
        [&](std::string& bytes) {
            softhyph::cli::TakePiece(prepared, bytes);
            progress.Show(stream->Done(), stream->Size());
        },
        options.jobs, SettingsOf(options));
    softhyph::cli::FinishOutput(prepared);
    const std::string shown = options.input == "-" ? "standard input" : "\"" + options.input + "\"";
    if (const std::string note = softhyph::InvalidBytesNote(shown, reading); !note.empty())
        Say("softhyph-cli: " + note);
}

// The route of the window's intake (TakeInFile), on in-memory editors and a private clipboard:
// the office program's conversion, streamed; or the whole document through the editors.
void TakeIn(const Options& options, softhyph::cli::Prepared& prepared, Input& input) {
    softhyph::MemoryClipboard clipboard;
    softhyph::LibreOfficeServer server(clipboard);
    softhyph::MemoryFormattedSource R1;
    softhyph::MemoryPlainSource R2;
    softhyph::MemoryOutputEditor Rx2;
    std::size_t inputSize = 0;
    const auto read = [&](const std::string&) {
        std::string bytes = WholeInput(options, prepared, input);
        inputSize = bytes.size();
        return bytes;
    };
    const auto pass = [&] {
        Progress progress(options, static_cast<std::int64_t>(inputSize));
        ProgressSource source(R2, progress);
        softhyph::Button5Click(*prepared.dictionary, R1, source, Rx2, nullptr, SettingsOf(options),
                               options.jobs);
    };
    const auto note = [](const std::string& message) { Say("softhyph-cli: " + message); };
    // The converted RTF is read from its file as it is hyphenated, R2 made as the clipboard's
    // plain copy would make it.
    bool streamed = false;
    const auto convertAndPass = [&](const std::string& name) {
        softhyph::ReadConvertedRtf(name, [&](int fd) {
            const auto stream = softhyph::RtfStream::Open(fd);
            if (!stream)  // changed since the conversion was checked
                throw Error("What LibreOffice wrote for \"" + name + "\" is not RTF.");
            StreamRtf(options, prepared, *stream, softhyph::PlainAsPasted);
        });
        streamed = true;
    };
    // No editor limit here: the tool takes documents of any length.
    const softhyph::IntakeEditors editors{Rx2, R1, R2, std::numeric_limits<std::int64_t>::max()};
    softhyph::TakeInFile(options.input, softhyph::Origin::CommandLine,
                         {server, clipboard, editors, pass, options.encoding, note, convertAndPass},
                         read);
    if (!streamed)
        softhyph::cli::WriteOutput(prepared,
                                   softhyph::WriteDocument(Rx2.Document(), options.format));
}

// One document, from the input the options name to their output. `words`: the word list
// already loaded for a batch, or null.
void Hyphenate(const Options& given, const softhyph::Dictionary* words = nullptr) {
    // Everything the options name is checked before any conversion or pass starts.
    softhyph::cli::Prepared prepared = softhyph::cli::Prepare(given, words);
    Input input = ReadRoute(given, prepared);
    Options options = given;
    if (options.Batch()) {
        // A file of a batch keeps its format under its name: RTF comes out as RTF, and an office
        // document only as one, which its name must then say.
        if (input.route == CliRoute::RtfStream)
            options.format = softhyph::OutputFormat::Rtf;
        if (input.route == CliRoute::OfficeThroughLibreOffice)
            throw Error(
                "an office document under a name that does not end in its format's .docx, .odt "
                "or .doc");
    }
    switch (input.route) {
        case CliRoute::OfficeInPlace:
            HyphenateOfficeInPlace(options, prepared, input);
            break;
        case CliRoute::HtmlInPlace: {
            softhyph::TextReading reading;
            softhyph::cli::WriteOutput(
                prepared,
                softhyph::HyphenateHtml(*prepared.dictionary, WholeInput(options, prepared, input),
                                        options.shy, SettingsOf(options), options.jobs, &reading));
            const std::string shown =
                options.input == "-" ? "standard input" : "\"" + options.input + "\"";
            if (const std::string note =
                    softhyph::InvalidBytesNote(shown, reading, softhyph::InvalidBytesGo::InPlace);
                !note.empty())
                Say("softhyph-cli: " + note);
            break;
        }
        case CliRoute::RtfStream: {
            const auto stream = softhyph::RtfStream::Open(prepared.input.Get());
            if (!stream)  // told apart by the same test as the route's
                throw Error("\"" + options.input + "\" changed while it was read");
            StreamRtf(options, prepared, *stream);
            break;
        }
        case CliRoute::TextStream:
            StreamText(options, prepared);
            break;
        case CliRoute::OfficeThroughLibreOffice:
            TakeIn(options, prepared, input);
            break;
        case CliRoute::EpubInPlace:
            HyphenateEpubInPlace(options, prepared);
            break;
        case CliRoute::FictionBook:
            softhyph::cli::HyphenateFictionBookInput(
                options, prepared, input.head, [&] { return WholeInput(options, prepared, input); },
                SettingsOf(options), Say);
            break;
        case CliRoute::NotText:
            throw Error(softhyph::cli::NotTextMessage(options));
    }
}

int Run(const Options& options) {
    if (options.help) {
        std::cout << softhyph::cli::kUsage << '\n' << softhyph::cli::kHelp;
        return 0;
    }
    if (options.version) {
        std::cout << "softhyph-cli " SOFTHYPH_VERSION "\n" << softhyph::cli::kCopyright;
        return 0;
    }
    if (options.checkData) {
        const softhyph::DataFile& data = softhyph::BuiltInData();
        data.CheckContents();
        // What reads each section checks its structure as well.
        softhyph::BuiltInDictionary();
        softhyph::BuiltInPatterns();
        std::cout << data.Name() << ": whole, " << data.Size() << " bytes\n";
        return 0;
    }
    if (!options.Batch()) {
        if (options.remove)
            softhyph::cli::RemoveSoftHyphens(options);
        else
            Hyphenate(options);
        return 0;
    }
    // What every file needs is checked once, before the first starts.
    softhyph::cli::CheckTargets(options);
    if (options.remove)
        return softhyph::cli::RunBatch(options, softhyph::cli::RemoveSoftHyphens, Say) > 0 ? 1 : 0;
    std::unique_ptr<softhyph::Dictionary> words;
    if (options.dictionary)
        words = std::make_unique<softhyph::Dictionary>(softhyph::LoadWordList(*options.dictionary));
    const softhyph::Dictionary* const given = words.get();
    const int failed = softhyph::cli::RunBatch(
        options, [given](const Options& file) { Hyphenate(file, given); }, Say);
    return failed > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // A document passes through several copies of its size (bytes read, lines, output lines,
    // bytes written): keep freed blocks for the next copy instead of handing them back to the
    // kernel and faulting fresh pages in again.
    mallopt(M_MMAP_THRESHOLD, 512 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // SIGINT, SIGTERM and SIGHUP unwind: the office program's process group is killed, its
    // private folder and an unfinished output file removed, and the tool ends with 128 + the
    // signal. A file-size limit makes a write fail, reported like a full disk, instead of
    // killing the tool.
    softhyph::CatchStopSignals(softhyph::StopOutsideWork::Unwind);
    std::signal(SIGXFSZ, SIG_IGN);
    softhyph::RemoveLeftoverFolders();
    try {
        return Run(softhyph::cli::ParseOptions(argc, argv));
    } catch (const softhyph::Stopped& e) {
        return 128 + e.Signal();
    } catch (const UsageError& e) {
        std::cerr << kName << softhyph::cli::Localized(e.message) << '\n' << softhyph::cli::kUsage;
        return 2;
    } catch (const std::exception& e) {
        // A read or a wait that a stop signal cut short reports it as its own failure.
        if (const int signal = softhyph::StopSignal())
            return 128 + signal;
        std::cerr << kName << softhyph::cli::Localized(e.what()) << '\n';
        return 1;
    }
}
