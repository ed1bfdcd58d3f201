// SPDX-License-Identifier: MIT
#include "Process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace selector::bench {
namespace {

// The default argument reads errno at each call, so a caller must arrive straight from the call
// that failed; one that cleans up first has to save the code and pass it.
[[noreturn]] void fail(const std::string& what, int error = errno)
{
    throw std::runtime_error(what + ": " + std::strerror(error));
}

// The posix_spawn functions return their error number instead of setting errno, so the result
// itself goes to fail as the error.
void check(int result, const char* what)
{
    if (result != 0)
        fail(what, result);
}

// The result only borrows the buffers of `strings`, which must therefore outlive it and stay
// unchanged. The closing null pointer is how posix_spawn finds the end of argv and envp.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    result.reserve(strings.size() + 1);
    for (std::string& text : strings)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

int millisecondsUntil(Clock::time_point deadline)
{
    // Rounded up, so that 0.4 ms left becomes 1 and not 0, which would make the callers' poll()
    // spin until the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A deadline already passed gives 0, a mere look at the descriptor. A long wait is cut to a
    // minute: with 90 s left, waitReadable polls for 60 s and then for the other 30.
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// Waits for `fd` to be readable until the deadline.
bool waitReadable(int fd, Clock::time_point deadline)
{
    for (;;) {
        pollfd entry{fd, POLLIN, 0};
        // End of file also counts as ready, so a closed pipe wakes the caller, whose read then
        // returns 0.
        const int ready = poll(&entry, 1, millisecondsUntil(deadline));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            fail("poll");
        // A timeout alone proves nothing, since the wait may have been cut to a minute; only the
        // clock decides.
        if (ready == 0 && Clock::now() >= deadline)
            return false;
    }
}

// Appends what one read gives; false at the end of file.
bool readOnce(int fd, std::string& into)
{
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count >= 0) {
            into.append(buffer, static_cast<std::size_t>(count));
            return count > 0;
        }
        if (errno != EINTR)
            fail("read");
    }
}

} // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other) {
        // What is held now must be closed before it is overwritten, or it would leak; the check
        // above keeps a self-move from closing it.
        reset();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void UniqueFd::reset()
{
    if (fd_ != -1)
        close(fd_);
    // Marks the object as empty, so that a second reset or the destructor cannot close a number
    // the system has since given to another file.
    fd_ = -1;
}

Pipe::Pipe()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        fail("pipe2");
    readEnd = UniqueFd(ends[0]);
    writeEnd = UniqueFd(ends[1]);
}

UniqueFd pipeHolding(const std::string& content)
{
    Pipe pipe;
    // Room for all of it, so that the write below never waits for a reader; the writing end alone is
    // made non-blocking, so a pipe too small fails here instead of hanging.
    const int capacity = fcntl(pipe.writeEnd.get(), F_GETPIPE_SZ);
    if (capacity < 0 || (static_cast<std::size_t>(capacity) < content.size() &&
                         fcntl(pipe.writeEnd.get(), F_SETPIPE_SZ, static_cast<int>(content.size())) < 0))
        fail("cannot make a pipe of " + std::to_string(content.size()) + " bytes");
    if (fcntl(pipe.writeEnd.get(), F_SETFL, O_NONBLOCK) != 0)
        fail("fcntl");
    // A non-blocking write may take only a part of the content, so a short count is a failure too.
    if (write(pipe.writeEnd.get(), content.data(), content.size()) != static_cast<ssize_t>(content.size()))
        fail("cannot fill a pipe with " + std::to_string(content.size()) + " bytes");
    // Only the reading end leaves; the writing end closes with `pipe` on return, and that is what
    // gives the reader its end of file.
    return std::move(pipe.readEnd);
}

UniqueFd openForWriting(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        fail("cannot open " + path);
    return UniqueFd(fd);
}

std::string describe(const Exit& exit)
{
    // sigabbrev_np gives the name without its prefix, so a child ended by SIGTERM reads "signal
    // TERM".
    return exit.exited ? "exit status " + std::to_string(exit.status)
                       : std::string("signal ") + sigabbrev_np(exit.status);
}

