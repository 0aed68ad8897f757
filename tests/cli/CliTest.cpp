// softhyph-cli end to end: the built program, run as a user runs it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "cli/Messages.h"
#include "formats/RtfReader.h"
#include "formats/RtfWriter.h"
#include "tests/inplace/ZipFixtures.h"
#include "tests/support/OfficeDocuments.h"
#include "tests/support/OwnStyleCases.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::string_literals;

// SOFTHYPH_FIXTURES has to be a string literal, since the compiler joins it with "/cli" here. Some
// tests go from this folder through ".." to the neighbouring rtf and office fixtures, so these
// folders must stay side by side.
const std::filesystem::path kFixtures = SOFTHYPH_FIXTURES "/cli";
// The usage, as every usage error ends.
const std::string kUsageLines =
    "usage: softhyph-cli [--dictionary FILE] [--unknown-words leave|patterns]\n"
    "                    [--min-before N] [--min-after N] [--capitals leave|hyphenate]\n"
    "                    [--capitalized leave|hyphenate]\n"
    "                    [--encoding NAME] [--to text|rtf|html] [--shy entity|char]\n"
    "                    [-o|--output FILE] [-j|--jobs N] [INPUT]\n"
    "       softhyph-cli [OPTIONS] --in-place FILE... | --output-dir DIR FILE...\n"
    "       softhyph-cli --remove [--encoding NAME] [-o|--output FILE] [INPUT]\n"
    "       softhyph-cli -h|--help | -V|--version | --check-data\n";

// What one run of the tool leaves: its exit status and the raw bytes of its two output streams.
// Tests that look for soft hyphens pass the text through Visible() first.
struct Result {
    // -1 stands for a tool that was ended by a signal and so has no exit status. 127 is what the
    // child in RunCli gives when the program could not be started at all.
    int status = -1;
    std::string out;
    std::string err;
};

// Reads the bytes as they are, with no change to line breaks; the default-made second iterator
// marks the end of the stream. A file that cannot be opened reads as an empty string, so a wrong
// fixture name shows up as a failed comparison and not as an error here.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// How the tool is started beyond its arguments and input.
struct Launch {
    // Set in the child before the program is looked up, so with `cpus` it must still lead to
    // taskset. Null leaves the PATH of the test process.
    const char* path = nullptr;    // PATH, when given
    const char* tmpdir = nullptr;  // TMPDIR, when given
    // Holds for regular files and not for pipes, so the output that RunCli collects through its
    // pipes is not cut by it.
    rlim_t fileSizeLimit = RLIM_INFINITY;
    // The file must exist already, as RunCli opens it without creating it. Result::out stays empty
    // then.
    const char* stdoutPath = nullptr;  // standard output to this file instead of the result
    // Runs while the tool does, given its pid; the tool's output is read after it returns.
    std::function<void(pid_t)> whileRunning;
    // taskset replaces itself with the tool, so the pid that whileRunning is given is still the
    // tool's.
    const char* cpus = nullptr;     // run under `taskset -c` with this list of cores, when given
    // A terminal with its default settings turns each line feed written to it into a carriage
    // return and a line feed, so `err` is not byte for byte what the tool wrote when this is set.
    bool stderrOnTerminal = false;  // standard error on a pseudo-terminal, read as `err`
    const char* term = nullptr;     // TERM, when given; "" unsets it
    // More of the environment: each name set to its value, or unset where the value is "".
    std::vector<std::pair<const char*, const char*>> environment;
};

// Declared ahead because the shorter overload below hands over to it before its body appears.
Result RunCli(std::vector<std::string> args, const std::string& input, const Launch& launch);

// Runs softhyph-cli with `args`, `input` on its standard input, and PATH set to `path` when
// one is given.
Result RunCli(std::vector<std::string> args, const std::string& input = {},
              const char* path = nullptr) {
    // The other settings keep their defaults: the inherited environment, no size limit, pipes for
    // both outputs. A call with one or two arguments lands in this overload, since the one with a
    // Launch has no default arguments.
    Launch launch;
    launch.path = path;
    return RunCli(std::move(args), input, launch);
}

