// softhyph-cli: the hyphenation pass as a batch tool. A document comes in as RTF or text and
// goes out hyphenated as text, RTF or HTML, as the window would show it after a paste.

#include <fcntl.h>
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
#include <optional>
#include <string>
#include <string_view>

#include "base/AtomicFile.h"
#include "base/Error.h"
#include "base/Posix.h"
#include "base/Stop.h"
#include "cli/Options.h"
#include "dictionary/BuiltInPatterns.h"
#include "dictionary/Dictionary.h"
#include "editors/MemoryEditors.h"
#include "formats/DocumentFormats.h"
#include "formats/TextFile.h"
#include "inplace/HtmlInPlace.h"
#include "inplace/InPlaceRoute.h"
#include "intake/Clipboard.h"
#include "intake/Intake.h"
#include "intake/OfficeCheck.h"
#include "intake/Routing.h"
#include "intake/RtfStream.h"
#include "intake/TextStream.h"
#include "intake/office/LibreOfficeServer.h"
#include "pass/HyphenationPass.h"

namespace {

using softhyph::Error;

using softhyph::cli::Options;
using softhyph::cli::UsageError;

// Reports how far the pass has come on standard error, once a percent, as it reads R2.
class ProgressSource final : public softhyph::PlainSource {
  public:
    explicit ProgressSource(softhyph::PlainSource& source) : source_(source) {}
    ~ProgressSource() override {
        if (shown_ >= 0)
            std::fputs("\r\033[K", stderr);
    }
    std::int64_t LineCount() const override { return source_.LineCount(); }
    std::string Line(std::int64_t i) const override {
        if (const int percent = static_cast<int>(100 * i / std::max<std::int64_t>(LineCount(), 1));
            percent != shown_) {
            shown_ = percent;
            std::fprintf(stderr, "\rsofthyph-cli: %d%%", percent);
        }
        return source_.Line(i);
    }
    softhyph::ForeignCharacters Foreign(std::int64_t i) const override {
        return source_.Foreign(i);
    }
    void SetVisible(bool visible) override { source_.SetVisible(visible); }

  private:
    softhyph::PlainSource& source_;
    mutable int shown_ = -1;
};

constexpr std::size_t kLargeInput = std::size_t{1} << 20;

// The patterns for the words the list does not hold, when the user asks for them.
const softhyph::RussianPatternSets* UnknownWordsPatterns(const Options& options) {
    return options.unknownWordsByPatterns ? &softhyph::BuiltInPatterns() : nullptr;
}

// A document hyphenated in place, when it is one: an office output, or an HTML page written as
// HTML. Otherwise false; `read` then holds the input's bytes when they had to be looked at.
bool HyphenateInPlace(const Options& options, softhyph::cli::Prepared& prepared,
                      std::optional<std::string>& read) {
    if (options.output && softhyph::OfficeFormatOf(*options.output)) {
        if (options.formatGiven)
            throw UsageError{
                "--to does not apply to an office output: its format comes from "
                "the extension of --output"};
        const auto convert = [](const std::string& source, softhyph::OfficeFormat format,
                                const std::string& target, const std::string& document) {
            softhyph::ConvertDocument(
                source,
                format == softhyph::OfficeFormat::Docx  ? softhyph::DocumentFormat::Docx
                : format == softhyph::OfficeFormat::Odt ? softhyph::DocumentFormat::Odt
                                                        : softhyph::DocumentFormat::Doc,
                target, document);
        };
        softhyph::HyphenateOfficeFile(*prepared.dictionary, options.input, *options.output, convert,
                                      UnknownWordsPatterns(options));
        return true;
    }
    if (options.formatGiven && options.format != softhyph::OutputFormat::Html)
        return false;
    if (options.input != "-" &&
        softhyph::CommandLineRoute(options.input) == softhyph::Route::Office)
        return false;
    if (!read)
        read = softhyph::cli::ReadInput(prepared, options.input);
    if (!softhyph::IsHtmlName(options.input) && !softhyph::LooksLikeHtml(*read))
        return false;
    softhyph::cli::WriteOutput(
        prepared, softhyph::HyphenateHtml(*prepared.dictionary, *read, options.shy,
                                          UnknownWordsPatterns(options), options.jobs));
    return true;
}

// How far the streaming pass has read, on standard error once a percent, for a large file
// when standard error is a terminal.
template <typename Stream>
class StreamProgress {
  public:
    explicit StreamProgress(const Stream& stream)
        : stream_(stream),
          shown_(stream.Size() > static_cast<std::int64_t>(kLargeInput) && isatty(STDERR_FILENO)
                     ? -1
                     : kNever) {}
    ~StreamProgress() {
        if (shown_ >= 0)
            std::fputs("\r\033[K", stderr);
    }
    void Show() {
        if (shown_ == kNever)
            return;
        const auto percent = static_cast<int>(100 * stream_.Done() / stream_.Size());
        if (percent != shown_)
            std::fprintf(stderr, "\rsofthyph-cli: %d%%", shown_ = percent);
    }

