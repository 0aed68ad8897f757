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
#include <fstream>
#include <future>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "base/AtomicFile.h"
#include "base/Error.h"
#include "base/Posix.h"
#include "base/Stop.h"
#include "dictionary/BuiltInWordList.h"
#include "dictionary/Dictionary.h"
#include "dictionary/WordListCheck.h"
#include "editors/MemoryEditors.h"
#include "formats/DocumentFormats.h"
#include "inplace/HtmlInPlace.h"
#include "inplace/InPlaceRoute.h"
#include "intake/Clipboard.h"
#include "intake/Intake.h"
#include "intake/Routing.h"
#include "intake/TextStream.h"
#include "intake/office/LibreOfficeServer.h"
#include "pass/HyphenationPass.h"

namespace {

using softhyph::Error;

constexpr std::string_view kUsage =
    "usage: softhyph-cli [--dictionary FILE] [--to text|rtf|html] [--shy entity|char]\n"
    "                    [--output FILE] [--jobs N] [INPUT]\n";

constexpr std::string_view kHelp =
    "Puts soft hyphens at the break points of the Russian words of a document.\n"
    "\n"
    "INPUT is an RTF or text file (UTF-8, UTF-16 with a byte-order mark, or Windows-1251),\n"
    "or a .doc, .docx or .odt document, which LibreOffice converts on the way in; without\n"
    "INPUT, or with -, the document is read from standard input.\n"
    "\n"
    "  --dictionary FILE  use FILE, a word list in the built-in list's format, instead of\n"
    "                     the built-in Russian word list\n"
    "  --to FORMAT        text (UTF-8, the default), rtf or html\n"
    "  --shy FORM         how an HTML page hyphenated in place writes soft hyphens:\n"
    "                     entity (&shy;, the default) or char (U+00AD)\n"
    "  --output FILE      write to FILE instead of standard output; FILE is replaced only\n"
    "                     once the whole result is written\n"
    "  --jobs N           hyphenate a text file on N cores (default: all; 1: on one)\n"
    "  --help             show this help\n"
    "  --version          show the version\n"
    "\n"
    "In place: an HTML page (.html, .htm, .xhtml, or by its content) comes out as itself\n"
    "with soft hyphens added, unless --to text or --to rtf asks otherwise. With --output\n"
    "naming a .docx, .odt or .doc, a .docx, .odt or .doc document comes out in that format\n"
    "with soft hyphens added to its text and all else kept (LibreOffice converts between\n"
    "the formats where they differ).\n";

struct UsageError {
    std::string message;
};

struct Options {
    std::optional<std::string> dictionary;
    softhyph::OutputFormat format = softhyph::OutputFormat::Text;
    bool formatGiven = false;
    softhyph::SoftHyphenForm shy = softhyph::SoftHyphenForm::Entity;
    std::optional<std::string> output;
    std::string input = "-";
    int jobs = 0;  // all cores
};

// The whole input: standard input for "-", else the named file, whatever kind of file it is (a
// pipe from the shell's process substitution included).
std::string ReadFile(const std::string& path) {
    std::string bytes;
    if (path == "-") {
        if (const int error = softhyph::ReadToEnd(STDIN_FILENO, bytes))
            throw Error("cannot read standard input: " + softhyph::ErrnoReason(error));
        return bytes;
    }
    const auto fail = [&](const char* what, int error) {
        return Error(std::string(what) + " \"" + path + "\": " + softhyph::ErrnoReason(error));
    };
    const softhyph::UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        throw fail("cannot open", errno);
    struct stat status {};
    if (::fstat(file.Get(), &status) == 0 && S_ISDIR(status.st_mode))
        throw Error("cannot open \"" + path + "\": it is a folder");
    if (S_ISREG(status.st_mode))
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    if (const int error = softhyph::ReadToEnd(file.Get(), bytes))
        throw fail("cannot read", error);
    return bytes;
}

softhyph::Dictionary LoadDictionary(const std::optional<std::string>& path) {
    if (!path)
        return softhyph::BuiltInDictionary();
    std::string text = ReadFile(*path);
    try {
        softhyph::CheckWordList(text);
        return softhyph::Dictionary(std::move(text));
    } catch (const Error& e) {
        throw Error(*path + ": " + e.what());
    }
}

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

Options ParseOptions(int argc, char** argv) {
    Options options;
    bool inputGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw UsageError{"option " + std::string(arg) + " needs a value"};
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage << '\n' << kHelp;
            std::exit(0);
        } else if (arg == "--version") {
            std::cout << "softhyph-cli " SOFTHYPH_VERSION "\n";
            std::exit(0);
        } else if (arg == "--dictionary") {
            options.dictionary = value();
        } else if (arg == "--to") {
            const std::string name = value();
            const auto format = softhyph::OutputFormatNamed(name);
            if (!format)
                throw UsageError{"unknown output format \"" + name + "\" (text, rtf or html)"};
            options.format = *format;
            options.formatGiven = true;
        } else if (arg == "--shy") {
            const std::string form = value();
            if (form != "entity" && form != "char")
                throw UsageError{"unknown soft hyphen form \"" + form + "\" (entity or char)"};
            options.shy = form == "char" ? softhyph::SoftHyphenForm::Character
                                         : softhyph::SoftHyphenForm::Entity;
        } else if (arg == "--output" || arg == "-o") {
            options.output = value();
        } else if (arg == "--jobs" || arg == "-j") {
            const std::string number = value();
            char* end = nullptr;
            errno = 0;
            const long jobs = std::strtol(number.c_str(), &end, 10);
            if (number.empty() || *end != '\0' || errno != 0 || jobs < 1 || jobs > 1024)
                throw UsageError{"--jobs needs a number of cores from 1 to 1024, not \"" +
                                 number + "\""};
            options.jobs = static_cast<int>(jobs);
        } else if (arg == "--") {
            if (i + 1 < argc)
                options.input = argv[++i], inputGiven = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError{"unknown option " + std::string(arg)};
        } else if (inputGiven) {
            throw UsageError{"more than one INPUT"};
        } else {
            options.input = std::string(arg);
            inputGiven = true;
        }
    }
    return options;
}

