#include "cli/Options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/Error.h"
#include "dictionary/BuiltInWordList.h"
#include "intake/FileIntake.h"
#include "intake/WordListFile.h"

namespace softhyph::cli {

const std::string_view kUsage =
    "usage: softhyph-cli [--dictionary FILE] [--unknown-words leave|patterns]\n"
    "                    [--encoding NAME] [--to text|rtf|html] [--shy entity|char]\n"
    "                    [--output FILE] [--jobs N] [INPUT]\n";

const std::string_view kHelp =
    "Puts soft hyphens at the break points of the Russian words of a document.\n"
    "\n"
    "INPUT is an RTF or text file, or a .doc, .docx or .odt document, which LibreOffice\n"
    "converts on the way in; without INPUT, or with -, the document is read from standard\n"
    "input. Text may be UTF-8, UTF-16, or in a Cyrillic code page (Windows-1251, KOI8-R,\n"
    "IBM866, ISO-8859-5, MacCyrillic), which is recognised; bytes that are not valid in it\n"
    "are kept as they were.\n"
    "\n"
    "  --dictionary FILE  use FILE, a word list in the built-in list's format (Windows-1251\n"
    "                     or UTF-8), instead of the built-in Russian word list\n"
    "  --unknown-words leave|patterns\n"
    "                     what becomes of a word the list does not hold: leave it as it is\n"
    "                     (the default), or break it as the list's own words are broken,\n"
    "                     by Russian hyphenation patterns and rules (also in place)\n"
    "  --encoding NAME    read text in NAME: utf-8, utf-16le, utf-16be, windows-1251,\n"
    "                     koi8-r, ibm866, iso-8859-5 or maccyrillic\n"
    "  --to FORMAT        text (UTF-8, the default), rtf or html\n"
    "  --shy FORM         how an HTML page hyphenated in place writes soft hyphens:\n"
    "                     entity (&shy;, the default) or char (U+00AD)\n"
    "  --output FILE      write to FILE instead of standard output; FILE is replaced only\n"
    "                     once the whole result is written\n"
    "  --jobs N           hyphenate on N cores (default: all; 1: on one)\n"
    "  --help             show this help\n"
    "  --version          show the version\n"
    "\n"
    "In place: an HTML page (.html, .htm, .xhtml, or by its content) comes out as itself\n"
    "with soft hyphens added, unless --to text or --to rtf asks otherwise. With --output\n"
    "naming a .docx, .odt or .doc, a .docx, .odt or .doc document comes out in that format\n"
    "with soft hyphens added to its text and all else kept (LibreOffice converts between\n"
    "the formats where they differ).\n";

Options ParseOptions(int argc, char** argv) {
    Options options;
    bool inputGiven = false;
    const auto takeInput = [&](std::string_view arg) {
        if (inputGiven)
            throw UsageError{"more than one INPUT (\"" + options.input + "\" and \"" +
                             std::string(arg) + "\")"};
        options.input = std::string(arg);
        inputGiven = true;
    };
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw UsageError{"option " + std::string(arg) + " needs a value"};
            return argv[++i];
        };
        if (optionsEnded) {
            takeInput(arg);
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--dictionary") {
            options.dictionary = value();
        } else if (arg == "--unknown-words") {
            const std::string answer = value();
            if (answer != "leave" && answer != "patterns")
                throw UsageError{"unknown answer \"" + answer +
                                 "\" for --unknown-words (leave or patterns)"};
            options.unknownWordsByPatterns = answer == "patterns";
        } else if (arg == "--encoding") {
            const std::string name = value();
            options.encoding = EncodingNamed(name);
            if (!options.encoding)
                throw UsageError{"unknown encoding \"" + name + "\" (" + EncodingNames() + ")"};
        } else if (arg == "--to") {
            const std::string name = value();
            const auto format = OutputFormatNamed(name);
            if (!format)
                throw UsageError{"unknown output format \"" + name + "\" (text, rtf or html)"};
            options.format = *format;
            options.formatGiven = true;
        } else if (arg == "--shy") {
            const std::string form = value();
            if (form != "entity" && form != "char")
                throw UsageError{"unknown soft hyphen form \"" + form + "\" (entity or char)"};
            options.shy = form == "char" ? SoftHyphenForm::Character : SoftHyphenForm::Entity;
        } else if (arg == "--output" || arg == "-o") {
            options.output = value();
        } else if (arg == "--jobs" || arg == "-j") {
            const std::string number = value();
            char* end = nullptr;
            errno = 0;
            const long jobs = std::strtol(number.c_str(), &end, 10);
            if (number.empty() || *end != '\0' || errno != 0 || jobs < 1 || jobs > 1024)
                throw UsageError{"--jobs needs a number of cores from 1 to 1024, not \"" + number +
                                 "\""};
            options.jobs = static_cast<int>(jobs);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError{"unknown option " + std::string(arg)};
        } else {
            takeInput(arg);
        }
    }
    return options;
}

