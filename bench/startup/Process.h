// SPDX-License-Identifier: MIT
// The benchmark's children: started with posix_spawn, watched through a pidfd so that every wait
// sits in poll() with a deadline, and ended by their own PID only.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace selector::bench {

using Clock = std::chrono::steady_clock;

// Owns one file descriptor.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    void reset();

private:
    int fd_ = -1;
};

// A pipe whose ends are closed on exec; a child gets its end through SpawnOptions.
struct Pipe {
    Pipe();
    UniqueFd readEnd;
    UniqueFd writeEnd;
};

// A pipe that already holds `content` and whose writing end is closed: given to a child as its
// standard input, it reads the content and then the end of the file, and nothing can block.
UniqueFd pipeHolding(const std::string& content);

// Opens `path` for writing, emptied; for a child's standard error.
UniqueFd openForWriting(const std::string& path);

struct SpawnOptions {
    std::vector<std::string> arguments; // the program's path first
    std::vector<std::string> environment;
    // Descriptors of the benchmark's that become the child's standard streams; -1 is /dev/null.
    int standardInput = -1;
    int standardOutput = -1;
    int standardError = -1;
};

// How a child ended.
struct Exit {
    bool exited = false; // false: a signal ended it
    int status = 0;      // the exit status, or the signal's number
};
std::string describe(const Exit& exit);

class Child {
public:
    // Starts the program; the spawn time is taken just before posix_spawn.
    explicit Child(const SpawnOptions& options);
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    // A child still running is ended.
    ~Child();

    pid_t pid() const { return pid_; }
    Clock::time_point spawnedAt() const { return spawnedAt_; }
    // Readable once the child has ended.
    int endDescriptor() const { return pidfd_.get(); }

    // Waits until the child has ended and reaps it; nullopt when the deadline passes first.
    std::optional<Exit> waitForExit(Clock::time_point deadline);
    // When waitForExit reaped the child.
    Clock::time_point reapedAt() const { return reapedAt_; }

    // The peak resident set size so far (VmHWM), in MiB; nullopt once the child has ended.
    std::optional<double> peakMemoryMiB() const;

    // SIGTERM, and SIGKILL when that has not ended it within 2 s; then reaps it.
    Exit end();

private:
    pid_t pid_ = -1;
    UniqueFd pidfd_;
    Clock::time_point spawnedAt_;
    Clock::time_point reapedAt_;
    std::optional<Exit> exit_;
};

// Reads what arrives on `fd` until its end of file, or until the deadline.
std::string readToEnd(int fd, Clock::time_point deadline);
// Reads from `fd` until a line feed has arrived; everything read, or nullopt when the end of file or
// the deadline comes first.
std::optional<std::string> readLine(int fd, Clock::time_point deadline);

} // namespace selector::bench
