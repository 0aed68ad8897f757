#include "cli/Options.h"

#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "base/Error.h"
#include "dictionary/BuiltInWordList.h"
#include "intake/FileIntake.h"
#include "intake/WordListFile.h"

namespace softhyph::cli {

const std::string_view kUsage =
    "usage: softhyph-cli [--dictionary FILE] [--unknown-words leave|patterns]\n"
    "                    [--min-before N] [--min-after N] [--capitals leave|hyphenate]\n"
    "                    [--capitalized leave|hyphenate]\n"
    "                    [--encoding NAME] [--to text|rtf|html] [--shy entity|char]\n"
    "                    [-o|--output FILE] [-j|--jobs N] [INPUT]\n"
    "       softhyph-cli [OPTIONS] --in-place FILE... | --output-dir DIR FILE...\n"
    "       softhyph-cli --remove [--encoding NAME] [-o|--output FILE] [INPUT]\n"
    "       softhyph-cli -h|--help | -V|--version | --check-data\n";

const std::string_view kHelp =
    "Puts soft hyphens at the break points of the Russian words of a document.\n"
    "\n"
    "INPUT is an RTF or text file, a .doc, .docx or .odt document, which LibreOffice\n"
    "converts on the way in, or an EPUB book; without INPUT, or with -, the document is\n"
    "read from standard input. Text may be UTF-8, UTF-16, or in a Cyrillic code page\n"
    "(Windows-1251, KOI8-R, IBM866, ISO-8859-5, MacCyrillic), which is recognised; bytes\n"
    "that are not valid in it are kept as they were. A text put out as text comes back as\n"
    "it went in (in UTF-8) but for its soft hyphens: its line breaks, the ends of its lines\n"
    "and its byte-order mark as they were.\n"
    "\n"
    "  --dictionary FILE  use FILE, a word list in the built-in list's format (Windows-1251\n"
    "                     or UTF-8), instead of the built-in Russian word list\n"
    "  --unknown-words leave|patterns\n"
    "                     what becomes of a word the list does not hold: leave it as it is\n"
    "                     (the default), or break it as the list's own words are broken,\n"
    "                     by Russian hyphenation patterns and rules (also in place): whole\n"
    "                     in small letters when in capitals, then each part between\n"
    "                     other characters (Л.Н.Толстой, такой-то) from the list or by the\n"
    "                     patterns; an abbreviation in both cases (ГОСТа, ЧаВо) stays whole\n"
    "  --min-before N, --min-after N\n"
    "                     no break with fewer than N letters before it, or after it, in\n"
    "                     its part of the word (default: 0, as the list allows)\n"
    "  --capitals leave|hyphenate\n"
    "                     words in capitals (ЗАКОН): left unbroken, or broken as the list\n"
    "                     breaks them in small letters (default: left, but broken with\n"
    "                     --unknown-words patterns)\n"
    "  --capitalized leave|hyphenate\n"
    "                     words that begin with a capital (names, a sentence's first\n"
    "                     word): broken (the default), or left unbroken\n"
    "  --encoding NAME    read text in NAME: utf-8, utf-16le, utf-16be, windows-1251,\n"
    "                     koi8-r, ibm866, iso-8859-5 or maccyrillic\n"
    "  --to FORMAT        text (UTF-8, the default), rtf or html\n"
    "  --shy FORM         how an HTML page hyphenated in place writes soft hyphens:\n"
    "                     entity (&shy;, the default; &#173; in XML and EPUB books) or\n"
    "                     char (U+00AD)\n"
    "  -o, --output FILE  write to FILE instead of standard output; FILE is replaced only\n"
    "                     once the whole result is written\n"
    "  -j, --jobs N       hyphenate on N cores (default: all; 1: on one)\n"
    "  --remove           take the soft hyphens out instead of putting them in (below)\n"
    "  --in-place         replace each FILE by itself hyphenated, in its own format\n"
    "  --output-dir DIR   write each FILE hyphenated, in its own format, under its own\n"
    "                     name into DIR, which must exist\n"
    "  -h, --help         show this help\n"
    "  -V, --version      show the version, the copyright and the licences\n"
    "  --check-data       check the data file (the word list, its index and the patterns)\n"
    "                     in full, and name it\n"
    "\n"
    "A value follows its option as the next argument or after = (--to=rtf, --to rtf), and\n"
    "a short option's also right after it (-ofile, -j4); -- ends the options.\n"
    "\n"
    "In place: an HTML page (.html, .htm, .xhtml, or by its content) comes out as itself\n"
    "with soft hyphens added, unless --to text or --to rtf asks otherwise. With --output\n"
    "naming a .docx, .odt or .doc, a .docx, .odt or .doc document comes out in that format\n"
    "with soft hyphens added to its text and all else kept (LibreOffice converts between\n"
    "the formats where they differ). An EPUB book (by its content) comes out into a file\n"
    "as itself with soft hyphens added to the words of its pages, all else kept. A\n"
    "FictionBook (.fb2, by its content) comes out as itself with U+00AD in the words of its\n"
    "body, in its encoding (UTF-8 or Windows-1251); a book whose <lang> is not Russian is\n"
    "left as it was. A .fb2.zip, a ZIP of one book, is written into a file (--output,\n"
    "--in-place, --output-dir), all else in it kept.\n"
    "\n"
    "Several files: with --in-place or --output-dir, each FILE takes its own way as above\n"
    "and keeps its format (text, RTF, an HTML page, .docx, .odt, EPUB, a FictionBook; a\n"
    ".doc through LibreOffice), up to --jobs files at once, each on one core. A file that\n"
    "fails is named on standard error and the others go on; the exit status is then 1.\n"
    "\n"
    "Removal: with --remove, the soft hyphens of a text (U+00AD in its encoding), an HTML\n"
    "page (&shy;, &#173;, &#xAD; and U+00AD in its text, never in tags, comments, scripts\n"
    "or styles), an RTF document (\\-, \\u173, and \\'ad in a Windows code page), a .docx\n"
    "or .odt document (w:softHyphen and U+00AD in its text parts), an EPUB book (a page's,\n"
    "in its pages) or a FictionBook (U+00AD, &#173; and &#xAD; in its body's text) are\n"
    "taken out and every other byte kept, in the same format; a hyphenated file comes back\n"
    "as it was before.\n"
    "It takes --output, --in-place, --output-dir, --encoding and --jobs; the options of\n"
    "the breaks, --dictionary, --to and --shy are usage errors with it.\n";

const std::string_view kCopyright =
    "Copyright (c) The softhyph authors\n"
    "The program is under the MIT licence. Its built-in word list, derived from the word\n"
    "forms of hunspell-ru, is under hunspell-ru's terms (a BSD-style licence by Alexander\n"
    "I. Lebedev); its built-in hyphenation patterns are under the LaTeX Project Public\n"
    "License (LPPL), version 1.2 or later.\n";

namespace {

// The long options' own codes, apart from the short options' letters.
enum LongOnly : int {
    kDictionary = 256,
    kUnknownWords,
    kEncoding,
    kTo,
    kShy,
    kMinBefore,
    kMinAfter,
    kCapitals,
    kCapitalized,
};
// Those of several files, apart from the others.
enum BatchLongOnly : int { kInPlace = 320, kOutputDir };
enum RemovalLongOnly : int { kRemove = 340 };
enum DataLongOnly : int { kCheckData = 360 };

constexpr option kLongOptions[] = {
    {"dictionary", required_argument, nullptr, kDictionary},
    {"unknown-words", required_argument, nullptr, kUnknownWords},
    {"encoding", required_argument, nullptr, kEncoding},
    {"to", required_argument, nullptr, kTo},
    {"shy", required_argument, nullptr, kShy},
    {"min-before", required_argument, nullptr, kMinBefore},
    {"min-after", required_argument, nullptr, kMinAfter},
    {"capitals", required_argument, nullptr, kCapitals},
    {"capitalized", required_argument, nullptr, kCapitalized},
    {"output", required_argument, nullptr, 'o'},
    {"jobs", required_argument, nullptr, 'j'},
    {"in-place", no_argument, nullptr, kInPlace},
    {"output-dir", required_argument, nullptr, kOutputDir},
    {"remove", no_argument, nullptr, kRemove},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"check-data", no_argument, nullptr, kCheckData},
    {nullptr, 0, nullptr, 0},
};
// The leading ':' has getopt_long tell a missing value (':') from an unknown option ('?').
constexpr const char* kShortOptions = ":o:j:hV";

// "--output" for the code of the option, the long one's name.
std::string LongNameOf(int code) {
    for (const option& o : kLongOptions)
        if (o.name != nullptr && o.val == code)
            return std::string("--") + o.name;
    return {};
}

// The value of --min-before or --min-after (`code`): a number of letters, 0 for the list's own.
int LettersOf(int code, const std::string& value) {
    char* end = nullptr;
    errno = 0;
    const long letters = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || errno != 0 || letters < 0 || letters > 20)
        throw UsageError{LongNameOf(code) + " needs a number of letters from 0 to 20, not \"" +
                         value + "\""};
    return static_cast<int>(letters);
}