// Starts the tool in a child process, lets whileRunning act on it, then reads both outputs to
// their ends and last collects the exit status. The expectations here are non-fatal, so a step
// that fails is reported and the run goes on. The child changes its own environment and limits
// after the fork, so nothing set for one run reaches the next one or the test process.
Result RunCli(std::vector<std::string> args, const std::string& input, const Launch& launch) {
    // The tool goes in first and taskset then before it, which gives for example: taskset -c 0
    // softhyph-cli --jobs 16. SOFTHYPH_CLI must hold a slash, because some tests set a PATH that
    // leads nowhere and execvp leaves PATH aside only for names with a slash.
    args.insert(args.begin(), SOFTHYPH_CLI);
    if (launch.cpus != nullptr)
        args.insert(args.begin(), {"taskset", "-c", launch.cpus});
    // These are pointers into the strings of `args`, so they are gathered after the last
    // insertion: a later one could move the strings and leave the pointers dangling.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    // execvp finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);

    // Standard input from a file, so that no pipe can fill up while the output is read.
    char inputPath[] = "/tmp/softhyph-cli-input-XXXXXX";
    // mkstemp replaces the X's with a name that is free, so test programs running side by side do
    // not take each other's input.
    const int inFd = mkstemp(inputPath);
    EXPECT_EQ(write(inFd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    // The write left the file position at the end, and the child's copy of the descriptor shares
    // that position. Without the step back the tool would read an empty input.
    lseek(inFd, 0, SEEK_SET);
    // The open descriptor keeps the file alive without its name, so nothing stays in /tmp however
    // the test ends.
    unlink(inputPath);

    // In both pairs [0] is the side the test reads and [1] the side the tool writes, for the
    // pseudo-terminal as for a pipe. The code after the fork relies on this and treats the two
    // alike.
    std::array<int, 2> outPipe{}, errPipe{};
    EXPECT_EQ(pipe(outPipe.data()), 0);
    if (launch.stderrOnTerminal)  // the terminal's side, and the tool's
        EXPECT_EQ(openpty(&errPipe[0], &errPipe[1], nullptr, nullptr, nullptr), 0);
    else
        EXPECT_EQ(pipe(errPipe.data()), 0);
    // From here on two processes run the same code. The child, which sees 0, sets up its streams,
    // environment and limit and then becomes the tool; the test goes on below with the child's
    // pid.
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(inFd, 0);
        // No O_CREAT: the caller makes the file beforehand. The pipe for standard output exists in
        // this case too, but nothing is written to it, so the reading below finds just its end.
        dup2(launch.stdoutPath != nullptr ? open(launch.stdoutPath, O_WRONLY) : outPipe[1], 1);
        dup2(errPipe[1], 2);
        if (launch.path != nullptr)
            setenv("PATH", launch.path, 1);
        if (launch.tmpdir != nullptr)
            setenv("TMPDIR", launch.tmpdir, 1);
        // A null `term` leaves TERM as inherited and an empty one removes it, so a test can tell a
        // missing TERM from one it does not care about.
        if (launch.term != nullptr && *launch.term == '\0')
            unsetenv("TERM");
        else if (launch.term != nullptr)
            setenv("TERM", launch.term, 1);
        // Applied after PATH, TMPDIR and TERM, so an entry with one of these names wins over the
        // field. The value is looked at through the pointer and must not be null.
        for (const auto& [name, value] : launch.environment) {
            if (*value == '\0')
                unsetenv(name);
            else
                setenv(name, value, 1);
        }
        // Both the soft and the hard limit are set, so the tool cannot raise it again unless it is
        // privileged. The limit outlives execvp and passes on to the programs the tool starts.
        const rlimit limit{launch.fileSizeLimit, launch.fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Comes back only when the program could not be started; the line after it is reached in
        // no other case.
        execvp(argv[0], argv.data());
        // _exit and not exit: the child holds copies of the test program's buffers and exit
        // handlers, and exit would flush and run them a second time. 127 is the status shells use
        // for a command that was not found.
        _exit(127);
    }
    // The child has its own copies of these descriptors. The write ends must be closed here, or
    // the loop below would wait for ever: a pipe shows its end only once nobody holds its write
    // end, the reader included.
    close(inFd);
    close(outPipe[1]);
    close(errPipe[1]);
    // Nothing has been read yet at this point. A callback must not wait for a tool that puts out
    // more than a pipe holds, since the tool would block on the write and the callback on the
    // tool.
    if (launch.whileRunning)
        launch.whileRunning(pid);
    Result result;
    // Standard error is small; read the output first, then it.
    for (auto [fd, text] :
         {std::pair{outPipe[0], &result.out}, std::pair{errPipe[0], &result.err}}) {
        // The loop ends at 0, the end of a pipe, and at -1, an error, alike; the bytes gathered
        // until then are kept.
        char buffer[4096];
        // A terminal's side reads EIO once the tool has closed its own.
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
            text->append(buffer, static_cast<std::size_t>(n));
        close(fd);
    }
    int status = 0;
    // Comes after the reading, because a tool blocked on a full pipe would never end. Until this
    // call the pid stays taken even if the tool has ended, so a signal sent from whileRunning
    // cannot hit an unrelated process.
    waitpid(pid, &status, 0);
    // A tool killed by a signal gives -1 and not 128 + the signal. A test that expects 130
    // therefore also shows that the tool caught SIGINT and ended by its own exit.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Whether a process is gone (a zombie that nobody has reaped yet counts as gone).
bool Gone(pid_t pid) {
    // Asks the kernel through /proc, since these processes are no children of the test and waitpid
    // does not know them. When the file is not there, the process has ended and been reaped.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    // The line reads like "1234 (sleep) Z 1 ...": the state stands two characters after the
    // parenthesis that closes the program's name. The last parenthesis is sought because the name
    // may hold parentheses and spaces itself. Here it is at 11 and the state at 13.
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// Polls until the condition holds, so a test waits no longer than it has to and needs no fixed
// delay. The result tells whether the condition came true, and the caller has to check it.
bool WaitFor(const std::function<bool()>& condition) {
    for (int tick = 0; tick < 1000; ++tick) {
        if (condition())
            return true;
        // 10,000 microseconds, at most 1000 times: about ten seconds before the wait is given up.
        usleep(10'000);
    }
    // One last look after the last sleep, so a condition that came true during it still counts.
    return condition();
}

std::vector<pid_t> Pids(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<pid_t> pids;
    for (pid_t pid; in >> pid;)
        pids.push_back(pid);
    return pids;
}

// Turns each soft hyphen into a middle dot, so that expected texts can be read in the source:
// "аба·жур" stands for the word with U+00AD after its third letter. Both characters take two bytes
// in UTF-8, so the length stays and the replacement is never found again, which ends the loop. A
// middle dot already in the text looks the same afterwards.
std::string Visible(std::string text) {
    for (std::size_t at; (at = text.find("\u00AD")) != std::string::npos;)
        text.replace(at, 2, "\u00B7");
    return text;
}

// With a file as the sole argument the result goes to standard output as text. The expected file
// is written with middle dots, so just the tool's side goes through Visible().
TEST(Cli, HyphenatesATextFileIntoText) {
    const Result result = RunCli({(kFixtures / "letter.txt").string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Visible(result.out), ReadFile(kFixtures / "letter.expected.txt"));
}

TEST(Cli, ReadsStandardInput) {
    // No argument at all and a lone "-" both mean standard input, and must give the same result.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"-"}}) {
        const Result result = RunCli(args, ReadFile(kFixtures / "letter.txt"));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(Visible(result.out), ReadFile(kFixtures / "letter.expected.txt"));
    }
}

// A filter: a text comes back as it came, soft hyphens put in, with its byte-order mark, its line
// breaks and the spaces at its lines' ends as they were, and no break added at its end; RTF put
// out as text (above) is the pass's lines.
TEST(Cli, GivesATextBackAsItCameButForSoftHyphens) {
    // Holds a CR LF, a lone CR, a lone LF and an empty line, a space and a tab before line breaks,
    // a line of spaces alone, and no break after the last word. A pass that normalised one of
    // these would fail the comparison.
    const std::string text =
        "\xEF\xBB\xBF"
        "абажур \r\nкнигами\t\rи\n\n   \r\nабажур";
    const std::string expected =
        "\xEF\xBB\xBF"
        "аба·жур \r\nкни·га·ми\t\rи\n\n   \r\nаба·жур";
    const softhyph::support::TempFolder folder;
    const std::string file = folder.WriteFile("text.txt", text).string();
    // Run with one job and with four, since a text cut into pieces for several jobs must be joined
    // again without a break lost or added.
    for (const char* jobs : {"1", "4"}) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--jobs", jobs}, {"--jobs", jobs, "--to", "text", file}}) {
            // The form with two arguments names no file and gets the text on standard input; the
            // longer form reads the file, so its input stays empty.
            const Result result = RunCli(args, args.size() == 2 ? text : "");
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(Visible(result.out), expected) << args.size() << " arguments, " << jobs;
        }
    }
}

// The progress of a large input goes back over its line with a carriage return and an erase
// sequence: only on a terminal, and only on one whose TERM says it can.
TEST(Cli, ShowsItsProgressOnlyOnATerminalThatCanTakeIt) {
    // 3 MiB of text, large enough for the tool to show its progress. A text below the tool's own
    // threshold would make the first row fail.
    std::string text;
    while (text.size() < (3 << 20))
        text += "Иван Петрович долго стоял у окна и смотрел, как над рекой поднимается туман.\n";
    // Each row but the first takes away one of the two conditions: a terminal that is dumb, a
    // terminal with TERM unset, and a capable TERM with a pipe behind it. An empty `term` is what
    // makes RunCli unset the variable.
    const struct {
        const char* name;
        bool terminal;
        const char* term;
        bool shown;
    } rows[] = {
        {"a terminal", true, "xterm-256color", true},
        {"a dumb terminal", true, "dumb", false},
        {"a terminal without TERM", true, "", false},
        {"a pipe", false, "xterm-256color", false},
    };
    for (const auto& row : rows) {
        Launch launch;
        launch.stderrOnTerminal = row.terminal;
        launch.term = row.term;
        const Result result = RunCli({"--jobs", "2"}, text, launch);
        EXPECT_EQ(result.status, 0) << row.name << ": " << result.err;
        // The progress line opens with a carriage return, so each state is drawn over the last. At
        // the end, ESC [ K after another carriage return clears the line, and nothing of the
        // progress stays on the user's screen.
        if (row.shown) {
            EXPECT_NE(result.err.find("\rsofthyph-cli: "), std::string::npos) << row.name;
            EXPECT_TRUE(result.err.ends_with("\r\033[K")) << row.name;
        } else {
            // Not one byte may appear: standard error in a log or a pipe is for messages.
            EXPECT_EQ(result.err, "") << row.name;
        }
    }
}

// One RTF document with bold, italic, underlined and struck words is put out in the three formats.
// Each has its own form of the soft hyphen: the character itself in text, &shy; in HTML and the
// control \- in RTF.
TEST(Cli, CarriesTheStylesOfAnRtfDocumentIntoEachFormat) {
    const std::string rtf = (kFixtures / "letter.rtf").string();
    const Result text = RunCli({rtf});
    EXPECT_EQ(Visible(text.out), "Пись·мо из Моск·вы \nкни·га·ми и аба·жур \n");

    const Result html = RunCli({"--to", "html", rtf});
    // Looks for the markup together with the soft hyphens inside it, so a break put into a styled
    // word must not end the style or double its tags.
    EXPECT_NE(html.out.find("<b>из</b> <i>Моск&shy;вы </i>"), std::string::npos) << html.out;
    EXPECT_NE(html.out.find("<u>кни&shy;га&shy;ми</u> <s>и</s> аба&shy;жур "), std::string::npos)
        << html.out;

    const Result back = RunCli({"--to", "rtf", rtf});
    EXPECT_NE(back.out.find("\\'ea\\'ed\\'e8\\-\\'e3\\'e0\\-\\'ec\\'e8"), std::string::npos)
        << back.out;
    EXPECT_NE(back.out.find("\\b"), std::string::npos);
    // And the RTF it writes reads back as the same text.
    const Result again = RunCli({}, back.out);
    // The RTF read here already carries the soft hyphens of the first run, so equality also shows
    // that a second pass does not put another one beside them.
    EXPECT_EQ(Visible(again.out), Visible(text.out));
}

// Each character keeps its own style through the RTF stream, in the RTF and the HTML written: the
// rows the memory pass is checked on.
TEST(Cli, KeepsEachCharactersOwnStyleInRtfAndHtml) {
    const softhyph::support::TempFolder folder;
    // The word list is made from the words of the cases. Together with --unknown-words leave it
    // decides the breaks alone, so the rows do not depend on the built-in list or the patterns.
    const std::string list =
        folder.WriteFile("list.txt", softhyph::support::OwnStyleWords()).string();
    for (const softhyph::support::OwnStyleCase& row : softhyph::support::OwnStyleCases()) {
        SCOPED_TRACE(row.name);
        // The case's source is turned into RTF by the library's own writer, hyphenated by the
        // tool, and read back by the library's reader below, so the comparison is of styled runs
        // and not of RTF markup, which may be spelled in several ways.
        const std::string rtf = softhyph::WriteRtf({softhyph::support::Styled(row.source)});
        const auto run = [&](const char* format) {
            return RunCli({"--dictionary", list, "--unknown-words", "leave", "--to", format}, rtf);
        };
        const Result asRtf = run("rtf");
        ASSERT_EQ(asRtf.status, 0) << asRtf.err;
        const softhyph::StyledDocument back = softhyph::ReadRtf(asRtf.out);
        // Must stop the test when it fails, as back[0] is read next.
        ASSERT_EQ(back.size(), 1u) << asRtf.out;
        EXPECT_EQ(softhyph::support::RunsOf(back[0]), row.output) << asRtf.out;
        const Result asHtml = run("html");
        // The paragraph tags are part of what is sought, so the row's markup has to be the whole
        // paragraph and not a piece of a longer one.
        EXPECT_NE(asHtml.out.find("<p>" + row.html + "</p>"), std::string::npos) << asHtml.out;
    }
}

// RTF streams through the pass: the same bytes at every number of jobs, from a file or from
// standard input (streamed from a private copy).
TEST(Cli, GivesTheSameRtfOutputAtEveryNumberOfJobs) {
    for (const std::filesystem::path& file :
         {kFixtures / "letter.rtf", kFixtures / ".." / "rtf" / "word.rtf",
          kFixtures / ".." / "office" / "styles.rtf"}) {
        for (const char* format : {"text", "rtf", "html"}) {
            // The output with one job is the measure for the runs that follow. It is checked with
            // ASSERT, as comparing with the output of a failed run would say nothing.
            const Result serial = RunCli({"--jobs", "1", "--to", format, file.string()});
            ASSERT_EQ(serial.status, 0) << serial.err;
            for (const char* jobs : {"2", "5"})
                EXPECT_EQ(RunCli({"--jobs", jobs, "--to", format, file.string()}).out, serial.out)
                    << file << ", " << format << ", " << jobs << " jobs";
            // No --jobs here, so the tool's default number of jobs is compared as well as the
            // reading from standard input.
            EXPECT_EQ(RunCli({"--to", format}, ReadFile(file)).out, serial.out)
                << file << ", " << format << ", standard input";
        }
    }
}

TEST(Cli, WritesToTheOutputFile) {
    // A folder of the test's own: runs of the suite side by side share /tmp.
    const softhyph::support::TempFolder folder;
    const std::filesystem::path output = folder.Path() / "output.txt";
    const Result result =
        RunCli({"--output", output.string(), (kFixtures / "letter.txt").string()});
    EXPECT_EQ(result.status, 0) << result.err;
    // With an output file named, standard output gets nothing.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Visible(ReadFile(output)), ReadFile(kFixtures / "letter.expected.txt"));
}

// Enough text that the output passes a small file-size limit.
std::string LongLetter() {
    // At least 256 KiB, four times the limit the test below sets. The fixture must not be empty,
    // or the text would never grow and the loop never end.
    const std::string letter = ReadFile(kFixtures / "letter.txt");
    std::string text;
    while (text.size() < 256 * 1024)
        text += letter;
    return text;
}

// The names directly inside a folder, sorted because a directory is listed in no promised order.
// Temporary files count too, hidden ones included, which is what lets a test see that a failed
// write left nothing beside its target.
std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A write that fails part way (here at a file-size limit, as on a full disk) leaves the target
// as it was and nothing beside it; so does one whose output is its own input.
TEST(Cli, AFailedWriteLeavesTheOutputFileAsItWas) {
    const softhyph::support::TempFolder folder;
    const std::filesystem::path input = folder.WriteFile("long.txt", LongLetter());
    const std::filesystem::path output = folder.WriteFile("out.txt", "the old contents\n");
    Launch limited;
    // 64 KiB against more than 256 KiB of input. Soft hyphens just add bytes, so the output is
    // sure to hit the limit part way.
    limited.fileSizeLimit = 64 * 1024;

    const Result toOther = RunCli({"--output", output.string(), input.string()}, {}, limited);
    // The status is 1 and not -1. By default the kernel kills a process that passes this limit
    // with SIGXFSZ, so the tool has to live through the signal and report the failed write as an
    // error.
    EXPECT_EQ(toOther.status, 1);
    EXPECT_NE(toOther.err.find("File too large"), std::string::npos) << toOther.err;
    EXPECT_EQ(ReadFile(output), "the old contents\n");

    const std::string before = ReadFile(input);
    // Here the input would be lost if the tool wrote straight into it: with the limit hit, the
    // rest of the old contents could not be brought back.
    const Result toItself = RunCli({"--output", input.string(), input.string()}, {}, limited);
    EXPECT_EQ(toItself.status, 1);
    EXPECT_EQ(ReadFile(input), before);
    // The two files of the test are the whole folder again, so whatever the tool wrote on the way
    // has been removed.
    EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string>{"long.txt", "out.txt"}));
}

// A disk that fills up part way through a long text, whose pieces are written behind the pass:
// the failure is told as for a short text, naming the output, and nothing is left of a named
// output. Only the superuser mounts the small disk.
TEST(Cli, ALongTextOnADiskThatFillsUpNamesTheOutput) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only the superuser mounts a file system";
    const softhyph::support::TempFolder folder;
    // The small file system is mounted over this folder. The input lies outside it, so just the
    // output meets the full disk.
    const std::filesystem::path disk = folder.MakeFolder("disk");
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m,mode=0755") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
    // Takes the disk off again on every way out of the test, also after a failed assertion. It is
    // declared after `folder` and so destroyed before it: the temporary folder could not be
    // removed with a file system still mounted inside.
    struct Unmount {
        const std::filesystem::path& disk;
        ~Unmount() { EXPECT_EQ(umount(disk.c_str()), 0) << disk; }
    } unmount{disk};
    std::string text;
    // More than 3 MiB for a disk of 1 MiB, so the space runs out while the pass still has pieces
    // to come.
    while (text.size() < (3 << 20))  // several jobs' worth, in many pieces
        text += LongLetter();
    const std::string input = folder.WriteFile("long.txt", text).string();
    const std::string named = (disk / "out.txt").string();
    const std::string unnamed = (disk / "standard-output.txt").string();
    Launch intoUnnamed;
    // Just the pointer is kept, so `unnamed` has to live as long as the launches that use it.
    intoUnnamed.stdoutPath = unnamed.c_str();
    struct Row {
        const char* name;
        std::vector<std::string> args;
        Launch launch;
        std::string err;
    };
    // With one job and with several, the message must be the same: a write that fails behind the
    // pass may not be lost or told in other words.
    for (const char* jobs : {"1", "4"}) {
        // Built anew for each number of jobs, since that number is among the arguments. The
        // messages are compared whole: a named output is told by its name, the other as standard
        // output.
        const Row rows[] = {
            {"--output",
             {"--jobs", jobs, "--output", named, input},
             {},
             "softhyph-cli: cannot write \"" + named + "\": No space left on device\n"},
            {"standard output into a file",
             {"--jobs", jobs, input},
             intoUnnamed,
             "softhyph-cli: cannot write to standard output: No space left on device\n"},
        };
        for (const Row& row : rows) {
            // Makes the empty file that RunCli opens as standard output, and closes it at once.
            // The first row makes it too, though it writes elsewhere, so both rows can be cleaned
            // up alike.
            std::ofstream{unnamed};
            const Result result = RunCli(row.args, {}, row.launch);
            EXPECT_EQ(result.status, 1) << row.name << ", --jobs " << jobs;
            EXPECT_EQ(result.err, row.err) << row.name << ", --jobs " << jobs;
            // The file for standard output was made by the test and is taken away by it. What is
            // left on the disk afterwards could only come from the tool, so the listing must be
            // empty; this also gives the next round its whole megabyte back.
            std::filesystem::remove(unnamed);
            EXPECT_EQ(FilesIn(disk), std::vector<std::string>{}) << row.name << ", --jobs " << jobs;
        }
    }
}

TEST(Cli, AnInputNamedAsItsOwnOutputIsReplacedByTheResult) {
    const softhyph::support::TempFolder folder;
    // The mode 0640 is not what a newly made file usually gets, so a result written to a new file
    // without the old mode would be noticed below.
    const std::filesystem::path input =
        folder.WriteFile("letter.txt", ReadFile(kFixtures / "letter.txt"), 0640);
    const Result result = RunCli({"--output", input.string(), input.string()});
    EXPECT_EQ(result.status, 0) << result.err;
    // The whole expected text must be there, which needs the input to be read to its end before
    // the file of the same name is replaced.
    EXPECT_EQ(Visible(ReadFile(input)), ReadFile(kFixtures / "letter.expected.txt"));
    // Owner read and write plus group read are 0640, the mode the file was made with.
    EXPECT_EQ(std::filesystem::status(input).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string>{"letter.txt"}));
}

// A stand-in office program that starts a helper, notes both pids and waits for ever.
struct HangingOffice {
    // Comes first because the members after it are made inside it, and members are initialised in
    // the order they are declared. It also removes the rest when it goes.
    softhyph::support::TempFolder folder;
    std::filesystem::path marks = folder.MakeFolder("marks");
    // Given to the tool as TMPDIR, so the private folder of a conversion is made in here and can
    // be looked for afterwards.
    std::filesystem::path tmp = folder.MakeFolder("tmp");
    std::filesystem::path document = folder.WriteFile("report.doc", "not really a document");
    std::string path = (folder.Path() / "bin").string() + ":/usr/bin:/bin";
    // Writes the script that plays soffice. It notes its own pid ($$), starts a sleep as its
    // helper and notes that pid too ($!), then makes the file "started" and waits. The helper's
    // 300 seconds are the longest such a run could hang if nobody stopped it.
    HangingOffice() {
        folder.WriteFile("bin/soffice",
                         "#!/bin/sh\n"
                         "echo $$ >> '" +
                             (marks / "pids").string() +
                             "'\n"
                             "sleep 300 &\n"
                             "echo $! >> '" +
                             (marks / "pids").string() +
                             "'\n"
                             "touch '" +
                             (marks / "started").string() +
                             "'\n"
                             "wait\n",
                         0755);
    }
    // True once both pids are written and the mark is there. A signal sent earlier could reach the
    // tool before the helper exists, and the test would then not show that the helper is stopped
    // as well.
    bool Started() const {
        return Pids(marks / "pids").size() == 2 && std::filesystem::exists(marks / "started");
    }
    // Reads the pids afresh at each call, so it can be polled. An empty list counts as all gone,
    // so the answer means something only after Started() has been true.
    bool AllGone() const {
        const std::vector<pid_t> pids = Pids(marks / "pids");
        return std::all_of(pids.begin(), pids.end(), Gone);
    }
};

