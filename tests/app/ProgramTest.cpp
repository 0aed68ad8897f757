// The window's program, run as a process on the offscreen platform.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::IsEmpty;

// Whether process `pid` has a handler of its own for `signal` (its SigCgt mask in /proc).
bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("SigCgt:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// The private folders in `folder`, by their name's start.
std::vector<std::string> PrivateFoldersIn(const fs::path& folder) {
    std::vector<std::string> found;
    for (const std::string& name : softhyph::support::FolderEntries(folder))
        if (name.starts_with("softhyph-"))
            found.push_back(name);
    return found;
}

// A stop signal ends the window's program with 128 + the signal, as softhyph-cli ends; and its
// start has removed the private folder that a killed run left.
TEST(WindowProgram, EndsOnAStopSignalWith128AndTheSignal) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const softhyph::support::TempFolder folder;
        const fs::path tmp = folder.MakeFolder("tmp");
        const softhyph::support::ScopedEnvironment tmpdir("TMPDIR", tmp.c_str());
        folder.WriteFile(
            fs::path("tmp") /
                ("softhyph-office-" + softhyph::support::GoneOwnersMark() + "-Ab3dE9") / "in" /
                "document.docx",
            "a killed run's copy");
        char* argv[] = {const_cast<char*>(SOFTHYPH_WINDOW), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(::posix_spawn(&pid, SOFTHYPH_WINDOW, nullptr, nullptr, argv, environ), 0);
        for (int i = 0; i < 3000 && !Catches(pid, signal) && !softhyph::support::IsGone(pid); ++i)
            std::this_thread::sleep_for(10ms);
        EXPECT_TRUE(Catches(pid, signal)) << signal;
        ::kill(pid, signal);
        int status = 0;
        bool ended = false;
        for (int i = 0; i < 6000 && !ended; ++i) {
            ended = ::waitpid(pid, &status, WNOHANG) == pid;
            if (!ended)
                std::this_thread::sleep_for(10ms);
        }
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        ASSERT_TRUE(ended) << signal << ": the program did not end";
        EXPECT_TRUE(WIFEXITED(status)) << signal << ": ended by the signal itself";
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 128 + signal) << signal;
        EXPECT_THAT(PrivateFoldersIn(tmp), IsEmpty()) << signal;
    }
}

}  // namespace
