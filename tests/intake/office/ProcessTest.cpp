/*
 * Runs real programs, mostly short /bin/sh scripts, and checks the output, exit status and timeout
 * flag that come back, along with what is left running afterwards. Scripts that start helpers
 * report process numbers through their output or through files in a temporary folder, and the
 * tests then poll those numbers until the processes are gone. Wait hooks are installed for a block
 * only, as a hook is in force for each wait made while it lives. The last tests look programs up
 * by name, and depend on PATH and the current folder, which belong to the whole process.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/Error.h"
#include "base/Wait.h"
#include "intake/office/Process.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace softhyph {
namespace {

using namespace std::chrono_literals;
using support::IsGone;
using support::ScopedCurrentDirectory;
using support::ScopedEnvironment;
using support::TempFolder;
using ::testing::HasSubstr;

// The default limit is far longer than these short scripts need, so a test that leaves it out
// isn't about time. Tests of the time limit or of helpers left running pass their own.
ProcessResult Shell(const std::string& script, std::chrono::milliseconds limit = 60s) {
    return RunProcess("/bin/sh", {"-c", script}, limit);
}

// Waits, generously, for the kill to reach `pid`.
bool BecomesGone(pid_t pid) {
    // 500 checks 20 ms apart give about 10 seconds. A killed process can stay visible for a moment
    // after the call returns, so a single check could fail by chance.
    for (int i = 0; i < 500; ++i) {
        if (IsGone(pid))
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

TEST(RunProcess, CollectsOutputAndErrorInTheOrderWritten) {
    // The middle word goes to standard error, so the expected text only comes out if both streams
    // are collected together as they are written. Joining two separate buffers would give
    // "one\nthreetwo\n". The last piece has no line break, and none may be added.
    const ProcessResult result = Shell("echo one; echo two >&2; printf three");
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, "one\ntwo\nthree");
}

TEST(RunProcess, PassesArgumentsAsTheyAreWithoutAShell) {
    // With -c, the argument after the script becomes $0, so "sh" isn't printed. printf then
    // repeats its format for the six that remain, and the brackets make the empty one visible as
    // []. A second round of shell parsing would split "a b", expand $HOME and * and trip over the
    // unpaired quotes.
    const ProcessResult result = RunProcess(
        "/bin/sh", {"-c", "printf '[%s]' \"$@\"", "sh", "a b", "", "'q\"", "-x", "$HOME", "*"},
        60s);
    EXPECT_EQ(result.output, "[a b][]['q\"][-x][$HOME][*]");
}

TEST(RunProcess, GivesTheProgramNoInput) {
    // read fails at once on end of file, which leads to "end". With an input left open it would
    // wait until the time limit.
    EXPECT_EQ(Shell("if read line; then echo read; else echo end; fi").output, "end\n");
}

TEST(RunProcess, ReportsHowTheProgramEnded) {
    struct Case {
        const char* name;
        const char* script;
        int exitStatus;
    };
    for (const Case& c :
         {Case{"success", "exit 0", 0}, Case{"failure", "exit 3", 3},
          Case{"status 255", "exit 255", 255}, Case{"killed by a signal", "kill -KILL $$", -1}}) {
        // A program killed by a signal has no exit status, so -1 stands for it. The 255 row shows
        // that the largest real status stays distinct from that -1, and timedOut stays false
        // because the signal didn't come from the limit.
        const ProcessResult result = Shell(c.script);
        EXPECT_EQ(result.exitStatus, c.exitStatus) << c.name;
        EXPECT_FALSE(result.timedOut) << c.name;
    }
}

TEST(RunProcess, KeepsTheLast64KiBOfLongOutput) {
    struct Case {
        const char* name;
        int numbers;
    };
    for (const Case& c :
         {Case{"short output, whole", 1000}, Case{"long output, its end", 200000}}) {
        std::string all;
        for (int i = 1; i <= c.numbers; ++i)
            all += std::to_string(i) + "\n";
        // The numbers up to 1000 take 3893 bytes and come back whole. Up to 200000 they take
        // 1288895 bytes, and the cut is made by bytes, not lines: 65536 is 9362 lines of 7 bytes
        // and 2 more, so the kept text starts with "8\n", the tail of 190638.
        const std::string kept = all.size() > 65536 ? all.substr(all.size() - 65536) : all;
        const ProcessResult result = Shell("seq 1 " + std::to_string(c.numbers));
        EXPECT_EQ(result.exitStatus, 0) << c.name;
        EXPECT_EQ(result.output, kept) << c.name;
    }
}

TEST(RunProcess, ThrowsWhenTheProgramCannotStart) {
    TempFolder folder;
    // Mode 0644 has no execute bit for anyone, so starting the file is refused even when the tests
    // run as root.
    const std::string notExecutable = folder.WriteFile("plain", "echo hi\n", 0644).string();
    const std::string missing = (folder.Path() / "missing").string();
    struct Case {
        const char* name;
        std::string program;
        std::string message;
    };
    for (const Case& c :
         {Case{"missing", missing, "Cannot run \"" + missing + "\". No such file or directory."},
          Case{"not executable", notExecutable,
               "Cannot run \"" + notExecutable + "\". Permission denied."},
          Case{"a folder", folder.Path().string(),
               "Cannot run \"" + folder.Path().string() + "\". Permission denied."}}) {
        try {
            RunProcess(c.program, {}, 60s);
            // A failure is recorded without leaving the loop, so the remaining rows are still
            // checked.
            ADD_FAILURE() << c.name << ": started";
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), c.message) << c.name;
        }
    }
}

// The sleeping program and the background child it started both go at the time limit (long
// enough for a busy machine to start the child and report its number first).
TEST(RunProcess, StopsTheWholeGroupAtTheTimeLimit) {
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult result = Shell("sleep 120 & echo $!; sleep 120", 2s);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.exitStatus, -1);
    // This has to stop the test on a mismatch, since std::stoi throws on text without a number. It
    // also shows that output written before the limit is still returned.
    ASSERT_THAT(result.output, ::testing::MatchesRegex("[0-9]+\n"));
    EXPECT_TRUE(BecomesGone(std::stoi(result.output)));
}

// A helper left behind that holds the output open neither keeps the call waiting nor lives on.
TEST(RunProcess, EndsWhenTheProgramEndsAndStopsWhatItLeftBehind) {
    // The helper inherits the output and sleeps for 600 seconds, so a call that waited for the
    // output to close would run into the 300-second limit and report a timeout instead of status
    // 4.
    const ProcessResult result = Shell("sleep 600 & echo $!; exit 4", 300s);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitStatus, 4);
    ASSERT_THAT(result.output, ::testing::MatchesRegex("[0-9]+\n"));
    EXPECT_TRUE(BecomesGone(std::stoi(result.output)));
}

// The wait's hook runs while the program runs; what it throws ends the call, and the program and
// the child it started go with it.
TEST(RunProcess, RunsTheWaitHookAndStopsTheGroupWhenItThrows) {
    const TempFolder folder;
    const std::string pids = (folder.Path() / "pids").string();
    int ticks = 0;
    const auto start = std::chrono::steady_clock::now();
    {
        // Both numbers must be read before the hook throws. Until the file exists the reads fail
        // and the wait goes on. The script writes to a .tmp file and renames it, so the file is
        // never seen with only the first number in it.
        const WaitHook hook([&] {
            ++ticks;
            std::ifstream written(pids);
            std::string first, second;
            if (written >> first >> second)
                throw Cancelled();
        });
        EXPECT_THROW(Shell("sleep 120 & echo $! >" + pids + ".tmp; echo $$ >>" + pids +
                           ".tmp; mv " + pids + ".tmp " + pids + "; sleep 120"),
                     Cancelled);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);
    EXPECT_GE(ticks, 1);
    std::ifstream written(pids);
    // The script writes the background child's number first and its own second, so they're read in
    // that order.
    pid_t child = 0, shell = 0;
    ASSERT_TRUE(written >> child >> shell);
    EXPECT_TRUE(BecomesGone(child));
    EXPECT_TRUE(BecomesGone(shell));

    // Without the hook, the next call runs to its end.
    EXPECT_EQ(Shell("exit 3").exitStatus, 3);
}

// Nothing the program starts outlives the call, however it got away from the program: a child
// that left the group (setsid) and one whose parent ended (its grandparent is then the guardian,
// which is its subreaper), whether the program ends well, fails, runs past the time limit or is
// called off by the wait's hook.
TEST(RunProcess, StopsEveryDescendantInTheGroupOrNot) {
    struct Case {
        const char* row;
        const char* end;  // what the program does once its helpers have said who they are
        // Where the program ends with "sleep 600", either this limit or the hook must end the
        // call. Three seconds leaves the helpers time to start and write their numbers.
        std::chrono::milliseconds limit;
        bool cancel;
    };
    for (const Case& c :
         {Case{"success", "exit 0", 300s, false}, Case{"failure", "exit 3", 300s, false},
          Case{"time limit", "sleep 600", 3s, false}, Case{"cancel", "sleep 600", 300s, true}}) {
        const TempFolder folder;
        // The first helper leaves the group through setsid. The second is started in the
        // background by a middle shell that ends at once, which orphans it. Its \$\$ is escaped so
        // that the innermost shell expands it; unescaped, the outermost shell would put in its own
        // number.
        const std::string away = (folder.Path() / "away").string();
        const std::string orphan = (folder.Path() / "orphan").string();
        // The program creates this file once it has seen both number files, so its presence means
        // that both helpers ran and both numbers can be read.
        const std::string ready = (folder.Path() / "ready").string();
        // Each helper writes its own pid, then becomes the sleep (exec): the pids are those of
        // the processes that must go.
        const std::string script = "setsid sh -c 'echo $$ >" + away + ".tmp; mv " + away + ".tmp " +
                                   away +
                                   "; exec sleep 600' &\n"
                                   "sh -c \"sh -c 'echo \\$\\$ >" +
                                   orphan + ".tmp; mv " + orphan + ".tmp " + orphan +
                                   "; exec sleep 600' &\"\n"
                                   "while [ ! -e " +
                                   away + " ] || [ ! -e " + orphan +
                                   " ]; do sleep 0.01; done\n"
                                   ": >" +
                                   ready + "\n" + c.end + "\n";
        // Stays empty when the call throws Cancelled, so having a value must be the exact opposite
        // of c.cancel.
        std::optional<ProcessResult> result;
        {
            const WaitHook hook([&] {
                if (c.cancel && std::filesystem::exists(ready))
                    throw Cancelled();
            });
            try {
                result = Shell(script, c.limit);
            } catch (const Cancelled&) {
            }
        }
        EXPECT_EQ(result.has_value(), !c.cancel) << c.row;
        ASSERT_TRUE(std::filesystem::exists(ready))
            << c.row << ": " << (result ? result->output : "");
        for (const std::string& file : {away, orphan}) {
            std::ifstream written(file);
            pid_t pid = 0;
            ASSERT_TRUE(written >> pid) << c.row << " " << file;
            EXPECT_TRUE(BecomesGone(pid)) << c.row << " " << file;
            // A helper that survived has already failed the check above. It's killed here so that
            // a failing run doesn't leave ten-minute sleeps behind.
            if (!IsGone(pid))
                ::kill(pid, SIGKILL);
        }
    }
}

// The settings given replace those of the same name; the rest of the environment is inherited.
TEST(RunProcess, GivesTheProgramTheEnvironmentWithTheSettingsGiven) {
    const ScopedEnvironment kept("SOFTHYPH_KEPT", "kept");
    const ScopedEnvironment replaced("SOFTHYPH_REPLACED", "old");
    // The name in a setting ends at the first equals sign, so "SOFTHYPH_NEW=a=b" gives the value
    // "a=b".
    const ProcessResult result =
        RunProcess("/bin/sh",
                   {"-c",
                    "printf '%s|%s|%s' \"$SOFTHYPH_KEPT\" \"$SOFTHYPH_REPLACED\" "
                    "\"$SOFTHYPH_NEW\""},
                   60s, {"SOFTHYPH_REPLACED=new", "SOFTHYPH_NEW=a=b"});
    EXPECT_EQ(result.output, "kept|new|a=b");
}

TEST(WaitHook, TheInnermostRunsAndTheOuterComesBack) {
    std::vector<int> ran;
    WhileWaiting();
    EXPECT_FALSE(HasWaitHook());
    {
        const WaitHook outer([&] { ran.push_back(1); });
        {
            const WaitHook inner([&] { ran.push_back(2); });
            WhileWaiting();
        }
        WhileWaiting();
        EXPECT_TRUE(HasWaitHook());
    }
    WhileWaiting();
    // Four waits leave two entries: the first and last find no hook, the one in the inner block
    // runs only the inner hook (2), and the one after that block runs the outer again (1). If
    // hooks were chained, there would be more entries.
    EXPECT_EQ(ran, (std::vector<int>{2, 1}));
    EXPECT_FALSE(HasWaitHook());
}

class FindProgramTest : public ::testing::Test {
  protected:
    // "first" holds a plain file and a folder under names that "second" holds as executables, so a
    // search must pass over them. The folder matters because folders usually carry execute bits
    // too, and a check of the mode alone would accept it.
    void SetUp() override {
        folder_.WriteFile("first/tool", "", 0755);
        folder_.WriteFile("first/plain", "", 0644);
        folder_.MakeFolder("first/folder");
        folder_.WriteFile("second/tool", "", 0755);
        folder_.WriteFile("second/plain", "", 0755);
        folder_.WriteFile("second/folder", "", 0755);
        folder_.WriteFile("sub/run", "", 0755);
        folder_.WriteFile("here", "", 0755);
    }

    TempFolder folder_;
};

TEST_F(FindProgramTest, SearchesPathOrMakesAPathAbsolute) {
    const std::string root = folder_.Path().string();
    const std::string path = root + "/first:" + root + "/second";
    struct Case {
        const char* name;
        std::string searchPath;
        std::string program;
        std::optional<std::string> found;
    };
    // A program with a slash is taken as a path and PATH plays no part, so the absolute path is
    // found even with PATH empty. A name without one is searched for, entry by entry; path + ":"
    // ends in an empty entry, which is how "here" is found in the root.
    const Case cases[] = {
        {"the first of the folders", path, "tool", root + "/first/tool"},
        {"past a file that cannot run", path, "plain", root + "/second/plain"},
        {"past a folder", path, "folder", root + "/second/folder"},
        {"nowhere", path, "absent", std::nullopt},
        {"an empty entry is the current folder", path + ":", "here", root + "/here"},
        {"a relative entry", "second", "tool", root + "/second/tool"},
        {"a relative path", path, "sub/run", root + "/sub/run"},
        {"a relative path from the current folder", path, "./sub/run", root + "/sub/run"},
        {"an absolute path", "", root + "/sub/run", root + "/sub/run"},
        {"an absolute path that cannot run", path, root + "/first/plain", std::nullopt},
        {"a path to a folder", path, root + "/first/folder", std::nullopt},
        {"a path not searched", path, "first/absent", std::nullopt},
        {"no name", path, "", std::nullopt},
    };
    // The relative rows and the empty PATH entry resolve against the current folder, so it must be
    // the root before any lookup.
    const ScopedCurrentDirectory inRoot(folder_.Path());
    for (const Case& c : cases) {
        const ScopedEnvironment searchPath("PATH", c.searchPath.c_str());
        EXPECT_EQ(FindProgram(c.program), c.found) << c.name;
    }
}

TEST_F(FindProgramTest, FindsSystemProgramsWithTheDefaultPathWhenPathIsUnset) {
    // A null value removes PATH altogether, unlike the empty string used in the table above.
    const ScopedEnvironment noPath("PATH", nullptr);
    const std::optional<std::string> sh = FindProgram("sh");
    ASSERT_TRUE(sh.has_value());
    // Only the ending is checked, as the folder that holds sh differs between systems.
    EXPECT_THAT(*sh, ::testing::EndsWith("/sh"));
}

}  // namespace
}  // namespace softhyph
