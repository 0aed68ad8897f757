#include "intake/office/Process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "base/Error.h"
#include "base/Posix.h"
#include "base/Stop.h"
#include "base/Wait.h"

extern char** environ;

namespace softhyph {
namespace {

constexpr std::size_t kKeptOutput = 64 * 1024;

[[noreturn]] void CannotStart(const std::string& program, int error) {
    throw Error("Cannot run \"" + program + "\". " + ErrnoReason(error) + ".");
}

// SIGKILL to every child of the calling thread that the kernel lists; false when the list cannot
// be read. Async-signal-safe: the guardian runs it, also in a signal handler. A listed child
// cannot pass its pid on before the guardian reaps it.
bool KillChildren() {
    const int fd = ::open("/proc/thread-self/children", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[4096];
    pid_t pid = 0;
    bool inNumber = false;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] >= '0' && buffer[i] <= '9') {
                pid = pid * 10 + (buffer[i] - '0');
                inNumber = true;
            } else if (inNumber) {
                ::kill(pid, SIGKILL);
                pid = 0;
                inNumber = false;
            }
        }
    }
    if (inNumber)
        ::kill(pid, SIGKILL);
    ::close(fd);
    return true;
}

// Ends every descendant of the guardian, in its group or not (a helper that called setsid, a
// daemon's double fork): the guardian is their subreaper, so each one whose parent dies becomes
// its child, and killing its children and reaping them until none is left reaches them all.
// Async-signal-safe. Where the kernel lists no children, only the group kill remains.
void EndDescendants() {
    for (;;) {
        if (!KillChildren())
            return;
        int status = 0;
        if (::waitpid(-1, &status, 0) < 0 && errno != EINTR)
            return;  // ECHILD: none left
    }
}

// The child of RunProcess, between fork and exec, where only async-signal-safe calls may run.
// It leads a process group of its own and guards the program: it is the subreaper of everything
// the program starts, and ends all of it, setsid or not, when the program ends, when the caller
// asks (SIGTERM), and when this process dies (PR_SET_PDEATHSIG), which a program that starts
// helpers of its own (soffice starts soffice.bin) would not do by itself. Then it kills its group
// as well, for a kernel that lists no children. It forks the program, waits for it and ends the
// way it ended. A failed exec sends its errno down `failure`.
[[noreturn]] void Guardian(pid_t parent, int input, int output, int failure, const char* program,
                           char* const* argv, char* const* envp) {
    ::setpgid(0, 0);
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &action, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    sigset_t stops;
    ::sigemptyset(&stops);
    ::sigaddset(&stops, SIGHUP);
    ::sigaddset(&stops, SIGTERM);
    // The caller's request, the parent's end, or a parent already gone before the request took
    // effect: end everything, the guardian last.
    action.sa_handler = [](int) {
        EndDescendants();
        ::kill(0, SIGKILL);
    };
    action.sa_mask = stops;
    ::sigaction(SIGHUP, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0 || ::prctl(PR_SET_PDEATHSIG, SIGHUP) != 0 ||
        ::getppid() != parent)
        ::_exit(127);
    ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(output, STDERR_FILENO);
    ::dup2(failure, STDERR_FILENO + 1);
    ::syscall(SYS_close_range, STDERR_FILENO + 2, ~0U, 0);
    ::fcntl(STDERR_FILENO + 1, F_SETFD, FD_CLOEXEC);

    const pid_t child = ::fork();
    if (child == 0) {
        action.sa_handler = SIG_DFL;
        ::sigemptyset(&action.sa_mask);
        ::sigaction(SIGHUP, &action, nullptr);
        ::sigaction(SIGTERM, &action, nullptr);
        ::execve(program, argv, envp);
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO + 1, &error, sizeof error);
        ::_exit(127);
    }
    ::close(STDERR_FILENO + 1);
    if (child < 0)
        ::_exit(127);
    // Helpers that the program left and that end by themselves are reaped on the way.
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(-1, &status, 0);
        if (ended == child || (ended < 0 && errno != EINTR))
            break;
    }
    ::sigprocmask(SIG_BLOCK, &stops, nullptr);
    EndDescendants();
    // Nothing is left to end: a request still pending only ends the guardian.
    action.sa_handler = SIG_DFL;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGHUP, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (WIFSIGNALED(status)) {
        ::signal(WTERMSIG(status), SIG_DFL);
        ::kill(::getpid(), WTERMSIG(status));
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

// A started guardian, the leader of its own process group. Whatever way the caller leaves,
// everything the program started is ended and the guardian reaped, so no zombie and no
// straggler outlives the call.
class Child {
  public:
    explicit Child(pid_t pid) : pid_(pid) {}
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (!reaped_) {
            Stop();
            Reap();
        }
    }

    pid_t Pid() const { return pid_; }

    // Whether the child has ended, without reaping it: while it is an unreaped zombie its pid,
    // and so the group id, cannot pass to another process, and killing the group is safe.
    bool HasEnded() const {
        siginfo_t info{};
        for (;;) {
            if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
                return info.si_pid == pid_;
            if (errno != EINTR)
                return true;  // ECHILD: nothing left to wait for
        }
    }

    // Has the guardian end the program and all it started, waits for that (a guardian that
    // does not end in time is killed), then kills what is left in the group.
    void Stop() const {
        ::kill(pid_, SIGTERM);
        constexpr std::chrono::milliseconds kTick(5);
        constexpr int kTicks = 2000;  // 10 s: killed processes end at once, unless stuck in I/O
        for (int i = 0; i < kTicks && !HasEnded(); ++i)
            ::poll(nullptr, 0, static_cast<int>(kTick.count()));
        KillGroup();
    }

    // SIGKILL to every process left in the group; ESRCH when there is none is fine.
    void KillGroup() const { ::kill(-pid_, SIGKILL); }

    // Waits for the child and returns its wait status.
    int Reap() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        return status;
    }

  private:
    pid_t pid_;
    bool reaped_ = false;
};

