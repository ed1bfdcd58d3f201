// SPDX-License-Identifier: MIT
// Runs a real executable as a child process, the way a host does: its standard output and error
// are pipes read here byte for byte, and its exit status is the one the kernel reports. The child
// is watched through a pidfd, so that every wait sits in poll() with a deadline and notices the end
// at once, and it is signalled through that pidfd only, never by a number that may have been
// reused. Every child of the tests and benchmarks starts here, the selector's included: the host
// library's SelectorProcess gives what a host learns (the selection read back, how the process
// ended), not the bytes the contract is checked by, so it serves only where that is the measure,
// as in startup-bench's key press to selection.
#pragma once

#include "UniqueFd.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

namespace receiver_selector::test {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct ProcessOptions {
    // Added to, or replacing, the environment; an empty optional removes the variable.
    std::map<std::string, std::optional<std::string>> environment;
    // Whether the child starts from this process's environment, changed as above, or from
    // `environment` alone.
    bool inheritEnvironment = true;
    // What the child reads: /dev/null, or this descriptor of the caller's (a pipe holding its
    // input, say).
    std::optional<int> standardInputDescriptor;
    // Where the child's standard output goes: a pipe read here, or this file (/dev/full, say), or
    // this descriptor of the caller's (the writing end of a pipe nobody reads, say).
    std::optional<std::string> standardOutputFile;
    std::optional<int> standardOutputDescriptor;
    // Where the child's standard error goes instead of a pipe read here: this descriptor of the
    // caller's (a log file, say).
    std::optional<int> standardErrorDescriptor;
    // Standard descriptors (0, 1, 2) the child starts without, as a host may start it.
    std::set<int> closedDescriptors;
    // The child's limit of open descriptors (RLIMIT_NOFILE, soft and hard), as `ulimit -n` sets
    // it for what a shell starts; set in the child before it runs the program, which then holds its
    // standard descriptors alone.
    std::optional<unsigned> descriptorLimit;
};

// How the child ended.
struct Exit {
    bool exited = false; // false: it was killed by a signal
    int status = -1;     // the exit status, or the signal's number
};

// "exit status 1", "signal TERM".
std::string describe(const Exit& exit);

class Subprocess {
public:
    // Starts the program (its path first, taken as it is); the time of the spawn is taken just
    // before it. Throws when it cannot be started.
    explicit Subprocess(const std::vector<std::string>& arguments, const ProcessOptions& options = {});
    Subprocess(const Subprocess&) = delete;
    Subprocess& operator=(const Subprocess&) = delete;
    // A child still running is killed and reaped.
    ~Subprocess();

    pid_t pid() const { return pid_; }
    Clock::time_point spawnedAt() const { return spawnedAt_; }
    // Readable once the child has ended, for a caller that waits on other things in the same poll().
    int endDescriptor() const { return pidfd_.get(); }

    // Whether it runs still; once it has ended it is reaped, and stays ended.
    bool isRunning();
    // Sends `signal` while the child has not been reaped.
    void sendSignal(int signal);

    // Waits until the child has ended and reaps it, collecting what it writes meanwhile and then
    // what it left in the pipes; nullopt when the timeout comes first.
    std::optional<Exit> waitForExit(std::chrono::milliseconds timeout = 20s);
    // When waitForExit or isRunning reaped the child.
    Clock::time_point reapedAt() const { return reapedAt_; }

    // SIGTERM, and SIGKILL when that has not ended it within `grace`; then it is reaped.
    Exit terminate(std::chrono::milliseconds grace = 2s);

    // Waits until the child's standard output holds a complete line, or `lines` of them; gives
    // everything read so far, or nullopt when the timeout or the output's end comes first.
    std::optional<std::string> waitForStandardOutputLine(std::chrono::milliseconds timeout = 20s)
    {
        return waitForStandardOutputLines(1, timeout);
    }
    std::optional<std::string> waitForStandardOutputLines(std::size_t lines, std::chrono::milliseconds timeout = 20s);
    // The same until `complete` holds for everything read so far.
    std::optional<std::string> waitForStandardOutput(const std::function<bool(const std::string&)>& complete,
                                                     std::chrono::milliseconds timeout = 20s);

    // Closes this end of the standard output pipe, as a host that stops listening does.
    void closeStandardOutput();

    // Everything read so far; after waitForExit, everything the child wrote.
    const std::string& standardOutput() const { return out_; }
    const std::string& standardError() const { return err_; }

private:
    // Waits in one poll() until the deadline for output or the child's end, and takes in what came;
    // false when there is nothing left to wait for.
    bool pump(Clock::time_point deadline);
    void reap();

    pid_t pid_ = -1;
    UniqueFd pidfd_;
    UniqueFd outFd_;
    UniqueFd errFd_;
    std::string out_;
    std::string err_;
    Clock::time_point spawnedAt_;
    Clock::time_point reapedAt_;
    std::optional<Exit> exit_;
};

// Runs the child to its end (killing it after `timeout`) and gives what it wrote and how it ended.
struct Completed {
    Exit exit;
    std::string standardOutput;
    std::string standardError;
};
Completed runToCompletion(const std::vector<std::string>& arguments, const ProcessOptions& options = {},
                          std::chrono::milliseconds timeout = 20s);

// Sleeps for a few milliseconds.
void pauseBriefly();

// Polls `condition` until it holds or `timeout` passes.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds timeout = 20s)
{
    const auto deadline = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        pauseBriefly();
    }
    return true;
}

// Gives the program time to do what it should not; a negative result cannot be waited for.
inline void settle()
{
    waitUntil([] { return false; }, 700ms);
}

// Whether the process `pid` still runs: not ended, and not only a zombie waiting for its parent,
// which kill(pid, 0) would still find.
bool isAlive(pid_t pid);

} // namespace receiver_selector::test
