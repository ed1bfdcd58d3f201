// SPDX-License-Identifier: MIT
// Runs a real executable as a child process, the way a host does: its standard output and error
// are pipes the test reads byte for byte, and its exit status is the one the kernel reports.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

namespace selector::testing {

using namespace std::chrono_literals;

struct ProcessOptions {
    // Added to, or replacing, the test's own environment; an empty optional removes the variable.
    std::map<std::string, std::optional<std::string>> environment;
    // Where the child's standard output goes: a pipe the test reads, or this file (/dev/full, say),
    // or this descriptor of the test's (the writing end of a pipe nobody reads, say).
    std::optional<std::string> standardOutputFile;
    std::optional<int> standardOutputDescriptor;
    // Where the child's standard error goes instead of a pipe the test reads: this descriptor of
    // the test's.
    std::optional<int> standardErrorDescriptor;
    // Standard descriptors (0, 1, 2) the child starts without, as a host may start it.
    std::set<int> closedDescriptors;
};

// How the child ended.
struct Exit {
    bool exited = false; // false: it was killed by a signal
    int status = -1;     // the exit status, or the signal's number
};

class Subprocess {
public:
    Subprocess(const std::vector<std::string>& arguments, const ProcessOptions& options = {});
    Subprocess(const Subprocess&) = delete;
    Subprocess& operator=(const Subprocess&) = delete;
    // A child still running is killed and reaped.
    ~Subprocess();

    pid_t pid() const { return pid_; }
    bool isRunning();
    void sendSignal(int signal);

    // Waits until the child has ended, collecting what it writes meanwhile.
    std::optional<Exit> waitForExit(std::chrono::milliseconds timeout = 20s);

    // Waits until the child's standard output holds a complete line; gives everything read so far.
    std::optional<std::string> waitForStandardOutputLine(std::chrono::milliseconds timeout = 20s);

    // Closes the test's end of the standard output pipe, as a host that stops listening does.
    void closeStandardOutput();

    // Everything read so far; after waitForExit, everything the child wrote.
    const std::string& standardOutput() const { return out_; }
    const std::string& standardError() const { return err_; }

private:
    // Reads what is available within `wait`; false when both pipes are at their end.
    bool pump(std::chrono::milliseconds wait);

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string out_;
    std::string err_;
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
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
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

} // namespace selector::testing
