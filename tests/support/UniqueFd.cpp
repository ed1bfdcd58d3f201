// SPDX-License-Identifier: MIT
#include "UniqueFd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/types.h>
#include <unistd.h>

namespace receiver_selector::test {
namespace {

// The default argument is evaluated at each call, so errno is read there and not in this body.
[[noreturn]] void fail(const std::string& what, int error = errno)
{
    throw std::runtime_error(what + ": " + std::strerror(error));
}

} // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other) {
        // Closes the descriptor held until now. Without the check above, a self-move would close
        // the very one it should keep.
        reset();
        // The source is left at -1, so its destructor closes nothing and one owner remains.
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void UniqueFd::reset()
{
    if (fd_ != -1)
        close(fd_);
    // Makes a second reset harmless: the destructor calls it again, when the number may already
    // belong to another file.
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
    // With a capacity of 65536, 10 bytes leave the pipe as it is and 100000 ask for a larger one.
    if (capacity < 0 || (static_cast<std::size_t>(capacity) < content.size() &&
                         fcntl(pipe.writeEnd.get(), F_SETPIPE_SZ, static_cast<int>(content.size())) < 0))
        fail("cannot make a pipe of " + std::to_string(content.size()) + " bytes");
    if (fcntl(pipe.writeEnd.get(), F_SETFL, O_NONBLOCK) != 0)
        fail("fcntl");
    if (write(pipe.writeEnd.get(), content.data(), content.size()) != static_cast<ssize_t>(content.size()))
        fail("cannot fill a pipe with " + std::to_string(content.size()) + " bytes");
    // A member is not moved implicitly, and UniqueFd cannot be copied. The writing end closes as
    // `pipe` goes, which gives the reader its end of file.
    return std::move(pipe.readEnd);
}

UniqueFd openForWriting(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        fail("cannot open " + path);
    return UniqueFd(fd);
}

UniqueFd unnamedFile()
{
    const std::string directory = std::filesystem::temp_directory_path().string();
    const int fd = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        fail("cannot make a file in " + directory);
    return UniqueFd(fd);
}

std::string contentsOf(const UniqueFd& file)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        // The offset is what has been read so far: 5000 bytes come as 4096, then 904, then 0. An
        // interrupted read is tried again at the same place.
        const ssize_t count = pread(file.get(), buffer, sizeof buffer, static_cast<off_t>(text.size()));
        if (count > 0)
            text.append(buffer, static_cast<std::size_t>(count));
        else if (count == 0)
            return text;
        else if (errno != EINTR)
            fail("pread");
    }
}

} // namespace receiver_selector::test