// Whether words in capitals (`code`: --capitals) or capitalised ones (--capitalized) are broken.
bool HyphenateOf(int code, const std::string& value) {
    if (value != "leave" && value != "hyphenate")
        throw UsageError{"unknown answer \"" + value + "\" for " + LongNameOf(code) +
                         " (leave or hyphenate)"};
    return value == "hyphenate";
}

// The option as the user wrote it, without its value: "--bogus" of "--bogus=x".
std::string Written(std::string_view argument) {
    return std::string(argument.substr(0, argument.find('=')));
}

// What several files refuse: one output for all, a format for all, standard input.
void CheckBatchOptions(const Options& options) {
    const std::string option = options.inPlace ? "--in-place" : "--output-dir";
    if (options.inPlace && options.outputDir)
        throw UsageError{"--in-place and --output-dir do not go together"};
    if (options.output)
        throw UsageError{"--output does not go with " + option};
    if (options.formatGiven)
        throw UsageError{"--to does not go with " + option + ": each file keeps its format"};
    if (options.inputs.empty())
        throw UsageError{option + " needs one FILE or more"};
    if (std::find(options.inputs.begin(), options.inputs.end(), "-") != options.inputs.end())
        throw UsageError{option + " takes files, not standard input"};
}

}  // namespace

Options ParseOptions(int argc, char** argv) {
    Options options;
    // getopt_long's own messages are left out: the usage errors below word them.
    opterr = 0;
    optind = 0;  // from the start, whatever an earlier parse left
    // The options that shape the breaks or the output's format, which removal has none of.
    std::vector<int> notForRemoval;
    for (;;) {
        const int code = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
        if (code == -1)
            break;
        if (code == kDictionary || code == kUnknownWords || code == kMinBefore ||
            code == kMinAfter || code == kCapitals || code == kCapitalized || code == kTo ||
            code == kShy)
            notForRemoval.push_back(code);
        const std::string value = optarg != nullptr ? optarg : "";
        switch (code) {
            case ':': {
                // getopt_long has gone past the option: the last argument it read is the option,
                // written short ("-o", "-Vo") or long ("--output", "--out").
                const std::string_view written = argv[optind - 1];
                throw UsageError{"option " +
                                 (written.starts_with("--")
                                      ? LongNameOf(optopt)
                                      : std::string("-") + static_cast<char>(optopt)) +
                                 " needs a value"};
            }
            case '?':
                // A known option's code: an option that takes no value was given one
                // ("--help=x"); else the option is unknown: a long one's code is 0.
                if (optopt == 'h' || optopt == 'V' || optopt == kInPlace || optopt == kRemove ||
                    optopt == kCheckData)
                    throw UsageError{"option " + LongNameOf(optopt) + " takes no value"};
                throw UsageError{"unknown option " +
                                 (optopt == 0 ? Written(argv[optind - 1])
                                              : std::string("-") + static_cast<char>(optopt))};
            case 'h':
                options.help = true;
                break;
            case 'V':
                options.version = true;
                break;
            case kCheckData:
                options.checkData = true;
                break;
            case kDictionary:
                options.dictionary = value;
                break;
            case kUnknownWords:
                if (value != "leave" && value != "patterns")
                    throw UsageError{"unknown answer \"" + value +
                                     "\" for --unknown-words (leave or patterns)"};
                options.unknownWordsByPatterns = value == "patterns";
                break;
            case kMinBefore:
                options.hyphenation.minBefore = LettersOf(code, value);
                break;
            case kMinAfter:
                options.hyphenation.minAfter = LettersOf(code, value);
                break;
            case kCapitals:
                options.hyphenation.capitals =
                    HyphenateOf(code, value) ? WordsInCapitals::Hyphenate : WordsInCapitals::Leave;
                break;
            case kCapitalized:
                options.hyphenation.leaveCapitalized = !HyphenateOf(code, value);
                break;
            case kEncoding:
                options.encoding = EncodingNamed(value);
                if (!options.encoding)
                    throw UsageError{"unknown encoding \"" + value + "\" (" + EncodingNames() +
                                     ")"};
                break;
            case kTo: {
                const auto format = OutputFormatNamed(value);
                if (!format)
                    throw UsageError{"unknown output format \"" + value + "\" (text, rtf or html)"};
                options.format = *format;
                options.formatGiven = true;
                break;
            }
            case kShy:
                if (value != "entity" && value != "char")
                    throw UsageError{"unknown soft hyphen form \"" + value + "\" (entity or char)"};
                options.shy = value == "char" ? SoftHyphenForm::Character : SoftHyphenForm::Entity;
                break;
            case 'o':
                options.output = value;
                break;
            case kInPlace:
                options.inPlace = true;
                break;
            case kOutputDir:
                options.outputDir = value;
                break;
            case kRemove:
                options.remove = true;
                break;
            case 'j': {
                char* end = nullptr;
                errno = 0;
                const long jobs = std::strtol(value.c_str(), &end, 10);
                if (value.empty() || *end != '\0' || errno != 0 || jobs < 1 || jobs > 1024)
                    throw UsageError{"--jobs needs a number of cores from 1 to 1024, not \"" +
                                     value + "\""};
                options.jobs = static_cast<int>(jobs);
                break;
            }
        }
    }
    // What is left is INPUT: the operands, in their order, "-" and those after "--" included.
    options.inputs.assign(argv + optind, argv + argc);
    if (!options.inputs.empty())
        options.input = options.inputs.front();
    if (options.remove && !notForRemoval.empty())
        throw UsageError{LongNameOf(notForRemoval.front()) +
                         " does not go with --remove: soft hyphens are taken out as they are"};
    if (options.Batch())
        CheckBatchOptions(options);
    else if (options.inputs.size() > 1)
        throw UsageError{"more than one INPUT (\"" + options.input + "\" and \"" +
                         options.inputs[1] + "\")"};
    return options;
}