// Ctrl+C, a kill or a hang-up during a conversion stop the office program with all it started,
// remove the private folder, and end the tool with 128 + the signal.
TEST(Cli, AStopSignalDuringAConversionLeavesNothingBehind) {
    // The statuses are 128 plus the signal's number: SIGINT is 2, SIGTERM 15 and SIGHUP 1, which
    // gives 130, 143 and 129. Each round makes its own office, so the pids of one signal do not
    // mix with the next.
    for (const auto& [signal, status] : {std::pair{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}}) {
        const HangingOffice office;
        const Result result =
            RunCli({office.document.string()}, {},
                   Launch{.path = office.path.c_str(),
                          .tmpdir = office.tmp.c_str(),
                          .whileRunning =
                              [&](pid_t cli) {
                                  // A failed ASSERT leaves just this lambda, and the signal is
                                  // then not sent; the lambda returns nothing, which ASSERT needs.
                                  ASSERT_TRUE(WaitFor([&] { return office.Started(); }));
                                  // The signal goes to the tool's process alone and not to a
                                  // process group, as a terminal's Ctrl+C would. That the script
                                  // and its helper end too must therefore be the tool's doing.
                                  kill(cli, signal);
                              },
                          .environment = {}});
        EXPECT_EQ(result.status, status) << "signal " << signal << ": " << result.err;
        // Polled and not checked once, as the stopped processes may need a moment longer than the
        // tool to disappear.
        EXPECT_TRUE(WaitFor([&] { return office.AllGone(); })) << "signal " << signal;
        // An empty TMPDIR shows that the private folder is gone with the copy of the document in
        // it.
        EXPECT_TRUE(FilesIn(office.tmp).empty()) << "signal " << signal;
    }
}

// A tool killed outright takes its office program with it.
TEST(Cli, TheOfficeProgramDiesWithTheTool) {
    // SIGKILL cannot be caught, so no handler or cleanup of the tool can run, and the end of the
    // office program must not depend on one. For the same reason the folder for temporary files is
    // not checked here.
    const HangingOffice office;
    RunCli({office.document.string()}, {},
           Launch{.path = office.path.c_str(),
                  .tmpdir = office.tmp.c_str(),
                  .whileRunning =
                      [&](pid_t cli) {
                          ASSERT_TRUE(WaitFor([&] { return office.Started(); }));
                          kill(cli, SIGKILL);
                      },
                  .environment = {}});
    EXPECT_TRUE(WaitFor([&] { return office.AllGone(); }));
}

TEST(Cli, UsesAGivenWordList) {
    // The small list holds абажур and not книгами. The built-in list would break the second word
    // as кни·га·ми, so its staying whole shows that the given list takes the place of the built-in
    // one and is not added to it.
    const Result result =
        RunCli({"--dictionary", (kFixtures / "small-list.txt").string()}, "абажур книгами\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Visible(result.out), "аба·жур книгами\n");
}

TEST(Cli, RefusesAFileThatHoldsNoWordList) {
    const softhyph::support::TempFolder folder;
    const std::filesystem::path list = folder.Path() / "list.txt";
    // A list that must be refused, and the part of the message that tells why.
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    std::string manyGroups = "\xC0\r\n";
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 30; ++b)
            manyGroups += {static_cast<char>(0x21 + a), static_cast<char>(0xE0 + b), '\r', '\n'};
    // The empty last line that a list must end with; without it the list would be refused for that
    // and not for its groups.
    manyGroups += "\r\n";
    for (const Case& c : {
             Case{"NUL byte", std::string("\xE0\xE1\r\n\0\r\n\r\n", 8), "a NUL byte"},
             Case{"long line", std::string(300, '\xE0') + "\r\n\r\n",
                  "line 1: the line is longer than 255 bytes"},
             Case{"no empty last line", "\xE0\xE1\r\n", "does not end with an empty line"},
             Case{"empty", "", "the word list is empty"},
             Case{"too many groups", manyGroups,
                  "line 551: the word list opens 960 letter groups, more than the 549"},
         }) {
        // Opening the file for writing empties it, so each case starts clean. The unnamed stream
        // is closed at the end of the statement, before the tool reads the list.
        std::ofstream(list, std::ios::binary) << c.text;
        const Result result = RunCli({"--dictionary", list.string()}, "слово\n");
        EXPECT_EQ(result.status, 1) << c.name;
        // A refused list stops the run before anything is put out: the text is not hyphenated by
        // some other list instead.
        EXPECT_EQ(result.out, "") << c.name;
        // rfind with the position 0 matches at the start alone, so this says that the message
        // begins with the tool's name and the path of the list.
        EXPECT_EQ(result.err.rfind("softhyph-cli: " + list.string() + ": ", 0), 0u)
            << c.name << ": " << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << c.name << ": " << result.err;
    }
}

TEST(Cli, ReportsAnInputItCannotRead) {
    const Result missing = RunCli({"/nonexistent/letter.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err,
              "softhyph-cli: Cannot open file \"/nonexistent/letter.txt\". No such file or "
              "directory\n");
    // A directory exists and can even be opened for reading, so it takes another path to its error
    // than a missing file; the reason at the end of the message has to tell the two apart.
    const Result folder = RunCli({kFixtures.string()});
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(folder.err,
              "softhyph-cli: Cannot open file \"" + kFixtures.string() + "\". Is a directory\n");
}

// Options as getopt_long reads them: each row's forms do what its first form does, output and
// files alike.
TEST(Cli, TakesEachOptionInEveryFormItHas) {
    const softhyph::support::TempFolder folder;
    const std::string input = folder.WriteFile("in.txt", "абажур книгами\n").string();
    const std::string out = (folder.Path() / "out.txt").string();
    // Besides the long and short spellings, some forms cut a long name short, like --t, --unknown,
    // --min-b, --rem and --vers: getopt_long takes a beginning that fits one option alone. A new
    // option that begins alike would make such a form ambiguous and fail its row.
    const struct {
        const char* name;
        std::vector<std::vector<std::string>> forms;
    } rows[] = {
        {"--to", {{"--to", "rtf", input}, {"--to=rtf", input}, {"--t=rtf", input}}},
        {"--output",
         {{"--output", out, input},
          {"--output=" + out, input},
          {"-o", out, input},
          {"-o" + out, input},
          {input, "-o", out}}},
        {"--jobs",
         {{"--jobs", "4", input}, {"--jobs=4", input}, {"-j", "4", input}, {"-j4", input}}},
        {"--unknown-words",
         {{"--unknown-words", "patterns", input},
          {"--unknown-words=patterns", input},
          {"--unknown=patterns", input}}},
        {"--min-before",
         {{"--min-before", "3", input}, {"--min-before=3", input}, {"--min-b=3", input}}},
        {"--min-after", {{"--min-after", "3", input}, {"--min-after=3", input}}},
        {"--capitals",
         {{"--capitals", "hyphenate", input},
          {"--capitals=hyphenate", input},
          {"--capitals=hyphenate", "--capitalized=hyphenate", input}}},
        {"--capitalized",
         {{"--capitalized", "leave", input},
          {"--capitalized=leave", input},
          {"--capitalized=leave", "--capitals=leave", input}}},
        {"--encoding",
         {{"--encoding", "utf-8", "--to", "html", input},
          {"--encoding=utf-8", "--to=html", input}}},
        {"options after INPUT", {{"--to", "rtf", "-j", "2", input}, {input, "--to", "rtf", "-j2"}}},
        {"INPUT after --", {{input}, {"--", input}, {"-j", "1", "--", input}}},
        {"standard input", {{"-"}, {"--jobs=1", "-"}}},
        {"--remove", {{"--remove", input}, {input, "--remove"}, {"--rem", "-j1", input}}},
        {"--version", {{"--version"}, {"-V"}, {"--vers"}}},
        {"--help", {{"--help"}, {"-h"}}},
    };
    for (const auto& row : rows) {
        // The output of an earlier run is removed first, or a form that wrote nothing would pass
        // on the file left behind. Removing a file that is not there is no error.
        std::filesystem::remove(out);
        // Standard input is given to each form, though just those that name no file read it. The
        // first form's status, output and file are what the others are held to.
        const Result first = RunCli(row.forms.front(), "абажур книгами\n");
        ASSERT_EQ(first.status, 0) << row.name << ": " << first.err;
        // A row that writes no file is recorded as an empty text, and the forms below must then
        // write none or an empty one.
        const std::string written = std::filesystem::exists(out) ? ReadFile(out) : "";
        // The first form is among these and runs a second time, so a run that did not repeat its
        // own result would be noticed too.
        for (const std::vector<std::string>& form : row.forms) {
            std::filesystem::remove(out);
            const Result result = RunCli(form, "абажур книгами\n");
            EXPECT_EQ(result.status, 0) << row.name << ", " << form[0] << ": " << result.err;
            EXPECT_EQ(result.out, first.out) << row.name << ", " << form[0];
            EXPECT_EQ(std::filesystem::exists(out) ? ReadFile(out) : "", written)
                << row.name << ", " << form[0];
        }
    }
    EXPECT_NE(RunCli({"-h"}).out.find("-o, --output FILE"), std::string::npos);
    const Result version = RunCli({"-V"});
    EXPECT_EQ(version.out.rfind("softhyph-cli ", 0), 0u);
    for (const char* line :
         {"\nCopyright (c) The softhyph authors\n", "MIT licence", "hunspell-ru's terms", "(LPPL)"})
        EXPECT_NE(version.out.find(line), std::string::npos) << line << " in " << version.out;
    EXPECT_EQ(version.err, "");
}

// A usage error: its message and the usage on standard error, and the status 2.
TEST(Cli, AnswersUsageErrorsWithTheUsage) {
    // The files named in these rows do not exist and need not: the arguments are judged before a
    // file is opened, or the status would be 1. "-Vx" shows that a group of short options is read
    // to its end before one takes effect, since the version is not printed. 21 and -1 lie just
    // outside the range or below it, and "--capital" fits two options and so none.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } rows[] = {
        {{"--to", "pdf"}, "unknown output format \"pdf\" (text, rtf or html)"},
        {{"--to=pdf"}, "unknown output format \"pdf\" (text, rtf or html)"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"--bogus=1"}, "unknown option --bogus"},
        {{"-x"}, "unknown option -x"},
        {{"-Vx"}, "unknown option -x"},
        {{"--to"}, "option --to needs a value"},
        {{"--output"}, "option --output needs a value"},
        {{"-o"}, "option -o needs a value"},
        {{"-j"}, "option -j needs a value"},
        {{"--help=yes"}, "option --help takes no value"},
        {{"--version=1"}, "option --version takes no value"},
        {{"--check-data=full"}, "option --check-data takes no value"},
        {{"-j", "0"}, "--jobs needs a number of cores from 1 to 1024, not \"0\""},
        {{"--jobs=many"}, "--jobs needs a number of cores from 1 to 1024, not \"many\""},
        {{"a.txt", "b.txt"}, "more than one INPUT (\"a.txt\" and \"b.txt\")"},
        {{"a.txt", "--", "-"}, "more than one INPUT (\"a.txt\" and \"-\")"},
        {{"--unknown-words", "guess"},
         "unknown answer \"guess\" for --unknown-words (leave or patterns)"},
        {{"--unknown-words"}, "option --unknown-words needs a value"},
        {{"--unknown-words", "Leave"},
         "unknown answer \"Leave\" for --unknown-words (leave or patterns)"},
        {{"--shy=dash"}, "unknown soft hyphen form \"dash\" (entity or char)"},
        {{"--in-place", "-"}, "--in-place takes files, not standard input"},
        {{"--output-dir", "out", "a.txt", "--", "-"},
         "--output-dir takes files, not standard input"},
        {{"--in-place"}, "--in-place needs one FILE or more"},
        {{"--output-dir", "out"}, "--output-dir needs one FILE or more"},
        {{"--output-dir"}, "option --output-dir needs a value"},
        {{"--in-place=yes", "a.txt"}, "option --in-place takes no value"},
        {{"--in-place", "--output-dir", "out", "a.txt"},
         "--in-place and --output-dir do not go together"},
        {{"--in-place", "-o", "out.txt", "a.txt", "b.txt"}, "--output does not go with --in-place"},
        {{"--output-dir", "out", "--output", "out.txt", "a.txt"},
         "--output does not go with --output-dir"},
        {{"--in-place", "--to", "rtf", "a.txt"},
         "--to does not go with --in-place: each file keeps its format"},
        {{"--output", "out.txt", "a.txt", "b.txt"},
         "more than one INPUT (\"a.txt\" and \"b.txt\")"},
        {{"--min-before", "two"},
         "--min-before needs a number of letters from 0 to 20, not \"two\""},
        {{"--min-after=21"}, "--min-after needs a number of letters from 0 to 20, not \"21\""},
        {{"--min-after=-1"}, "--min-after needs a number of letters from 0 to 20, not \"-1\""},
        {{"--min-before"}, "option --min-before needs a value"},
        {{"--capitals", "all"}, "unknown answer \"all\" for --capitals (leave or hyphenate)"},
        {{"--capitalized=Leave"},
         "unknown answer \"Leave\" for --capitalized (leave or hyphenate)"},
        {{"--capital=leave"}, "unknown option --capital"},
    };
    for (const auto& row : rows) {
        const Result result = RunCli(row.args);
        EXPECT_EQ(result.status, 2) << row.args[0];
        // The whole of standard error is compared, so a change to the usage in the tool has to be
        // made in kUsageLines too, or every row here fails.
        EXPECT_EQ(result.err, "softhyph-cli: " + row.message + "\n" + kUsageLines) << row.args[0];
        // Nothing goes to standard output, where a script would take it for the result.
        EXPECT_EQ(result.out, "") << row.args[0];
    }
    // Help that was asked for is no error: it goes to standard output with the status 0, unlike
    // the same usage after a mistake.
    const Result help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--dictionary FILE"), std::string::npos);
    EXPECT_EQ(RunCli({"--version"}).out.rfind("softhyph-cli ", 0), 0u);
}

