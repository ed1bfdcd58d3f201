// SPDX-License-Identifier: MIT
// The one owner of a file descriptor in the tests and benchmarks, and the few kinds of descriptor
// they hand to children: pipes, a pipe that holds its content already, files to write to.
#pragma once

#include <string>
#include <utility>

namespace receiver_selector::test {

// Owns one file descriptor and closes it when it goes.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ != -1; }
    void reset();

private:
    int fd_ = -1;
};

// A pipe whose ends are closed on exec; a child gets its end as one of its standard streams.
struct Pipe {
    Pipe();
    UniqueFd readEnd;
    UniqueFd writeEnd;
};

// A pipe that already holds `content` and whose writing end is closed: given to a child as its
// standard input, it reads the content and then the end of the file, and nothing can block.
UniqueFd pipeHolding(const std::string& content);

// Opens `path` for writing, emptied.
UniqueFd openForWriting(const std::string& path);

// A file without a name in the temporary directory, open for reading and writing; it goes with its
// last descriptor. For what a server writes that only a failure needs: unlike a pipe nobody reads,
// it never fills and stops the writer.
UniqueFd unnamedFile();

// Everything the file holds, from its start, wherever its offset stands.
std::string contentsOf(const UniqueFd& file);

} // namespace receiver_selector::test