Prepared Prepare(const Options& options, const Dictionary* words) {
    Prepared prepared;
    prepared.input =
        options.input == "-"
            ? UniqueFd(::dup(STDIN_FILENO))
            : OpenForReading(options.input,
                             options.Batch() ? FileKinds::Regular : FileKinds::RegularOrPipe);
    if (prepared.input.Get() < 0)
        throw Error("cannot read standard input: " + ErrnoReason(errno));
    if (options.dictionary && words == nullptr)
        prepared.ownDictionary = std::make_unique<Dictionary>(LoadWordList(*options.dictionary));
    prepared.dictionary = words != nullptr         ? words
                          : prepared.ownDictionary ? prepared.ownDictionary.get()
                                                   : &BuiltInDictionary();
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

bool IsRegularFile(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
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

// Writes all of `pieces`, in order, in as few writes as the system takes them in; returns the
// error number of a failed write, or 0.
int WriteAllGathered(int fd, std::span<const std::string> pieces) {
    std::vector<iovec> parts;
    parts.reserve(pieces.size());
    for (const std::string& piece : pieces)
        if (!piece.empty())
            parts.push_back({const_cast<char*>(piece.data()), piece.size()});
    std::size_t at = 0;
    while (at < parts.size()) {
        const ssize_t n =
            ::writev(fd, parts.data() + at,
                     static_cast<int>(std::min<std::size_t>(parts.size() - at, IOV_MAX)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // What a write left of a part is written next.
        auto done = static_cast<std::size_t>(n);
        while (at < parts.size() && done >= parts[at].iov_len)
            done -= parts[at++].iov_len;
        if (done > 0) {
            parts[at].iov_base = static_cast<char*>(parts[at].iov_base) + done;
            parts[at].iov_len -= done;
        }
    }
    return 0;
}

void WriteToStandardOutputGathered(std::span<const std::string> pieces) {
    if (const int error = WriteAllGathered(STDOUT_FILENO, pieces))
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
        if (prepared.direct || !IsPipe(STDOUT_FILENO)) {
            WriteToStandardOutput(bytes);
            return;
        }
        GrowPipe(STDOUT_FILENO);
        prepared.pieces = std::make_unique<OutputQueue>(WriteToStandardOutput);
    }
    prepared.pieces->Write(bytes);
}

void TakePiece(Prepared& prepared, std::string& bytes) {
    // A pipe's writes are copied into chunks of their own (WritePiece): handed to a PieceWriter
    // instead, 400 MB into a pipe took 10 to 18 % longer, however much it gathered and held. A
    // device (/dev/null, a terminal) takes each piece at once, as before.
    if (!prepared.taken && !prepared.pieces && !prepared.direct) {
        if (prepared.output)
            prepared.taken = std::make_unique<PieceWriter>(
                [output = prepared.output.get()](std::span<const std::string> pieces) {
                    for (const std::string& piece : pieces)
                        output->Write(piece);
                });
        else if (IsRegularFile(STDOUT_FILENO))
            prepared.taken = std::make_unique<PieceWriter>(WriteToStandardOutputGathered);
        else if (!IsPipe(STDOUT_FILENO))
            prepared.direct = true;
    }
    if (prepared.taken)
        prepared.taken->Take(bytes);
    else
        WritePiece(prepared, bytes);
}

void FinishOutput(Prepared& prepared) {
    if (prepared.pieces)
        prepared.pieces->Finish();
    if (prepared.taken)
        prepared.taken->Finish();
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