Prepared Prepare(const Options& options) {
    Prepared prepared;
    prepared.input = options.input == "-" ? UniqueFd(::dup(STDIN_FILENO))
                                          : OpenForReading(options.input, FileKinds::RegularOrPipe);
    if (prepared.input.Get() < 0)
        throw Error("cannot read standard input: " + ErrnoReason(errno));
    if (options.dictionary)
        prepared.ownDictionary = std::make_unique<Dictionary>(LoadWordList(*options.dictionary));
    prepared.dictionary =
        prepared.ownDictionary ? prepared.ownDictionary.get() : &BuiltInDictionary();
    if (options.output && *options.output != "-")
        prepared.output = std::make_unique<AtomicFile>(*options.output);
    return prepared;
}

std::string ReadInput(const Prepared& prepared, const std::string& name) {
    if (name != "-")
        return ReadOpenFile(prepared.input, name);
    std::string bytes;
    if (const int error = ReadToEnd(prepared.input.Get(), bytes))
        throw Error("cannot read standard input: " + ErrnoReason(error));
    return bytes;
}

namespace {

// A pipe holds 64 KiB unless it is given more: a writer that fills it waits for its reader at
// every 64 KiB. The system's most for a pipe, up to this.
constexpr int kPipeRoom = 4 << 20;

// Whether `fd` is a pipe or a socket: an output whose reader may hold its writer up.
bool IsPipe(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

void GrowPipe(int fd) {
    int most = 1 << 20;  // the system's default most
    if (std::FILE* limit = std::fopen("/proc/sys/fs/pipe-max-size", "r")) {
        if (std::fscanf(limit, "%d", &most) != 1)
            most = 1 << 20;
        std::fclose(limit);
    }
    // A pipe that cannot grow (the user's pipes over their allowance, a socket) stays as it is.
    (void)::fcntl(fd, F_SETPIPE_SZ, std::min(most, kPipeRoom));
}

void WriteToStandardOutput(std::string_view bytes) {
    if (const int error = WriteAll(STDOUT_FILENO, bytes))
        throw Error("cannot write to standard output: " + ErrnoReason(error));
}

}  // namespace

void WritePiece(Prepared& prepared, std::string_view bytes) {
    if (prepared.output) {
        prepared.output->Write(bytes);
        return;
    }
    // A file takes the pieces as fast as they come: each is written at once (copied into a
    // queue and written on another thread, 400 MB into a file took a third longer).
    if (!prepared.pieces) {
        if (!IsPipe(STDOUT_FILENO)) {
            WriteToStandardOutput(bytes);
            return;
        }
        GrowPipe(STDOUT_FILENO);
        prepared.pieces = std::make_unique<OutputQueue>(WriteToStandardOutput);
    }
    prepared.pieces->Write(bytes);
}

void FinishOutput(Prepared& prepared) {
    if (prepared.pieces)
        prepared.pieces->Finish();
    // Replaced whole or not at all: a full disk or an interruption leaves the file as it was,
    // the input too when it is named as the output.
    if (prepared.output)
        prepared.output->Commit();
}

void WriteOutput(Prepared& prepared, std::string_view bytes) {
    // A whole document is written as it is, in one go.
    if (prepared.output) {
        prepared.output->Write(bytes);
    } else {
        if (IsPipe(STDOUT_FILENO))
            GrowPipe(STDOUT_FILENO);
        WriteToStandardOutput(bytes);
    }
    FinishOutput(prepared);
}

}  // namespace softhyph::cli