Child::Child(const SpawnOptions& options)
{
    posix_spawn_file_actions_t actions;
    check(posix_spawn_file_actions_init(&actions), "posix_spawn_file_actions_init");
    const int streams[] = {options.standardInput, options.standardOutput, options.standardError};
    // The child carries these actions out in order, so a standardError of 1 would mean its new
    // standard output, not the benchmark's.
    for (int target = 0; target < 3; ++target) {
        if (streams[target] == -1)
            check(posix_spawn_file_actions_addopen(&actions, target, "/dev/null", target == 0 ? O_RDONLY : O_WRONLY, 0),
                  "posix_spawn_file_actions_addopen");
        else
            check(posix_spawn_file_actions_adddup2(&actions, streams[target], target),
                  "posix_spawn_file_actions_adddup2");
    }

    // posix_spawn wants pointers to mutable characters and the options are const, so it gets
    // copies, which must live until it returns.
    std::vector<std::string> arguments = options.arguments;
    std::vector<std::string> environment = options.environment;
    const std::vector<char*> argv = pointers(arguments);
    const std::vector<char*> envp = pointers(environment);

    spawnedAt_ = Clock::now();
    // argv[0] is used as a path with no search of PATH, so the arguments must hold at least the
    // program.
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    check(spawned, ("cannot start " + arguments[0]).c_str());

    // The child is not reaped before waitForExit, so its PID cannot be reused before this.
    // Through syscall(): Debian 12's <sys/pidfd.h> declares pidfd_open without C linkage for C++.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    // A constructor that throws gets no destructor call, so the child is killed and reaped here.
    // errno is saved first because both calls may change it.
    if (pidfd < 0) {
        const int error = errno;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        fail("pidfd_open", error);
    }
    pidfd_ = UniqueFd(pidfd);
}

Child::~Child()
{
    if (!exit_) {
        try {
            end();
        } catch (const std::exception& error) {
            // A destructor must not throw; nothing more can be done for a child that does not die.
            std::fprintf(stderr, "startup-bench: %s\n", error.what());
        }
    }
}

std::optional<Exit> Child::waitForExit(Clock::time_point deadline)
{
    // A child can be reaped only once; later calls get the stored result, since another waitpid
    // would fail.
    if (exit_)
        return exit_;
    // The pidfd becomes readable when the child ends, so the waitpid below has a result at once
    // and the deadline holds.
    if (!waitReadable(pidfd_.get(), deadline))
        return std::nullopt;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0) {
        if (errno != EINTR)
            fail("waitpid");
    }
    reapedAt_ = Clock::now();
    exit_ = WIFEXITED(status) ? Exit{true, WEXITSTATUS(status)} : Exit{false, WTERMSIG(status)};
    return exit_;
}

std::optional<double> Child::peakMemoryMiB() const
{
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    // stod skips the blanks and stops before the unit: 41236 kB becomes about 40.27 MiB.
    while (std::getline(status, line)) {
        // "VmHWM:     41236 kB"; a process that has ended has no memory and no such line.
        if (line.starts_with("VmHWM:"))
            return std::stod(line.substr(6)) / 1024.0;
    }
    return std::nullopt;
}

Exit Child::end()
{
    using namespace std::chrono_literals;
    if (exit_)
        return *exit_;
    // The child is not reaped yet, so the PID is still its own even if it has just ended; then the
    // signal changes nothing and its real exit is returned.
    kill(pid_, SIGTERM);
    if (const std::optional<Exit> ended = waitForExit(Clock::now() + 2s))
        return *ended;
    kill(pid_, SIGKILL);
    if (const std::optional<Exit> killed = waitForExit(Clock::now() + 5s))
        return *killed;
    throw std::runtime_error("process " + std::to_string(pid_) + " did not end after SIGKILL");
}

std::string readToEnd(int fd, Clock::time_point deadline)
{
    std::string text;
    // Both ends of the loop return the text so far, so a caller cannot tell the deadline from the
    // end of file.
    while (waitReadable(fd, deadline) && readOnce(fd, text)) {
    }
    return text;
}

std::optional<std::string> readLine(int fd, Clock::time_point deadline)
{
    std::string text;
    // One read may bring more than a line, and all of it is returned. Text without a line feed is
    // dropped when the end of file or the deadline comes.
    while (text.find('\n') == std::string::npos) {
        if (!waitReadable(fd, deadline) || !readOnce(fd, text))
            return std::nullopt;
    }
    return text;
}

} // namespace selector::bench