  private:
    static constexpr int kNever = -2;
    const Stream& stream_;
    int shown_;
};

// An RTF document streams through the pass, in pieces, on all cores, with memory bounded
// whatever its size; R2 is `plainCopy` of R1's text where given.
void StreamRtf(const Options& options, softhyph::cli::Prepared& prepared,
               softhyph::RtfStream& stream, const softhyph::PlainCopy& plainCopy = nullptr) {
    // As for text: the runs reuse their buffers, and a buffer larger than a run's (a long
    // paragraph's) is mapped apart and goes back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 4 << 20);
    StreamProgress progress(stream);
    stream.Hyphenate(
        *prepared.dictionary, options.format,
        [&](std::string_view bytes) {
            softhyph::cli::WritePiece(prepared, bytes);
            progress.Show();
        },
        options.jobs, UnknownWordsPatterns(options), plainCopy);
    softhyph::cli::FinishOutput(prepared);
}

// A text file or an RTF document streams through the pass, in pieces, on all cores, with memory
// bounded whatever its size. Otherwise (an office output, an HTML page, a document the office
// program converts) false; `read` then holds the input's bytes when they had to be looked at.
bool StreamText(const Options& options, softhyph::cli::Prepared& prepared,
                std::optional<std::string>& read) {
    if (options.output && softhyph::OfficeFormatOf(*options.output))
        return false;
    if (options.input != "-" &&
        softhyph::CommandLineRoute(options.input) == softhyph::Route::Office)
        return false;
    const bool htmlOut = !options.formatGiven || options.format == softhyph::OutputFormat::Html;
    if (htmlOut && softhyph::IsHtmlName(options.input))
        return false;
    prepared.input = softhyph::OpenForStreaming(std::move(prepared.input), options.input);
    const int input = prepared.input.Get();
    if (const auto rtf = softhyph::RtfStream::Open(input)) {
        StreamRtf(options, prepared, *rtf);
        return true;
    }
    const auto stream = softhyph::TextStream::Open(input, options.encoding);
    // An office document under another name is read whole and goes to the converter.
    if (stream && !(htmlOut && softhyph::LooksLikeHtml(stream->Head())) &&
        !softhyph::MayBeOfficeDocument(stream->Head())) {
        // The pieces reuse their buffers; a buffer of 256 KiB or more (a long line's, a long
        // line's own rebuilder's) is mapped apart and goes back to the system when freed,
        // instead of staying in the heap of the thread that freed it (200 MB in lines of 1 MB:
        // 125 MB at the peak with 1 MB, 92 MB with this).
        mallopt(M_MMAP_THRESHOLD, 256 << 10);
        mallopt(M_TRIM_THRESHOLD, 4 << 20);
        StreamProgress progress(*stream);
        const softhyph::TextReading reading = softhyph::HyphenateText(
            *prepared.dictionary, *stream, options.format,
            [&](std::string_view bytes) {
                softhyph::cli::WritePiece(prepared, bytes);
                progress.Show();
            },
            options.jobs, UnknownWordsPatterns(options));
        softhyph::cli::FinishOutput(prepared);
        const std::string shown =
            options.input == "-" ? "standard input" : "\"" + options.input + "\"";
        if (const std::string note = softhyph::InvalidBytesNote(shown, reading); !note.empty())
            std::cerr << "softhyph-cli: " << note << '\n';
        return true;
    }
    read.emplace();
    ::lseek(input, 0, SEEK_SET);
    if (const int error = softhyph::ReadToEnd(input, *read))
        throw Error("cannot read \"" + options.input + "\": " + softhyph::ErrnoReason(error));
    return false;
}

int Run(const Options& options) {
    if (options.help) {
        std::cout << softhyph::cli::kUsage << '\n' << softhyph::cli::kHelp;
        return 0;
    }
    if (options.version) {
        std::cout << "softhyph-cli " SOFTHYPH_VERSION "\n";
        return 0;
    }
    // Everything the options name is checked before any conversion or pass starts.
    softhyph::cli::Prepared prepared = softhyph::cli::Prepare(options);
    std::optional<std::string> alreadyRead;
    if (StreamText(options, prepared, alreadyRead))
        return 0;
    if (HyphenateInPlace(options, prepared, alreadyRead))
        return 0;
    softhyph::MemoryClipboard clipboard;
    softhyph::LibreOfficeServer server(clipboard);
    softhyph::MemoryFormattedSource R1;
    softhyph::MemoryPlainSource R2;
    softhyph::MemoryOutputEditor Rx2;
    std::size_t inputSize = 0;
    const auto read = [&](const std::string& name) {
        std::string bytes =
            alreadyRead ? std::move(*alreadyRead) : softhyph::cli::ReadInput(prepared, name);
        inputSize = bytes.size();
        return bytes;
    };
    const auto pass = [&] {
        const softhyph::Dictionary& dictionary = *prepared.dictionary;
        if (inputSize > kLargeInput && isatty(STDERR_FILENO)) {
            ProgressSource progress(R2);
            softhyph::Button5Click(dictionary, R1, progress, Rx2, nullptr,
                                   UnknownWordsPatterns(options), options.jobs);
        } else {
            softhyph::Button5Click(dictionary, R1, R2, Rx2, nullptr, UnknownWordsPatterns(options),
                                   options.jobs);
        }
    };
    const auto note = [](const std::string& message) {
        std::cerr << "softhyph-cli: " << message << '\n';
    };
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
    return 0;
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
    try {
        return Run(softhyph::cli::ParseOptions(argc, argv));
    } catch (const softhyph::Stopped& e) {
        return 128 + e.Signal();
    } catch (const UsageError& e) {
        std::cerr << "softhyph-cli: " << e.message << '\n' << softhyph::cli::kUsage;
        return 2;
    } catch (const std::exception& e) {
        // A read or a wait that a stop signal cut short reports it as its own failure.
        if (const int signal = softhyph::StopSignal())
            return 128 + signal;
        std::cerr << "softhyph-cli: " << e.what() << '\n';
        return 1;
    }
}