// The words the list does not hold: left as they are by default and with "leave", byte for byte
// in every format; broken by the patterns with "patterns".
TEST(Cli, UnknownWordsAreLeftUnlessPatternsAreAskedFor) {
    // A mix of a name, a word in capitals, a word with ё and compounds with a hyphen, over two
    // lines. Some of the words are in the built-in list and some are not, as the two expected
    // texts below show.
    const std::string text =
        "Шекспир, ЗАКОН, ёлочки и научно-технических, что-нибудь по-русски\n"
        "кое-какие по-настоящему\n";
    for (const char* format : {"text", "rtf", "html"}) {
        const Result plain = RunCli({"--to", format}, text);
        const Result leave = RunCli({"--unknown-words", "leave", "--to", format}, text);
        ASSERT_EQ(plain.status, 0) << plain.err;
        ASSERT_EQ(leave.status, 0) << leave.err;
        // Equal outputs show that "leave" is the default, and not merely something close to it.
        EXPECT_EQ(leave.out, plain.out) << format;
    }
    for (const char* file : {"letter.txt", "letter.rtf"}) {
        const std::string input = (kFixtures / file).string();
        EXPECT_EQ(RunCli({"--unknown-words", "leave", "--to", "rtf", input}).out,
                  RunCli({"--to", "rtf", input}).out)
            << file;
    }
    // что-нибудь, по-русски and the words of the second line get their breaks without being asked
    // for, so a hyphen in a word does not by itself make it unknown.
    EXPECT_EQ(Visible(RunCli({}, text).out),
              "Шекспир, ЗАКОН, ёлочки и научно-технических, что-ни·будь по-рус·ски\n"
              "кое-ка·кие по-на·сто·я·ще·му\n");
    // Four words change against the default: Шекспир, ЗАКОН, ёлочки and научно-технических. The
    // others keep the very breaks the list gave them, so the patterns add to the list and do not
    // replace it.
    const Result patterns = RunCli({"--unknown-words", "patterns"}, text);
    EXPECT_EQ(patterns.status, 0) << patterns.err;
    EXPECT_EQ(Visible(patterns.out),
              "Шекс·пир, ЗА·КОН, ёлоч·ки и на·уч·но-тех·ни·че·ских, "
              "что-ни·будь по-рус·ски\nкое-ка·кие по-на·сто·я·ще·му\n");
}

// Through the built-in list: the ending tests keep no break that splits a syllable at their seam
// (лок·али by лок·аут), in either mode; the thorough mode takes an ending test's answer without
// a break for none (сокет by сок), breaks list words in an odd case and words glued at a capital,
// looks a word up with the ё at its end, leaves abbreviations whole, and breaks a list word held
// whole where the list breaks the other forms of its stem (ок·не by ок·на, ок·но).
TEST(Cli, BreaksWhatTheThoroughModeFindsBeyondTheList) {
    // Each row is a word, then what the default makes of it and what --unknown-words patterns
    // makes of it. A row whose last two columns are alike, such as бешенно, pins that the thorough
    // mode changes nothing there; окне stays whole by default and becomes ок·не in the thorough
    // mode.
    const struct {
        const char* word;
        const char* byDefault;
        const char* thorough;
    } rows[] = {
        {"локали", "локали", "ло·ка·ли"},
        {"Плиний", "Плиний", "Пли·ний"},
        {"бешенно", "бе·шенно", "бе·шенно"},
        {"Новоиспечёная", "Но·во·ис·пе·чёная", "Но·во·ис·пе·чёная"},
        {"сокет", "сокет", "со·кет"},
        {"РАЗМЕРа", "РАЗМЕРа", "РАЗ·МЕ·Ра"},
        {"НомерВерсии", "НомерВерсии", "Но·мер·Вер·сии"},
        {"бельё", "бельё", "бе·льё"},
        {"ЧаВо", "ЧаВо", "ЧаВо"},
        {"ГОСТа", "ГОСТа", "ГОСТа"},
        // List words held whole, broken as the list breaks the other forms of their stem.
        {"окне", "окне", "ок·не"},
        {"ОКНЕ", "ОКНЕ", "ОК·НЕ"},
        {"экране", "экране", "экра·не"},
        {"уровне", "уровне", "уров·не"},
        {"первую", "первую", "пер·вую"},
        {"плане", "плане", "пла·не"},
        {"текстах", "текстах", "тек·стах"},
        {"частая", "частая", "ча·стая"},
        {"Москва", "Москва", "Моск·ва"},
        // And those whose forms give no break the rules allow in them, or none at all.
        {"него", "него", "него"},
        {"нему", "нему", "нему"},
        {"узнать", "узнать", "узнать"},
        {"устройств", "устройств", "устройств"},
        {"экран", "экран", "экран"},
        {"этой", "этой", "этой"},
        {"очень", "очень", "очень"},
        {"июня", "июня", "июня"},
        {"умну", "умну", "умну"},  // TeX's exceptions: the verb, not of умный (ум·на)
        {"домну", "домну", "домну"},
    };
    // The rows are joined with spaces into one line of text, so the tool is started twice in all
    // and not twice for each word. A mistake in one word therefore shows as a difference in the
    // whole line.
    std::string text, byDefault, thorough;
    for (const auto& row : rows) {
        text.append(row.word).append(" ");
        byDefault.append(row.byDefault).append(" ");
        thorough.append(row.thorough).append(" ");
    }
    EXPECT_EQ(Visible(RunCli({}, text + "\n").out), byDefault + "\n");
    EXPECT_EQ(Visible(RunCli({"--unknown-words", "patterns"}, text + "\n").out), thorough + "\n");
}

// The settings of the breaks hold on every route: a text put out as text, RTF or HTML, and an RTF
// document. With --min-before 4 and --capitalized leave, Программа and абажур keep no break,
// книгами only книга·ми.
TEST(Cli, FollowsTheSettingsOfTheBreaksOnEveryRoute) {
    const std::vector<std::string> settings = {"--min-before", "4", "--capitalized", "leave"};
    // Puts the settings before the given arguments, which may end in a file name, checks the
    // status, and returns the output. The rows that give no file read the text from standard
    // input.
    const auto run = [&](std::vector<std::string> arguments, const std::string& input = "") {
        arguments.insert(arguments.begin(), settings.begin(), settings.end());
        const Result result = RunCli(arguments, input);
        EXPECT_EQ(result.status, 0) << result.err;
        return result.out;
    };
    // Three words, three reasons. Программа begins with a capital and is left alone. абажур could
    // break just after аба, 3 letters, which is less than 4. книгами loses its break after кни, 3
    // letters, and keeps the one after книга, 5 letters.
    const std::string text = "Программа абажур книгами\n";
    EXPECT_EQ(Visible(run({}, text)), "Программа абажур книга·ми\n");
    const std::string rtf = run({"--to", "rtf"}, text);
    // The first and the last find being the same place means at most one break; the next line
    // rules out none. Together they say exactly one, without relying on how the letters are
    // written in RTF.
    EXPECT_EQ(rtf.find("\\-"), rtf.rfind("\\-")) << rtf;
    EXPECT_NE(rtf.find("\\-"), std::string::npos) << rtf;
    const std::string html = run({"--to", "html"}, text);
    // At most one entity by the same test, and the line after it says which one it has to be.
    EXPECT_EQ(html.find("&shy;"), html.rfind("&shy;")) << html;
    EXPECT_NE(html.find("книга&shy;ми"), std::string::npos) << html;
    const softhyph::support::TempFolder folder;
    // The same first and last word as in the text above, this time from an RTF file, so the
    // settings are checked on the input side as well.
    const std::string document = folder
                                     .WriteFile("words.rtf",
                                                "{\\rtf1\\ansi\\ansicpg1251 "
                                                "\\'cf\\'f0\\'ee\\'e3\\'f0\\'e0\\'ec\\'ec\\'e0 "
                                                "\\'ea\\'ed\\'e8\\'e3\\'e0\\'ec\\'e8\\par}")
                                     .string();
    EXPECT_EQ(Visible(run({document})), "Программа книга·ми \n");
}

// .doc, .docx and .odt made by LibreOffice from one RTF fixture come back through LibreOffice
// with the text and styles that the fixture itself gives.
class OfficeDocument : public ::testing::TestWithParam<const char*> {};

// The fixture is first converted to the format under test and the tool then has it converted back,
// so LibreOffice is run twice. The measure is the tool's own HTML of the fixture, which needs no
// LibreOffice.
TEST_P(OfficeDocument, ComesInWithTheTextAndStylesOfItsSource) {
    // Without LibreOffice the document cannot even be made, so the test is skipped and does not
    // fail.
    if (!softhyph::support::OfficeProgram())
        GTEST_SKIP() << "LibreOffice is not installed";
    const std::string fixture = SOFTHYPH_FIXTURES "/office/styles.rtf";
    const softhyph::support::TempFolder folder;
    const std::string document =
        softhyph::support::ConvertWithLibreOffice(fixture, GetParam(), folder.Path().string());
    const Result direct = RunCli({"--to", "html", fixture});
    ASSERT_EQ(direct.status, 0) << direct.err;
    // Makes sure that the measure itself has a bold word with soft hyphens in it. Two outputs that
    // had both lost their styles would be equal as well.
    ASSERT_NE(direct.out.find("<b>по&shy;лу&shy;жир&shy;ные"), std::string::npos) << direct.out;
    const Result converted = RunCli({"--to", "html", document});
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(converted.out, direct.out);
}

// The format's name becomes the end of the test's name. GoogleTest takes letters, digits and
// underscores there, which the three values keep to; a value with a dot would not do.
INSTANTIATE_TEST_SUITE_P(Formats, OfficeDocument, ::testing::Values("doc", "docx", "odt"),
                         [](const auto& info) { return std::string(info.param); });