// Standard output, or the output file, replaced whole or not at all: a full disk or an
// interruption leaves the file as it was, the input too when it is named as the output.
class Output {
  public:
    explicit Output(const std::optional<std::string>& path) {
        if (path && *path != "-")
            file_.emplace(*path);
    }
    void Write(std::string_view bytes) {
        if (file_) {
            file_->Write(bytes);
        } else if (const int error = softhyph::WriteAll(STDOUT_FILENO, bytes)) {
            throw Error("cannot write to standard output: " + softhyph::ErrnoReason(error));
        }
    }
    void Commit() {
        if (file_)
            file_->Commit();
    }

  private:
    std::optional<softhyph::AtomicFile> file_;
};

void WriteOutput(const std::optional<std::string>& path, const std::string& bytes) {
    Output output(path);
    output.Write(bytes);
    output.Commit();
}

constexpr std::size_t kLargeInput = std::size_t{1} << 20;

// A document hyphenated in place, when it is one: an office output, or an HTML page written as
// HTML. Otherwise false; `read` then holds the input's bytes when they had to be looked at.
bool HyphenateInPlace(const Options& options, std::future<softhyph::Dictionary>& building,
                      std::optional<std::string>& read) {
    if (options.output && softhyph::OfficeFormatOf(*options.output)) {
        if (options.formatGiven)
            throw UsageError{"--to does not apply to an office output: its format comes from "
                             "the extension of --output"};
        const auto convert = [](const std::string& source, softhyph::OfficeFormat format,
                                const std::string& target) {
            softhyph::ConvertDocument(source,
                                      format == softhyph::OfficeFormat::Docx ? softhyph::DocumentFormat::Docx
                                      : format == softhyph::OfficeFormat::Odt ? softhyph::DocumentFormat::Odt
                                                                              : softhyph::DocumentFormat::Doc,
                                      target);
        };
        softhyph::HyphenateOfficeFile(building.get(), options.input, *options.output, convert);
        return true;
    }
    if (options.formatGiven && options.format != softhyph::OutputFormat::Html)
        return false;
    if (options.input != "-" &&
        softhyph::CommandLineRoute(options.input) == softhyph::Route::Office)
        return false;
    if (!read)
        read = ReadFile(options.input);
    if (!softhyph::IsHtmlName(options.input) && !softhyph::LooksLikeHtml(*read))
        return false;
    WriteOutput(options.output, softhyph::HyphenateHtml(building.get(), *read, options.shy));
    return true;
}