// Appends what `fd` has to `output`, keeping only the tail. Returns false at end of file or on a
// read error, true when the pipe is merely empty for now.
bool ReadAvailable(int fd, std::string& output) {
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, static_cast<std::size_t>(n));
            // Trimmed in batches so that a chatty program costs linear time, not quadratic.
            if (output.size() > 2 * kKeptOutput)
                output.erase(0, output.size() - kKeptOutput);
            continue;
        }
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// `path` made absolute against the current directory, its "." components dropped:
//   "./bin/soffice" in /home/anna -> "/home/anna/bin/soffice"
// ".." stays: taking it away could change the file meant where a symbolic link stands before it.
std::optional<std::string> Absolute(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return std::nullopt;
    std::filesystem::path cleaned;
    for (const std::filesystem::path& part : absolute)
        if (part != ".")
            cleaned /= part;
    return cleaned.string();
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         std::chrono::milliseconds timeLimit,
                         const std::vector<std::string>& environment) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeLimit;

    UniqueFd nothing(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (nothing.Get() < 0)
        CannotStart(program, errno);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        CannotStart(program, errno);
    UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);
    // Only this end is non-blocking: the child's writes wait while the pipe is full, and once the
    // child has ended, what is left is drained without waiting on helpers that may still hold the
    // write end.
    ::fcntl(readEnd.Get(), F_SETFL, ::fcntl(readEnd.Get(), F_GETFL) | O_NONBLOCK);

    int failureEnds[2];
    if (::pipe2(failureEnds, O_CLOEXEC) != 0)
        CannotStart(program, errno);
    UniqueFd failureRead(failureEnds[0]);
    UniqueFd failureWrite(failureEnds[1]);

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // This process's environment, but for the names `environment` sets.
    std::vector<char*> envp;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view current(*entry);
        const std::string_view name = current.substr(0, current.find('='));
        const bool replaced =
            std::any_of(environment.begin(), environment.end(), [&](const std::string& setting) {
                return setting.starts_with(name) && setting.size() > name.size() &&
                       setting[name.size()] == '=';
            });
        if (!replaced)
            envp.push_back(*entry);
    }
    for (const std::string& setting : environment)
        envp.push_back(const_cast<char*>(setting.c_str()));
    envp.push_back(nullptr);

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        CannotStart(program, errno);
    if (pid == 0)
        Guardian(parent, nothing.Get(), writeEnd.Get(), failureWrite.Get(), program.c_str(),
                 argv.data(), envp.data());
    // The group exists from here on, whichever process runs first.
    ::setpgid(pid, pid);
    Child child(pid);
    writeEnd.Close();
    nothing.Close();
    failureWrite.Close();
    // The program's exec closes the failure pipe, or its errno comes down it.
    int execError = 0;
    ssize_t got;
    while ((got = ::read(failureRead.Get(), &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof execError))
        CannotStart(program, execError);
    failureRead.Close();

    // The child's end shows up on its pidfd; where pidfds are missing, a short tick stands in.
    // (Through syscall(2): glibc 2.36's <sys/pidfd.h> declares pidfd_open without C linkage.)
    UniqueFd ended(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    constexpr std::chrono::milliseconds kTick(10);

    ProcessResult result;
    bool pipeOpen = true;
    const StopWatch watch;
    for (;;) {
        // A stop signal, or what the wait's hook throws (Wait.h), unwinds from here: the child's
        // destructor kills the group.
        ThrowIfStopped();
        WhileWaiting();
        if (child.HasEnded())
            break;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left <= std::chrono::milliseconds::zero()) {
            result.timedOut = true;
            break;
        }
        pollfd watched[2];
        nfds_t count = 0;
        if (pipeOpen)
            watched[count++] = {readEnd.Get(), POLLIN, 0};
        if (ended.Get() >= 0)
            watched[count++] = {ended.Get(), POLLIN, 0};
        // Capped so that the count fits poll's int however long the limit.
        const std::chrono::milliseconds wait =
            std::min({left, ended.Get() >= 0 ? left : kTick, std::chrono::milliseconds(60'000),
                      HasWaitHook() ? kWaitTick : left});
        const int ready = ::poll(watched, count, static_cast<int>(wait.count()));
        if (ready < 0 && errno != EINTR && errno != ENOMEM)
            break;  // cannot happen with valid descriptors; the group is killed below
        if (pipeOpen && ready > 0 && watched[0].revents != 0)
            pipeOpen = ReadAvailable(readEnd.Get(), result.output);
    }

    // On a normal end too: the guardian has ended what the program left behind (an office
    // suite's helpers would otherwise hold on to the files its caller is about to remove), and
    // the group kill makes sure; at the time limit the guardian is asked to.
    if (result.timedOut)
        child.Stop();
    else
        child.KillGroup();
    const int status = child.Reap();
    if (pipeOpen)
        ReadAvailable(readEnd.Get(), result.output);
    if (result.output.size() > kKeptOutput)
        result.output.erase(0, result.output.size() - kKeptOutput);
    if (!result.timedOut && WIFEXITED(status))
        result.exitStatus = WEXITSTATUS(status);
    return result;
}

std::optional<std::string> FindProgram(std::string_view program) {
    if (program.empty())
        return std::nullopt;
    if (program.find('/') != std::string_view::npos) {
        std::optional<std::string> path = Absolute(std::string(program));
        if (path && IsExecutableFile(*path))
            return path;
        return std::nullopt;
    }
    std::string searchPath;
    if (const char* fromEnvironment = std::getenv("PATH")) {
        searchPath = fromEnvironment;
    } else {
        // The system's default search path, as execvp(3) takes it when PATH is unset.
        const std::size_t size = ::confstr(_CS_PATH, nullptr, 0);
        searchPath.resize(size);
        if (size > 0) {
            ::confstr(_CS_PATH, searchPath.data(), size);
            searchPath.resize(size - 1);
        }
    }
    // As the shell searches: an empty entry, like ".", is the current directory.
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = searchPath.find(':', start);
        const std::string entry = searchPath.substr(start, colon - start);
        const std::filesystem::path folder =
            entry.empty() ? std::filesystem::path(".") : std::filesystem::path(entry);
        std::optional<std::string> path = Absolute(folder / std::string(program));
        if (path && IsExecutableFile(*path))
            return path;
        if (colon == std::string::npos)
            return std::nullopt;
        start = colon + 1;
    }
}

}  // namespace softhyph