TEST(Cli, SaysHowToInstallAMissingOfficeProgram) {
    const softhyph::support::TempFolder folder;
    const std::string document = (folder.Path() / "report.doc").string();
    // The file has to pass for a Word document by its content, or the tool would refuse it before
    // it looks for the office program. The stream is closed at the end of the statement, so the
    // content is on disk when the tool starts.
    std::ofstream(document, std::ios::binary) << softhyph::support::MinimalOfficeContent(".doc");
    // A PATH that leads to no folder, so soffice is not found even where LibreOffice is installed.
    const Result result = RunCli({document}, "", "/nonexistent");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.find("Word.Application"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("soffice was not found"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("apt install"), std::string::npos) << result.err;
}

// More jobs asked for than the process may run on: the pool is as large as the cores there
// are, oneTBB says nothing of the workers it was denied, and the output is one job's.
TEST(Cli, MoreJobsThanCoresRunQuietlyOnTheCoresThereAre) {
    // The shell is asked for taskset first. Without it RunCli's child could not start, and the
    // failure would say nothing about the tool.
    if (std::system("command -v taskset >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "taskset is not installed";
    // Some pieces of the streaming pass, so that a pool is wanted.
    std::string text;
    while (text.size() < (std::size_t{1} << 20))
        text += "Иван Петрович долго стоял у окна и смотрел, как над рекой поднимается туман.\n";
    // The run with one job gives the output that the others must match.
    const Result alone = RunCli({"--jobs", "1"}, text);
    ASSERT_EQ(alone.status, 0) << alone.err;
    Launch onCoreZero;
    // The tool is held to a single core, so both numbers of jobs below ask for more workers than
    // can run. 1024 is also the largest number that --jobs takes.
    onCoreZero.cpus = "0";
    for (const char* jobs : {"16", "1024"}) {
        const Result pinned = RunCli({"--jobs", jobs}, text, onCoreZero);
        EXPECT_EQ(pinned.status, 0) << jobs;
        // An empty standard error is the point: a library's warning about the number of threads
        // would appear here.
        EXPECT_EQ(pinned.err, "") << jobs;
        // Compared inside EXPECT_TRUE, so a mismatch does not print two texts of a megabyte each.
        EXPECT_TRUE(pinned.out == alone.out) << jobs;
    }
}

// ---- hostile and unlucky inputs ---------------------------------------------------------

// Thrown by a row's setup that cannot run here: the row is skipped.
struct SkipRow {
    // The reason shown for the skipped test. An exception carries it because GTEST_SKIP inside a
    // helper would return from that helper alone; the test catches it and skips itself.
    std::string why;
};

// What a file on disk is: its path, its bytes (what a link names, for a link), its mode, owner
// and group.
using FileState = std::tuple<std::string, std::string, mode_t, uid_t, gid_t>;

// Takes what can be compared before and after a run. lstat looks at a link itself and not at what
// it names, so a link replaced by a plain file is seen as a change. A folder or a device has empty
// bytes and is told by its mode and owner.
FileState StateOf(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    std::string bytes = S_ISLNK(status.st_mode)
                            ? "-> " + std::filesystem::read_symlink(path).string()
                        : S_ISREG(status.st_mode) ? ReadFile(path)
                                                  : "";
    // The test body reads the mode, owner and group by their places 2, 3 and 4, so the order must
    // stay. Times are not included: a file that was just read counts as unchanged.
    return {path.string(), std::move(bytes), status.st_mode, status.st_uid, status.st_gid};
}

// The files a row may name, in a folder of its own; none of them may change but the one the row
// writes.
struct HostileFiles {
    // Declared first and so destroyed last, after the destructor's body has unmounted what lies
    // inside it.
    softhyph::support::TempFolder folder;
    // Mutable because the rows are handed a const HostileFiles, and FullFolder has to note its
    // mount there all the same.
    mutable std::vector<std::filesystem::path> mounts;

    // Copying is ruled out below, as two copies would both unmount the same folders. That takes
    // the implicit default constructor away as well, so it is asked for here.
    HostileFiles() = default;
    HostileFiles(const HostileFiles&) = delete;
    HostileFiles& operator=(const HostileFiles&) = delete;
    // The mounts must go before the folder is deleted, since a mounted folder cannot be removed.
    ~HostileFiles() {
        for (const std::filesystem::path& mount : mounts)
            EXPECT_EQ(umount(mount.c_str()), 0) << mount;
    }

    // A folder inside on a file system of its own that is full: a file can be made there, but
    // not a byte written. Only the superuser mounts one; a row that needs it is skipped.
    std::filesystem::path FullFolder(const std::string& name) const {
        if (geteuid() != 0)
            throw SkipRow{"only the superuser mounts a file system"};
        const std::filesystem::path path = folder.MakeFolder(name);
        // 16 KiB leaves room for a few blocks and is soon full, while the file system can still
        // take the name of a new file.
        if (mount("tmpfs", path.c_str(), "tmpfs", 0, "size=16k,mode=0755") != 0)
            throw SkipRow{"cannot mount a tmpfs: " + std::string(std::strerror(errno))};
        // Noted as soon as the mount has succeeded, so the destructor takes it off even if
        // something after this fails.
        mounts.push_back(path);
        std::ofstream fill(path / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        // Writes blocks of 4 KiB until one fails. The flush sends each block to the disk at once;
        // when it fails it marks the stream as bad, and the next write then ends the loop.
        while (fill.write(block.data(), block.size()))
            fill.flush();
        return path;
    }

    // Takes the bytes as a std::string, so a row can write NUL bytes. The folder of the file must
    // exist already; the rows that need a file in a subfolder use folder.WriteFile.
    std::string Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder.Path() / name, std::ios::binary) << bytes;
        return (folder.Path() / name).string();
    }

    // A link in the folder to `target`.
    std::string Link(const std::string& name, const std::string& target) const {
        // The target is stored as it is given. A relative one like "real/notes.txt" is looked up
        // from the folder the link is in, so it works wherever the temporary folder lies.
        std::filesystem::create_symlink(target, folder.Path() / name);
        return (folder.Path() / name).string();
    }

    // Every file of the folder with its content, mode and owner, a link with what it names;
    // `except` (a name in the folder) left out.
    std::vector<FileState> Snapshot(const char* except = nullptr) const {
        // Goes into subfolders too, so a file that appears anywhere in the folder makes two
        // snapshots differ, as does one that is gone. The result is sorted because the order of a
        // directory listing may change from one time to the next.
        std::vector<FileState> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
            // Just the one file is left out. The folder it lies in stays in the list, and so does
            // a temporary file left beside it.
            if (except != nullptr && entry.path() == folder.Path() / except)
                continue;
            files.push_back(StateOf(entry.path()));
        }
        std::sort(files.begin(), files.end());
        return files;
    }
};

// The conversion is done by the iconv program, so the bytes a test reads do not come from the
// tool's own tables. iconv must be installed for the rows that use it.
std::string Recoded(const std::string& utf8, const char* to) {
    const softhyph::support::TempFolder folder;
    std::ofstream(folder.Path() / "in", std::ios::binary) << utf8;
    const std::string command = "iconv -f UTF-8 -t " + std::string(to) + " " +
                                (folder.Path() / "in").string() + " > " +
                                (folder.Path() / "out").string();
    EXPECT_EQ(std::system(command.c_str()), 0);
    return ReadFile(folder.Path() / "out");
}

// A word list of the heading А and `groups` letter groups (up to 1024) of one entry each.
std::string ListOfGroups(int groups) {
    std::string list = "\xC0\r\n";
    for (int k = 0; k < groups; ++k)
        list += {static_cast<char>(0xE0 + k / 32), static_cast<char>(0xE0 + k % 32), '\xE0', '\r',
                 '\n'};
    return list + "\r\n";
}

// The part that tells which entry of the ZIP is the main document and of what type it is. An
// archive without it would not count as a Word document.
const std::string kWordContentTypes =
    "<Types><Override PartName=\"/word/document.xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";

// The text goes in as it is, without escaping. HyphenatedWordDocument relies on this and passes
// markup in it; a caller with a plain & or < would have to escape it first.
std::string WordDocumentPart(const std::string& text) {
    return "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
           "<w:body><w:p><w:r><w:t>" +
           text + "</w:t></w:r></w:p></w:body></w:document>";
}

// `file` given to another user and group, which only the superuser may; a row that needs it is
// skipped.
void GiveAway(const std::string& file) {
    // Throws before anything is changed, and the row is then skipped as a whole.
    if (geteuid() != 0)
        throw SkipRow{"only the superuser gives a file to another user"};
    // The user and the group get different numbers, so an owner put back in the place of the group
    // would not go unnoticed.
    ASSERT_EQ(chown(file.c_str(), 4321, 4322), 0);
}

// A .docx of one paragraph.
std::string WordDocument(const std::string& text) {
    // A small archive of the two parts needed, the same bytes for the same text; one row compares
    // a whole output with it.
    return softhyph::support::ZipArchive({{"[Content_Types].xml", kWordContentTypes},
                                          {"word/document.xml", WordDocumentPart(text)}});
}

// Checks that `file` is WordDocument("книгами") hyphenated.
void HyphenatedWordDocument(const std::filesystem::path& file) {
    // A soft hyphen in a .docx is an element of its own and cannot stand inside the text, so the
    // one text of the run becomes three with <w:softHyphen/> between them: кни, га, ми. The rest
    // of the part has to be unchanged.
    EXPECT_EQ(softhyph::support::ReadZipEntry(file, "word/document.xml"),
              WordDocumentPart("кни</w:t><w:softHyphen/><w:t>га</w:t><w:softHyphen/><w:t>ми"));
}

// A .docx whose main part comes twice, the second time as `second`: one of them would be
// hyphenated, and LibreOffice would show the other.
std::string TwoPartsOfOneName(const std::string& second) {
    // Given the name of another part, such as word/header1.xml, it makes an ordinary .docx of two
    // parts. The rows that just need a document to convert use it in that way.
    return softhyph::support::ZipArchive({{"[Content_Types].xml", kWordContentTypes},
                                          {"word/document.xml", WordDocumentPart("абажур")},
                                          {second, WordDocumentPart("книгами")}});
}

// One row of the table below: what is set up, what is given to the tool, and what must come of it.
// The rows fill the fields by position, so a new field belongs at the end with a default. The
// fields from `launch` on may be left out.
struct HostileCase {
    // Becomes the end of the test's name, so it holds letters and digits alone and may not come
    // twice.
    const char* name;
    // Makes the row's files and gives the arguments; `files` holds them.
    std::function<std::vector<std::string>(const HostileFiles& files)> arguments;
    std::string input;  // standard input
    // 0 for a run that succeeded, 1 for an input or output that failed, 2 for a usage error.
    int status;
    std::string err;  // the whole of standard error, "{}" standing for the folder
    std::string out;  // the whole of standard output (soft hyphens as ·), when given
    Launch launch = {};
    // A stand-in for LibreOffice's soffice, first on PATH: this shell script, run once "$out"
    // holds its --outdir, where LibreOffice writes "document" and the format's extension.
    const char* office = nullptr;
    // The file the row writes (a name in the folder), which keeps its mode and owner and then
    // holds what `written` checks: every other file stays as it was.
    const char* writes = nullptr;
    std::function<void(const std::filesystem::path& file)> written = {};
};

class Hostile : public ::testing::TestWithParam<HostileCase> {};

// Runs one row. The row's files are made, a snapshot of the folder is taken, the tool runs, and
// then the status, the two outputs and a second snapshot are compared with what the row says. A
// file that the row writes is left out of both snapshots and checked by itself.
TEST_P(Hostile, InputIsAnsweredSoundlyAndNothingOnDiskChanges) {
    const HostileCase& c = GetParam();
    const HostileFiles files;
    std::vector<std::string> args;
    try {
        // This makes the row's files as well as its arguments, so it has to come before the
        // snapshot. It may throw SkipRow where the machine or the user does not allow the setup.
        args = c.arguments(files);
    } catch (const SkipRow& skip) {
        GTEST_SKIP() << skip.why;
    }
    // A copy, since the row itself is const and the PATH may have to be set in it.
    Launch launch = c.launch;
    // Declared outside the block below because launch.path points into it until the tool has run.
    const std::string path = (files.folder.Path() / "bin").string() + ":/usr/bin:/bin";
    if (c.office != nullptr) {
        // The script looks through its arguments for --outdir and keeps the one after it in $out;
        // the row's own lines then follow and decide what the program writes or how it fails.
        files.folder.WriteFile("bin/soffice",
                               "#!/bin/sh\n"
                               "for a; do [ \"$prev\" = --outdir ] && out=$a; prev=$a; done\n" +
                                   std::string(c.office) + "\n",
                               0755);
        launch.path = path.c_str();
    }
    const auto before = files.Snapshot(c.writes);
    FileState target;
    if (c.writes != nullptr)
        target = StateOf(files.folder.Path() / c.writes);
    const Result result = RunCli(args, c.input, launch);
    EXPECT_EQ(result.status, c.status) << result.err;
    std::string err = c.err;
    // The folder has another name at each run, so the rows write {} for it: "{}/cut.txt" becomes
    // the full path of cut.txt.
    for (std::size_t at; (at = err.find("{}")) != std::string::npos;)
        err.replace(at, 2, files.folder.Path().string());
    EXPECT_EQ(result.err, err);
    // An empty `out` means that the row does not check standard output, unless the run fails,
    // which the next check is for.
    if (!c.out.empty()) {
        EXPECT_EQ(Visible(result.out), c.out);
    }
    // A failed run puts out nothing at all, not even the beginning of a result that a reader could
    // take for the whole.
    if (c.status != 0) {
        EXPECT_EQ(result.out, "");
    }
    // Besides inputs that were changed, this finds files that should not be there: a half-written
    // output after a failure, or a temporary file beside the target.
    EXPECT_EQ(files.Snapshot(c.writes), before);
    if (c.writes != nullptr) {
        const FileState now = StateOf(files.folder.Path() / c.writes);
        // The mode includes the type of the file, so a target replaced by a link or a folder would
        // be seen here too.
        EXPECT_EQ(std::get<2>(now), std::get<2>(target)) << "the mode";
        EXPECT_EQ(std::get<3>(now), std::get<3>(target)) << "the owner";
        EXPECT_EQ(std::get<4>(now), std::get<4>(target)) << "the group";
        // A row that sets `writes` must set `written` as well: calling an empty function throws.
        c.written(files.folder.Path() / c.writes);
    }
}

const std::string kPrefix = "softhyph-cli: ";
// No LibreOffice on PATH: a row that reached the converter would say so.
Launch NoOffice() {
    Launch launch;
    launch.path = "/nonexistent";
    return launch;
}

// A stand-in for LibreOffice on PATH that converts a private copy named as an office document
// (.docx, .odt, .doc) to the RTF of "книгами", and, as LibreOffice takes a copy by what its name
// says, cannot load any other.
Launch StandInOffice() {
    // Made at the first call and kept until the test program ends. The launches returned hold a
    // bare pointer to `path`, which must stay valid in each row that was given one. The folder is
    // declared first because the path is made from it.
    static const softhyph::support::TempFolder folder;
    static const std::string path = [] {
        // After the loop $argument is the last argument, the document to convert, and its
        // extension decides. For another name the script prints an error and writes nothing, yet
        // ends with the status 0, so the tool cannot go by the exit status alone.
        folder.WriteFile("bin/soffice",
                         "#!/bin/sh\n"
                         "for argument; do\n"
                         "    [ \"$previous\" = --outdir ] && out=$argument\n"
                         "    previous=$argument\n"
                         "done\n"
                         "case $argument in\n"
                         "*.docx | *.odt | *.doc)\n"
                         "    printf '%s' '{\\rtf1 \\u1082?\\u1085?\\u1080?\\u1075?\\u1072?"
                         "\\u1084?\\u1080?\\par}' > \"$out/document.rtf\" ;;\n"
                         "*) echo 'Error: source file could not be loaded' ;;\n"
                         "esac\n",
                         0755);
        return (folder.Path() / "bin").string() + ":/usr/bin:/bin";
    }();
    Launch launch;
    launch.path = path.c_str();
    return launch;
}

Launch StandardOutputTo(const char* path) {
    // The file or device at `path` has to exist, since RunCli opens it without creating it.
    Launch launch;
    launch.stdoutPath = path;
    return launch;
}

INSTANTIATE_TEST_SUITE_P(
    Cli, Hostile,
    ::testing::Values(
        HostileCase{
            "StrayByteInUtf8", [](const HostileFiles&) { return std::vector<std::string>{}; },
            "Иван и Ирина читают книгу \xff\n", 0,
            kPrefix + "standard input: 1 byte is not UTF-8 (the first at offset 47); it is "
                      "kept as in the file, and shown as U+FFFD in the view, RTF and HTML.\n",
            "Иван и Ири·на чи·та·ют кни·гу \xff\n"},
        HostileCase{"Utf8CutInItsLastCharacter",
                    [](const HostileFiles& f) {
                        // The last byte opens a character of two bytes whose second is cut off.
                        // Before it come 7 letters of two bytes, a space and one more letter: 14 +
                        // 1 + 2 = 17, the offset in the message.
                        return std::vector<std::string>{f.Put("cut.txt", "книгами И\xD0")};
                    },
                    "", 0,
                    kPrefix +
                        "\"{}/cut.txt\": 1 byte is not UTF-8 (the first at offset 17); it is "
                        "kept as in the file, and shown as U+FFFD in the view, RTF and HTML.\n",
                    "кни·га·ми И\xD0"},
        HostileCase{"Koi8R",
                    [](const HostileFiles& f) {
                        // No --encoding is given, so the tool has to find the encoding from the
                        // bytes of the sentence. What it puts out is UTF-8.
                        return std::vector<std::string>{f.Put(
                            "koi8.txt", Recoded("Иван Петрович долго стоял у окна и смотрел, как "
                                                "над рекой поднимается туман.\n",
                                                "KOI8-R"))};
                    },
                    "", 0, "",
                    "Иван Пет·ро·вич дол·го сто·ял у ок·на и смот·рел, как над ре·кой "
                    "под·ни·ма·ет·ся ту·ман.\n"},
        HostileCase{"Ibm866",
                    [](const HostileFiles& f) {
                        // The same sentence and the same expected text as in the row before, from
                        // other bytes: the result must not depend on the encoding the text came
                        // in.
                        return std::vector<std::string>{f.Put(
                            "866.txt", Recoded("Иван Петрович долго стоял у окна и смотрел, как "
                                               "над рекой поднимается туман.\n",
                                               "IBM866"))};
                    },
                    "", 0, "",
                    "Иван Пет·ро·вич дол·го сто·ял у ок·на и смот·рел, как над ре·кой "
                    "под·ни·ма·ет·ся ту·ман.\n"},
        HostileCase{"EncodingForced",
                    [](const HostileFiles&) {
                        // Here the encoding is named, so a single word is enough and nothing has
                        // to be worked out from the bytes. The output is UTF-8 all the same.
                        return std::vector<std::string>{"--encoding", "koi8-r"};
                    },
                    "\xCB\xCE\xC9\xC7\xC1\xCD\xC9\n", 0, "", "кни·га·ми\n"},
        HostileCase{"UnknownEncoding",
                    [](const HostileFiles&) {
                        // A wrong name is a usage error, with the status 2 and the usage after it.
                        // The message lists the names that are taken, so a new encoding changes
                        // this row.
                        return std::vector<std::string>{"--encoding", "latin-9"};
                    },
                    "", 2,
                    kPrefix +
                        "unknown encoding \"latin-9\" (utf-8, utf-16le, utf-16be, "
                        "windows-1251, koi8-r, ibm866, iso-8859-5, maccyrillic)\n" +
                        kUsageLines,
                    ""},
        HostileCase{"Utf16OddByte",
                    [](const HostileFiles& f) {
                        // The byte-order mark takes 2 bytes and the three letters 6, so the byte
                        // left without a partner is at offset 8. The text comes out in UTF-8, with
                        // the mark turned into UTF-8's and the odd byte as it was.
                        return std::vector<std::string>{
                            f.Put("odd.txt", "\xFF\xFE\x1A\x04\x3E\x04\x42\x04\xE9"s)};
                    },
                    "", 0,
                    kPrefix + "\"{}/odd.txt\": 1 byte is not UTF-16LE (the first at offset 8); it "
                              "is kept as in the file, and shown as U+FFFD in the view, RTF and "
                              "HTML.\n",
                    "\xEF\xBB\xBFКот\xE9"},
        // A page that declares no encoding, UTF-8 but for one byte, is read as UTF-8, as a text
        // file is; the byte stays, and is noted.
        HostileCase{"HtmlPageWithAStrayByte",
                    [](const HostileFiles&) { return std::vector<std::string>{}; },
                    "<!DOCTYPE html><p>книгами</p><!-- \xff -->", 0,
                    kPrefix + "standard input: 1 byte is not UTF-8 (the first at offset 41); it "
                              "is kept as in the file.\n",
                    "<!DOCTYPE html><p>кни&shy;га&shy;ми</p><!-- \xff -->"},
        HostileCase{"HtmlPageWithStrayBytesInItsWords",
                    [](const HostileFiles& f) {
                        // The first three bytes are a character of four bytes that lacks its last,
                        // and \xC0 is a fourth stray one. The first is at 3 + 14 + 1 = 18. A stray
                        // byte right after книгами does not keep the word from being broken.
                        return std::vector<std::string>{
                            f.Put("page.html", "<p>книгами \xF0\x9F\x98 абажур, книгами\xC0</p>")};
                    },
                    "", 0,
                    kPrefix + "\"{}/page.html\": 4 bytes are not UTF-8 (the first at offset 18); "
                              "they are kept as in the file.\n",
                    "<p>кни&shy;га&shy;ми \xF0\x9F\x98 аба&shy;жур, кни&shy;га&shy;ми\xC0</p>"},
        // A surrogate without its other half is written back as its two bytes.
        HostileCase{"Utf16LoneSurrogate",
                    [](const HostileFiles& f) {
                        // The mark, seven letters and a space make 2 + 14 + 2 = 18 bytes before
                        // the surrogate. The literal needs its s suffix, since it holds NUL bytes
                        // that would end a plain C string.
                        return std::vector<std::string>{
                            f.Put("lone.txt", "\xFF\xFE\x3A\x04\x3D\x04\x38\x04\x33\x04\x30\x04"
                                              "\x3C\x04\x38\x04 \x00\x00\xD8\n\x00"s)};
                    },
                    "", 0,
                    kPrefix + "\"{}/lone.txt\": 2 bytes are not UTF-16LE (the first at offset 18); "
                              "they are kept as in the file, and shown as U+FFFD in the view, RTF "
                              "and HTML.\n",
                    "\xEF\xBB\xBFкни·га·ми \x00\xD8\n"s},
        HostileCase{"NoBreakSpacesAndTabsStay",
                    [](const HostileFiles&) { return std::vector<std::string>{}; },
                    "10\u00A0000 т.\u00A0е.\tкнигами\t\n", 0, "",
                    "10\u00A0000 т.\u00A0е.\tкни·га·ми\t\n"},
        HostileCase{"TooManyLetterGroups",
                    [](const HostileFiles& f) {
                        return std::vector<std::string>{"--dictionary",
                                                        f.Put("groups.txt", ListOfGroups(600))};
                    },
                    "слово\n", 1,
                    kPrefix +
                        "{}/groups.txt: line 551: the word list opens 600 letter groups, more "
                        "than the 549 that the lookup searches; the first one beyond begins "
                        "here\n",
                    ""},
        HostileCase{"SoftHyphenOpeningAnEntry",
                    [](const HostileFiles& f) {
                        // A soft hyphen marks a break between two parts of a word, and before the
                        // first letter there is no part to divide. The list is refused with the
                        // line of the entry.
                        return std::vector<std::string>{
                            "--dictionary",
                            f.Put("shy.txt", "\xC0\r\n\xAD\xE0\xE1\xE0\xE6\xF3\xF0\r\n\r\n")};
                    },
                    "абажур\n", 1,
                    kPrefix + "{}/shy.txt: line 2: the entry begins with a soft hyphen\n", ""},
        HostileCase{"Utf8WordList",
                    [](const HostileFiles& f) {
                        // A list may be in UTF-8 as well as in Windows-1251; the soft hyphen in
                        // its entry is then the two bytes of U+00AD.
                        return std::vector<std::string>{
                            "--dictionary", f.Put("utf8.txt", "А\r\nаба\u00ADжур\r\n\r\n")};
                    },
                    "абажур\n", 0, "", "аба·жур\n"},
        HostileCase{"Utf8WordListBeyondTheCodePage",
                    [](const HostileFiles& f) {
                        // Being UTF-8 does not widen what a list may hold: a letter that
                        // Windows-1251 lacks is refused, and the message shows the letter and its
                        // line.
                        return std::vector<std::string>{
                            "--dictionary",
                            f.Put("accent.txt", "А\r\nаба\u00ADжур\r\nкафé\r\n\r\n")};
                    },
                    "абажур\n", 1,
                    kPrefix + "{}/accent.txt: line 3: \"é\" has no Windows-1251 byte, and the "
                              "dictionary holds none\n",
                    ""},
        HostileCase{"UndefinedByteInAWordList",
                    [](const HostileFiles& f) {
                        // 0x98 is the one byte that Windows-1251 leaves without a character, so an
                        // entry with it could match no text.
                        return std::vector<std::string>{
                            "--dictionary",
                            f.Put("x98.txt", "\xC0\r\n\xE0\xE1\x98\xE0\xAD\xE1\xE0\r\n\r\n")};
                    },
                    "аб☃аба\n", 1,
                    kPrefix + "{}/x98.txt: line 2: the byte 0x98 is no character in Windows-1251\n",
                    ""},
        HostileCase{"WordListOfLineBreaksAlone",
                    [](const HostileFiles& f) {
                        // This list does end with an empty line and is not empty, so neither of
                        // those two checks would refuse it; that it has no entry is told by a
                        // message of its own.
                        return std::vector<std::string>{"--dictionary",
                                                        f.Put("breaks.txt", "\r\n\r\n\r\n")};
                    },
                    "абажур\n", 1,
                    kPrefix + "{}/breaks.txt: the word list holds no entry, only line breaks\n",
                    ""},
        HostileCase{"WordListEntryWithASpace",
                    [](const HostileFiles& f) {
                        // The space stands within the entry, between its letters, and the whole
                        // list is refused and not just this line.
                        return std::vector<std::string>{
                            "--dictionary",
                            f.Put("space.txt", "\xC0\r\n\xE0\xE1\xE0 \xE6\xF3\xF0\r\n\r\n")};
                    },
                    "абажур\n", 1, kPrefix + "{}/space.txt: line 2: the entry holds a space\n", ""},
        HostileCase{"Utf8LineInAWindows1251WordList",
                    [](const HostileFiles& f) {
                        // The second line is not valid UTF-8, so the list is read as Windows-1251;
                        // the third would then turn into wrong letters without a word if it were
                        // not noticed.
                        return std::vector<std::string>{
                            "--dictionary", f.Put("mixed.txt",
                                                  "\xC0\r\n\xE0\xE1\xE0\xAD\xE6\xF3\xF0\r\n"
                                                  "кни\u00ADга\u00ADми\r\n\r\n")};
                    },
                    "абажур\n", 1,
                    kPrefix + "{}/mixed.txt: line 3: the line is UTF-8, and the rest of the list "
                              "Windows-1251\n",
                    ""},
        HostileCase{"RandomBytesNamedOdt",
                    [](const HostileFiles& f) {
                        // 50,000 bytes that look random but come from a fixed formula, so each run
                        // tests the same file. The name ends in .odt, and the refusal speaks of an
                        // OpenDocument text for that reason.
                        std::string noise(50'000, '\0');
                        for (std::size_t i = 0; i < noise.size(); ++i)
                            noise[i] = static_cast<char>((i * 2654435761u) >> 13);
                        return std::vector<std::string>{f.Put("noise.odt", noise)};
                    },
                    "", 1, kPrefix + "\"{}/noise.odt\" is not an OpenDocument text\n", "",
                    NoOffice()},
        HostileCase{"TwoMainPartsInADocx",
                    [](const HostileFiles& f) {
                        // Both entries have the very same name. The output named here must not
                        // exist afterwards, which the comparison of the snapshots checks.
                        return std::vector<std::string>{
                            f.Put("twice.docx", TwoPartsOfOneName("word/document.xml")), "--output",
                            (f.folder.Path() / "out.docx").string()};
                    },
                    "", 1,
                    kPrefix + "{}/twice.docx is a damaged ZIP archive: it holds word/document.xml "
                              "twice\n",
                    ""},
        HostileCase{"MainPartNamedTwiceForLibreOffice",
                    [](const HostileFiles& f) {
                        // The two names differ in "./" and in a capital and still mean one part,
                        // so comparing them letter by letter would let this archive through. PATH
                        // has no soffice, so the message also shows that the refusal comes before
                        // LibreOffice is looked for.
                        return std::vector<std::string>{
                            f.Put("twice.docx", TwoPartsOfOneName("./Word/document.xml"))};
                    },
                    "", 1,
                    kPrefix + "\"{}/twice.docx\" is a damaged ZIP archive: the entries "
                              "word/document.xml and ./Word/document.xml name one part\n",
                    "", NoOffice()},
        HostileCase{"APartClaimingAGigabyte",
                    [](const HostileFiles& f) {
                        // The last argument makes the archive state a size of 1,000,000,000 bytes
                        // for the part, far more than it holds. The run has to end with a read
                        // error and leave no out.docx.
                        return std::vector<std::string>{
                            f.Put("claim.docx",
                                  softhyph::support::ZipArchive(
                                      {{"[Content_Types].xml", kWordContentTypes},
                                       {"word/document.xml", WordDocumentPart("абажур")}},
                                      "word/document.xml", 1'000'000'000)),
                            "--output", (f.folder.Path() / "out.docx").string()};
                    },
                    "", 1,
                    kPrefix + "{}/claim.docx: cannot read word/document.xml: Premature end of "
                              "file\n",
                    ""},
        // What the office program wrote is taken only under its own name and in the format
        // asked for.
        HostileCase{"AConversionToADocThatIsNone",
                    [](const HostileFiles& f) {
                        return std::vector<std::string>{
                            f.Put("report.docx", TwoPartsOfOneName("word/header1.xml")), "--output",
                            (f.folder.Path() / "out.doc").string()};
                    },
                    "", 1,
                    kPrefix + "What LibreOffice wrote for \"{}/report.docx\" is not a .doc "
                              "document.\n",
                    "", {}, "echo garbage > \"$out/document.doc\""},
        HostileCase{"AConversionToADocxThatIsNone",
                    [](const HostileFiles& f) {
                        // The same check in the other direction, from .doc to .docx.
                        return std::vector<std::string>{
                            f.Put("report.doc", softhyph::support::MinimalOfficeContent(".doc")),
                            "--output", (f.folder.Path() / "out.docx").string()};
                    },
                    "", 1,
                    kPrefix + "What LibreOffice wrote for \"{}/report.doc\" is not a .docx "
                              "document.\n",
                    "", {}, "echo garbage > \"$out/document.docx\""},
        // A conversion's failure names the user's document, never the private copy LibreOffice
        // was given (here the hyphenated .docx made to be converted back).
        HostileCase{"AFailedConversionBackToADoc",
                    [](const HostileFiles& f) {
                        // The .docx is hyphenated first and then converted, so the script's exit
                        // status 3 comes in the second step. The message passes that status on.
                        return std::vector<std::string>{f.Put("report.docx", WordDocument("книгами")),
                                                        "--output",
                                                        (f.folder.Path() / "out.doc").string()};
                    },
                    "", 1,
                    kPrefix + "LibreOffice failed to convert \"{}/report.docx\" (exit status 3).\n",
                    "", {}, "exit 3"},
        // A UTF-16 part is hyphenated in UTF-16; one with a broken character is refused.
        HostileCase{"ABrokenUtf16PartInADocx",
                    [](const HostileFiles& f) {
                        // Begins with the byte-order mark of UTF-16LE. The 12 characters of the
                        // opening tag follow as two bytes each, which puts the broken surrogate at
                        // 2 + 24 = 26, the byte named in the message.
                        std::string part = "\xFF\xFE";
                        // An ASCII character in UTF-16LE is its own byte and then a zero.
                        for (const char c : std::string_view("<w:document>"))
                            part += c, part += '\0';
                        // The length is given because the first byte is a NUL, at which a plain C
                        // string would end.
                        part += std::string("\x00\xD8", 2);  // a high surrogate, no low one
                        for (const char c : std::string_view("</w:document>"))
                            part += c, part += '\0';
                        return std::vector<std::string>{
                            f.Put("utf16.docx",
                                  softhyph::support::ZipArchive(
                                      {{"[Content_Types].xml", kWordContentTypes},
                                       {"word/document.xml", part}})),
                            "--output", (f.folder.Path() / "out.docx").string()};
                    },
                    "", 1,
                    kPrefix + "{}/utf16.docx: the part word/document.xml cannot be hyphenated: it "
                              "is not well-formed UTF-16 (an unpaired surrogate at byte 26)\n",
                    ""},
        HostileCase{"ADocUnderAnotherName",
                    [](const HostileFiles& f) {
                        return std::vector<std::string>{
                            f.Put("report.docx", TwoPartsOfOneName("word/header1.xml")), "--output",
                            (f.folder.Path() / "out.doc").string()};
                    },
                    "", 1, kPrefix + "LibreOffice wrote nothing for \"{}/report.docx\".\n", "",
                    {}, "printf '\\320\\317\\021\\340\\241\\261\\032\\341' > \"$out/other.doc\""},
        HostileCase{"AnRtfUnderAnotherName",
                    [](const HostileFiles& f) {
                        // The same for the RTF that a conversion to text goes through: a file by
                        // another name is not used, though its content would do.
                        return std::vector<std::string>{
                            f.Put("report.doc", softhyph::support::MinimalOfficeContent(".doc"))};
                    },
                    "", 1, kPrefix + "LibreOffice wrote nothing for \"{}/report.doc\".\n", "",
                    {}, "printf '%s' '{\\rtf1 x}' > \"$out/other.rtf\""},
        HostileCase{
            "EmptyDocx",
            [](const HostileFiles& f) { return std::vector<std::string>{f.Put("empty.docx", "")}; },
            "", 1, kPrefix + "\"{}/empty.docx\" is empty\n", "", NoOffice()},
        HostileCase{"PasswordProtectedDocx",
                    [](const HostileFiles& f) {
                        // An Office document with a password is not a ZIP but a compound file like
                        // a .doc, with a stream of this name inside, and such names are stored in
                        // UTF-16. That is why each letter is followed by a zero.
                        std::string locked = softhyph::support::MinimalOfficeContent(".doc");
                        for (const char c : std::string_view("EncryptedPackage"))
                            locked += c, locked += '\0';
                        return std::vector<std::string>{f.Put("secret.docx", locked)};
                    },
                    "", 1, kPrefix + "\"{}/secret.docx\" is protected by a password\n", "",
                    NoOffice()},
        HostileCase{"AWordDocumentUnderAnotherName",
                    [](const HostileFiles& f) {
                        // The name says nothing about the format, and the content alone leads to
                        // the office program. The message then has to name LibreOffice and tell
                        // how to install it.
                        return std::vector<std::string>{
                            f.Put("report.bin", softhyph::support::MinimalOfficeContent(".docx"))};
                    },
                    "", 1,
                    kPrefix + "Word and OpenDocument files are converted by LibreOffice, and "
                              "LibreOffice's soffice was not found. Install LibreOffice Writer (on "
                              "Debian and Ubuntu: sudo apt install libreoffice-writer-nogui) and "
                              "try again.\n",
                    "", NoOffice()},
        // The content decides over the name: a Word document comes in through LibreOffice under
        // any name (and LibreOffice is given it as a .docx), and an HTML page is hyphenated in
        // place under any name, never handed to LibreOffice.
        HostileCase{"AWordDocumentNamedAsAPage",
                    [](const HostileFiles& f) {
                        return std::vector<std::string>{
                            f.Put("report.html", softhyph::support::MinimalOfficeContent(".docx"))};
                    },
                    "", 0, "", "кни·га·ми \n", StandInOffice()},
        HostileCase{"AWordDocumentNamedAsText",
                    [](const HostileFiles& f) {
                        // The same with a name that would otherwise lead to the plain text reader.
                        return std::vector<std::string>{
                            f.Put("report.txt", softhyph::support::MinimalOfficeContent(".docx"))};
                    },
                    "", 0, "", "кни·га·ми \n", StandInOffice()},
        HostileCase{"APageNamedAsAWordDocument",
                    [](const HostileFiles& f) {
                        return std::vector<std::string>{
                            f.Put("page.doc", "<!DOCTYPE html><p>книгами</p>")};
                    },
                    "", 0, "", "<!DOCTYPE html><p>кни&shy;га&shy;ми</p>", NoOffice()},
        HostileCase{"AWordListMissingBeforeAnyConversion",
                    [](const HostileFiles& f) {
                        // If the conversion came first, the message would be about the missing
                        // soffice. A wrong list is thus told before the slow step.
                        return std::vector<std::string>{
                            "--dictionary", "/nonexistent/list.txt",
                            f.Put("report.docx", softhyph::support::MinimalOfficeContent(".docx"))};
                    },
                    "", 1,
                    kPrefix + "Cannot open file \"/nonexistent/list.txt\". No such file or "
                              "directory\n",
                    "", NoOffice()},
        HostileCase{"StandardOutputFull",
                    [](const HostileFiles&) { return std::vector<std::string>{}; }, "абажур\n", 1,
                    kPrefix + "cannot write to standard output: No space left on device\n", "",
                    StandardOutputTo("/dev/full")},
        // Every route writes its output by one rule: through a link to the file it names, which
        // keeps its mode, owner and group; the link stays as it was.
        HostileCase{"TextOutputThroughALink",
                    [](const HostileFiles& f) {
                        // The target lies in a subfolder and the link beside it is what --output
                        // names. The mode 0600 differs from the usual one, so a target that was
                        // made anew would show. The link itself is in the snapshot as "->
                        // real/notes.txt" and has to stay a link.
                        f.folder.WriteFile("real/notes.txt", "old\n", 0600);
                        return std::vector<std::string>{f.Put("in.txt", "книгами\n"), "--output",
                                                        f.Link("notes.txt", "real/notes.txt")};
                    },
                    "", 0, "", "", {}, nullptr, "real/notes.txt",
                    [](const std::filesystem::path& file) {
                        EXPECT_EQ(Visible(ReadFile(file)), "кни·га·ми\n");
                    }},
        HostileCase{"PageOutputThroughALink",
                    [](const HostileFiles& f) {
                        // Another odd mode, 0755 for a page, so that a fixed mode set by the tool
                        // could not suit this row and the one before.
                        f.folder.WriteFile("real/page.html", "old\n", 0755);
                        return std::vector<std::string>{
                            f.Put("in.html", "<!DOCTYPE html><p>книгами</p>"), "--output",
                            f.Link("page.html", "real/page.html")};
                    },
                    "", 0, "", "", {}, nullptr, "real/page.html",
                    [](const std::filesystem::path& file) {
                        EXPECT_EQ(ReadFile(file), "<!DOCTYPE html><p>кни&shy;га&shy;ми</p>");
                    }},
        HostileCase{"DocxOutputThroughALink",
                    [](const HostileFiles& f) {
                        // A .docx output is a ZIP and goes another way through the tool than text,
                        // but must treat the link and the target's mode in the same way.
                        f.folder.WriteFile("real/out.docx", "old\n", 0600);
                        return std::vector<std::string>{f.Put("in.docx", WordDocument("книгами")),
                                                        "--output",
                                                        f.Link("out.docx", "real/out.docx")};
                    },
                    "", 0, "", "", {}, nullptr, "real/out.docx", HyphenatedWordDocument},
        HostileCase{"AnUnchangedDocxOutputThroughALink",
                    [](const HostileFiles& f) {
                        // кот has no place to break, so there is nothing to put into the document.
                        // The output is then the input byte for byte, and it still has to follow
                        // the link and keep the target's mode.
                        f.folder.WriteFile("real/out.docx", "old\n", 0755);
                        return std::vector<std::string>{f.Put("in.docx", WordDocument("кот")),
                                                        "--output",
                                                        f.Link("out.docx", "real/out.docx")};
                    },
                    "", 0, "", "", {}, nullptr, "real/out.docx",
                    [](const std::filesystem::path& file) {
                        EXPECT_EQ(ReadFile(file), WordDocument("кот"));
                    }},
        HostileCase{"TheOwnerOfATextOutputKept",
                    [](const HostileFiles& f) {
                        // The old output is made first and then given to another user. Where the
                        // test may not do that, GiveAway throws and the row is skipped before the
                        // tool runs.
                        const std::string out = f.Put("out.txt", "old\n");
                        GiveAway(out);
                        return std::vector<std::string>{f.Put("in.txt", "книгами\n"), "--output",
                                                        out};
                    },
                    "", 0, "", "", {}, nullptr, "out.txt",
                    [](const std::filesystem::path& file) {
                        EXPECT_EQ(Visible(ReadFile(file)), "кни·га·ми\n");
                    }},
        HostileCase{"TheOwnerOfADocxOutputKept",
                    [](const HostileFiles& f) {
                        // The same for the .docx route. The test compares the owner and group with
                        // those noted just before the run.
                        const std::string out = f.Put("out.docx", "old\n");
                        GiveAway(out);
                        return std::vector<std::string>{f.Put("in.docx", WordDocument("книгами")),
                                                        "--output", out};
                    },
                    "", 0, "", "", {}, nullptr, "out.docx", HyphenatedWordDocument},
        HostileCase{"StandardOutputFullForAPage",
                    [](const HostileFiles&) { return std::vector<std::string>{}; },
                    "<!DOCTYPE html><p>абажур</p>", 1,
                    kPrefix + "cannot write to standard output: No space left on device\n", "",
                    StandardOutputTo("/dev/full")},
        HostileCase{"StandardOutputFullForRtf",
                    [](const HostileFiles&) {
                        return std::vector<std::string>{"--to", "rtf"};
                    },
                    "{\\rtf1 \\'e0\\'e1\\'e0\\'e6\\'f3\\'f0\\par}", 1,
                    kPrefix + "cannot write to standard output: No space left on device\n", "",
                    StandardOutputTo("/dev/full")},
        // A full disk is told as such on every route, naming the user's output.
        HostileCase{"ATextOutputOnAFullDisk",
                    [](const HostileFiles& f) {
                        // A file can be created on this disk but not filled, so an empty out.txt
                        // left behind is what the snapshot would catch. The message has to name
                        // the output the user gave and no temporary file.
                        return std::vector<std::string>{
                            f.Put("in.txt", "книгами\n"), "--output",
                            (f.FullFolder("full") / "out.txt").string()};
                    },
                    "", 1,
                    kPrefix + "cannot write \"{}/full/out.txt\": No space left on device\n", ""},
        HostileCase{"ADocxOutputOnAFullDisk",
                    [](const HostileFiles& f) {
                        return std::vector<std::string>{
                            f.Put("in.docx", WordDocument("книгами")), "--output",
                            (f.FullFolder("full") / "out.docx").string()};
                    },
                    "", 1,
                    kPrefix + "cannot write \"{}/full/out.docx\": No space left on device\n",
                    ""},
        HostileCase{
            "ASecondInputAfterTheEndOfOptions",
            [](const HostileFiles& f) {
                // Both files exist and could be read, and the refusal comes all the same. After
                // "--" an argument is still counted as an input.
                return std::vector<std::string>{f.Put("a.txt", "а\n"), "--", f.Put("b.txt", "б\n")};
            },
            "", 2, kPrefix + "more than one INPUT (\"{}/a.txt\" and \"{}/b.txt\")\n" + kUsageLines,
            ""},
        HostileCase{"ADevice",
                    [](const HostileFiles&) { return std::vector<std::string>{"/dev/zero"}; }, "",
                    1, kPrefix + "Cannot open file \"/dev/zero\". It is not a regular file\n", ""},
        HostileCase{"AMissingFileWordedAsTheWindowWordsIt",
                    [](const HostileFiles& f) {
                        return std::vector<std::string>{(f.folder.Path() / "gone.txt").string()};
                    },
                    "", 1,
                    kPrefix + "Cannot open file \"{}/gone.txt\". No such file or directory\n", ""},
        // A file that is no text is refused, not decoded as Windows-1251 and given soft hyphens:
        // nothing is written, under any name but an office document's.
        HostileCase{"APicture",
                    [](const HostileFiles& f) {
                        // The output exists already with old contents. It is part of the snapshot,
                        // so the refusal must come before the tool touches it.
                        return std::vector<std::string>{
                            f.Put("photo.png", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR книгами"s),
                            "--output", f.Put("out.txt", "old\n")};
                    },
                    "", 1, kPrefix + "\"{}/photo.png\" is not a text document\n", ""},
        HostileCase{"APictureNamedAsAPage",
                    [](const HostileFiles& f) {
                        // A name ending in .html does not make the file a page: the content is
                        // looked at before the name is believed.
                        return std::vector<std::string>{
                            f.Put("photo.html", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR книгами"s)};
                    },
                    "", 1, kPrefix + "\"{}/photo.html\" is not a text document\n", ""},
        HostileCase{"APdf",
                    [](const HostileFiles& f) {
                        // This content has no NUL byte, so the refusal cannot rest on finding one.
                        return std::vector<std::string>{
                            f.Put("book.pdf", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\nкнигами\n")};
                    },
                    "", 1, kPrefix + "\"{}/book.pdf\" is not a text document\n", ""},
        HostileCase{"AProgram",
                    [](const HostileFiles& f) {
                        // The literal is split after \x7F because E is a hexadecimal digit and
                        // would be read as part of the escape.
                        return std::vector<std::string>{f.Put(
                            "tool", "\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0книгами"s)};
                    },
                    "", 1, kPrefix + "\"{}/tool\" is not a text document\n", ""},
        HostileCase{"AZipOfNoDocument",
                    [](const HostileFiles& f) {
                        // Office documents are ZIP archives as well, so an archive alone must not
                        // be enough to send a file to LibreOffice; this one holds no part of a
                        // document.
                        return std::vector<std::string>{f.Put(
                            "notes.zip", softhyph::support::ZipArchive({{"notes.txt", "книгами"}}))};
                    },
                    "", 1, kPrefix + "\"{}/notes.zip\" is not a text document\n", "",
                    NoOffice()},
        HostileCase{"AnEpub",
                    [](const HostileFiles& f) {
                        // Unlike a text, a book is not put out to standard output. The message
                        // names the two options that do work.
                        return std::vector<std::string>{f.Put(
                            "book.epub", softhyph::support::ZipArchive(
                                             {{"mimetype", "application/epub+zip"},
                                              {"OEBPS/text.xhtml", "<p>книгами</p>"}}))};
                    },
                    "", 1,
                    kPrefix +
                        "an EPUB book is hyphenated into a file: name it with --output, or use "
                        "--in-place\n",
                    "", NoOffice()},
        // Told by its content under any name, and refused there when it is no whole book.
        HostileCase{"AnEpubWithoutItsContainer",
                    [](const HostileFiles& f) {
                        // The archive is called .zip and is taken for a book by its mimetype
                        // entry. It is then refused for the missing container, and no out.epub may
                        // be left.
                        return std::vector<std::string>{
                            f.Put("book.zip", softhyph::support::ZipArchive(
                                                  {{"mimetype", "application/epub+zip"},
                                                   {"OEBPS/text.xhtml", "<p>книгами</p>"}})),
                            "--output", (f.folder.Path() / "out.epub").string()};
                    },
                    "", 1,
                    kPrefix +
                        "{}/book.zip is not a valid EPUB book: it has no META-INF/container.xml\n",
                    "", NoOffice()},
        HostileCase{"ACompressedFileOnStandardInput",
                    [](const HostileFiles&) { return std::vector<std::string>{}; },
                    "\x1F\x8B\x08\0\0\0\0\0книгами"s, 1,
                    kPrefix + "standard input is not a text document\n", ""},
        HostileCase{"ANulInText",
                    [](const HostileFiles& f) {
                        // A single NUL is enough to make a file no text, even in a file named
                        // .txt. The row after this one shows that other control bytes are let
                        // through.
                        return std::vector<std::string>{f.Put("notes.txt", "книгами\0\n"s)};
                    },
                    "", 1, kPrefix + "\"{}/notes.txt\" is not a text document\n", ""},
        HostileCase{"ControlBytesInTextStay",
                    [](const HostileFiles&) { return std::vector<std::string>{}; },
                    "\x1B[1mкнигами\x1B[0m\f\n", 0, "", "\x1B[1mкни·га·ми\x1B[0m\f\n"},
        HostileCase{"RtfUnicodePairsObjectsAndBullets",
                    [](const HostileFiles&) { return std::vector<std::string>{}; },
                    "{\\rtf1\\ansi\\ansicpg1251{\\upr{\\'ea\\'ee\\'f2}{\\*\\ud{\\u1082?\\u1085?"
                    "\\u1080?\\u1075?\\u1072?\\u1084?\\u1080?}}}\\par"
                    "{\\object{\\*\\objdata 01}{\\result \\'e0\\'e1\\'e0\\'e6\\'f3\\'f0}}\\par"
                    "\\u61623?\\tab \\'e8\\par}",
                    0, "", "кни·га·ми \nаба·жур \n•\tи \n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The locale of messages as gettext reads it: LC_ALL over LC_MESSAGES over LANG.
TEST(Cli, SaysItsMessagesInTheLanguageOfTheLocale) {
    // An empty value in the three locale columns means that the variable is unset for the run. The
    // last rows check the order: each variable in turn says something else than the one it
    // outranks, and a language other than Russian gets English.
    const struct {
        const char* name;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        std::vector<std::string> args;
        std::string input;
        // Just the first line is given, because a usage error goes on with the whole usage.
        const char* expected;  // the first line on standard error
    } cases[] = {
        {"a usage error",
         "",
         "",
         "ru_RU.UTF-8",
         {"--jobs", "x"},
         "",
         "softhyph-cli: --jobs требует число ядер от 1 до 1024, а не «x»"},
        {"two inputs",
         "",
         "",
         "ru_RU.UTF-8",
         {"a.txt", "b.txt"},
         "",
         "softhyph-cli: больше одного входного файла («a.txt» и «b.txt»)"},
        {"a core message with the system's reason",
         "",
         "",
         "ru_RU.UTF-8",
         {"/nonexistent/a.txt"},
         "",
         "softhyph-cli: Не удаётся открыть файл «/nonexistent/a.txt». Нет такого файла или "
         "каталога"},
        {"a binary file on standard input",
         "",
         "",
         "ru_RU.UTF-8",
         {},
         std::string("\x89PNG\r\n\x1a\n\0", 9),
         "softhyph-cli: стандартный ввод — не текстовый документ"},
        {"a file of several",
         "",
         "",
         "ru_RU.UTF-8",
         {"--in-place", "/nonexistent/a.txt"},
         "",
         "softhyph-cli: «/nonexistent/a.txt»: Не удаётся открыть файл «/nonexistent/a.txt». Нет "
         "такого файла или каталога"},
        {"LC_MESSAGES over LANG",
         "",
         "ru_RU.UTF-8",
         "C",
         {"--foo"},
         "",
         "softhyph-cli: неизвестный параметр --foo"},
        {"LC_ALL over both",
         "C",
         "ru_RU.UTF-8",
         "ru_RU.UTF-8",
         {"--foo"},
         "",
         "softhyph-cli: unknown option --foo"},
        {"English elsewhere",
         "",
         "",
         "de_DE.UTF-8",
         {"--foo"},
         "",
         "softhyph-cli: unknown option --foo"},
        {"no locale at all", "", "", "", {"--foo"}, "", "softhyph-cli: unknown option --foo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Launch launch;
        // The three variables are set or unset in each case, so the locale of whoever runs the
        // tests has no part in the result.
        launch.environment = {{"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}};
        const Result result = RunCli(c.args, c.input, launch);
        // The cases end with different statuses, 1 or 2, and the language is what counts here; it
        // is just made sure that each is an error.
        EXPECT_NE(result.status, 0);
        // Without a line break find gives npos, and substr then returns the whole text.
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.expected);
    }
}

// Whether `text` holds a Latin word once the names that stay as they are in Russian (options,
// programs, formats, encodings, the answers options take) are taken out.
bool HasEnglishBesidesNames(std::string text) {
    // The longer of two names that begin alike first.
    static const char* const kNames[] = {"sudo apt install libreoffice-writer-nogui",
                                         "META-INF/container.xml",
                                         "META-INF/encryption.xml",
                                         "FictionBook",
                                         "mimetype",
                                         "EPUB",
                                         "DRM",
                                         ".fb2",
                                         "softhyph-ru.dict",
                                         "SOFTHYPH_DATA",
                                         "std::bad_alloc",
                                         "LibreOffice",
                                         "OpenDocument",
                                         "Windows-1251",
                                         "hyphen-ru",
                                         "softhyph",
                                         "soffice",
                                         "Writer",
                                         "Debian",
                                         "Ubuntu",
                                         "U+FFFD",
                                         "UTF-16",
                                         "UTF-8",
                                         "Word",
                                         "TeX",
                                         "XML",
                                         "RTF",
                                         "HTML",
                                         "ZIP",
                                         "FILE",
                                         "leave",
                                         "hyphenate",
                                         "patterns",
                                         "entity",
                                         "char",
                                         "text",
                                         "rtf",
                                         "html",
                                         "0x98",
                                         ".docx",
                                         ".odt",
                                         ".doc"};
    std::string left;
    for (std::size_t at = 0; at < text.size();) {
        // Looks for a name that begins right at this place, and the first in the table that fits
        // is taken. That makes the table's order matter: with ".doc" before ".docx" an x would be
        // left over.
        const auto name = std::find_if(std::begin(kNames), std::end(kNames), [&](const char* n) {
            return std::string_view(text).substr(at).starts_with(n);
        });
        if (name != std::end(kNames)) {
            // A space takes the name's place, so the letters on its two sides do not run together
            // into a word that was never there.
            left += ' ';
            at += std::string_view(*name).size();
        } else {
            // Goes on by one byte, not one character. Bytes of a Cyrillic letter are copied one
            // after the other and come out whole.
            left += text[at++];
        }
    }
    text = std::move(left);
    // Tests for ASCII letters. The bytes of Cyrillic letters in UTF-8 lie outside that range, so
    // they never count as Latin.
    const auto latin = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    // Two Latin letters side by side make a word. A single one passes, as in -o or N. The bound at
    // + 1 keeps the look at the next byte inside the text, and an empty text gives false.
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
        if (text[at] == '-' && text[at + 1] == '-') {  // an option
            at += 2;
            // Passes over the rest of the option's name with the hyphens inside it, so
            // --min-before is skipped in one go.
            while (at < text.size() && (latin(text[at]) || text[at] == '-'))
                ++at;
            continue;
        }
        if (latin(text[at]) && latin(text[at + 1]))
            return true;
    }
    return false;
}

// Every template of softhyph-cli's own messages, and of the core's, has its Russian in the
// catalogue the build makes, with no English left in it but the names of options, programs and
// formats.
TEST(Cli, EveryMessageTemplateHasItsRussian) {
    // Goes through the templates the program itself lists, so a new message without a translation
    // fails here with no change to the test.
    for (const std::string_view source : softhyph::cli::MessageTemplates()) {
        SCOPED_TRACE(source);
        const char* russian = softhyph::cli::RussianOf(source);
        // Has to stop the test when it fails, as the next line would make a string from the null
        // pointer.
        ASSERT_NE(russian, nullptr);
        EXPECT_FALSE(HasEnglishBesidesNames(russian)) << russian;
    }
}