// How far the streaming pass has read, on standard error once a percent, for a large file
// when standard error is a terminal.
class StreamProgress {
  public:
    explicit StreamProgress(const softhyph::TextStream& stream)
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
    const softhyph::TextStream& stream_;
    int shown_;
};

// A text file streams through the pass, in pieces, on all cores, with memory bounded whatever
// its size. Otherwise (an office output, an HTML page, RTF, a document the office program
// converts) false; `read` then holds the input's bytes when they had to be looked at.
bool StreamText(const Options& options, std::future<softhyph::Dictionary>& building,
                std::optional<std::string>& read) {
    if (options.output && softhyph::OfficeFormatOf(*options.output))
        return false;
    if (options.input != "-" &&
        softhyph::CommandLineRoute(options.input) == softhyph::Route::Office)
        return false;
    const bool htmlOut = !options.formatGiven || options.format == softhyph::OutputFormat::Html;
    if (htmlOut && softhyph::IsHtmlName(options.input))
        return false;
    const softhyph::UniqueFd input = softhyph::OpenForStreaming(options.input);
    const auto stream = softhyph::TextStream::Open(input.Get());
    if (stream && !(htmlOut && softhyph::LooksLikeHtml(stream->Head()))) {
        const softhyph::Dictionary dictionary = building.get();
        Output output(options.output);
        StreamProgress progress(*stream);
        softhyph::HyphenateText(
            dictionary, *stream, options.format,
            [&](std::string_view bytes) {
                output.Write(bytes);
                progress.Show();
            },
            options.jobs);
        output.Commit();
        return true;
    }
    read.emplace();
    ::lseek(input.Get(), 0, SEEK_SET);
    if (const int error = softhyph::ReadToEnd(input.Get(), *read))
        throw Error("cannot read \"" + options.input + "\": " + softhyph::ErrnoReason(error));
    return false;
}

int Run(const Options& options) {
    // The dictionary builds while the document is read.
    auto building =
        std::async(std::launch::async, [&] { return LoadDictionary(options.dictionary); });
    std::optional<std::string> alreadyRead;
    if (StreamText(options, building, alreadyRead))
        return 0;
    if (HyphenateInPlace(options, building, alreadyRead))
        return 0;
    softhyph::MemoryClipboard clipboard;
    softhyph::LibreOfficeServer server(clipboard);
    softhyph::MemoryFormattedSource R1;
    softhyph::MemoryPlainSource R2;
    softhyph::MemoryOutputEditor Rx2;
    std::size_t inputSize = 0;
    const auto read = [&](const std::string& name) {
        std::string bytes = alreadyRead ? std::move(*alreadyRead) : ReadFile(name);
        inputSize = bytes.size();
        return bytes;
    };
    const auto pass = [&] {
        const softhyph::Dictionary dictionary = building.get();
        if (inputSize > kLargeInput && isatty(STDERR_FILENO)) {
            ProgressSource progress(R2);
            softhyph::Button5Click(dictionary, R1, progress, Rx2);
        } else {
            softhyph::Button5Click(dictionary, R1, R2, Rx2);
        }
    };
    // No editor limit here: the tool takes documents of any length.
    const softhyph::IntakeEditors editors{Rx2, R1, R2, std::numeric_limits<std::int64_t>::max()};
    softhyph::TakeInFile(options.input, softhyph::Origin::CommandLine,
                         {server, clipboard, editors, pass}, read);
    WriteOutput(options.output, softhyph::WriteDocument(Rx2.Document(), options.format));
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
        return Run(ParseOptions(argc, argv));
    } catch (const softhyph::Stopped& e) {
        return 128 + e.Signal();
    } catch (const UsageError& e) {
        std::cerr << "softhyph-cli: " << e.message << '\n' << kUsage;
        return 2;
    } catch (const std::exception& e) {
        // A read or a wait that a stop signal cut short reports it as its own failure.
        if (const int signal = softhyph::StopSignal())
            return 128 + signal;
        std::cerr << "softhyph-cli: " << e.what() << '\n';
        return 1;
    }
}
