#pragma once

// Running another program: arguments as a list, never through a shell.
//
//   RunProcess("/usr/bin/soffice", {"--headless", "--convert-to", "rtf", "/tmp/x/in/a.doc"}, 120s)
//
// The program runs in a process group of its own under a guardian that is the subreaper of all
// it starts, with standard input from /dev/null and standard output and error collected
// together. When it has not ended by the time limit, it and everything it started is killed
// (SIGKILL), in its group or not (a helper that called setsid, a daemon that forked twice), so
// nothing it started lives on, and the result says so. When it ends by itself, whatever it left
// running is killed as well (an office suite's helpers would otherwise hold on to files its
// caller is about to remove), and the call returns even while such a helper still holds the
// output open. While it waits, it runs the thread's wait hook (base/Wait.h) about every 50 ms;
// what the hook throws ends the call the same way, with everything killed.
//
// `environment` holds settings ("TMPDIR=/tmp/softhyph-office-…/tmp") that replace those of the
// same name in this process's environment for the program; the rest it inherits.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace softhyph {

struct ProcessResult {
    bool timedOut = false;
    // The exit status when the program ended by itself; -1 when a signal ended it.
    int exitStatus = -1;
    // Its standard output and error, interleaved; only the last 64 KiB are kept.
    std::string output;
};

// `program` is a path. Throws Error when it cannot be started at all.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         std::chrono::milliseconds timeLimit,
                         const std::vector<std::string>& environment = {});

// A program's absolute path: `program` itself when it holds a slash (made absolute), else the
// first executable regular file of that name in PATH (an empty entry, as in the shell, is the
// current directory; with PATH unset, the system's default path). Nothing when there is none.
std::optional<std::string> FindProgram(std::string_view program);

}  // namespace softhyph
