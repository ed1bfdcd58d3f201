// SPDX-License-Identifier: MIT
#include "UpdateInput.h"

#include "records/JsonDocument.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <string>

namespace receiver_selector {

using namespace detail;

std::expected<Update, UpdateRefusal> readUpdateLine(std::string_view line)
{
    if (line.size() > longestUpdateLine)
        return std::unexpected(UpdateRefusal{.tooLong = true, .error = {}});
    ReadResult<Update> update = decodeRepairedJson<Update>(line);
    if (!update)
        return std::unexpected(UpdateRefusal{.tooLong = false, .error = std::move(update.error())});
    return std::move(*update);
}

std::expected<Update, Failure> readUpdate(std::string_view line)
{
    std::expected<Update, UpdateRefusal> update = readUpdateLine(line);
    if (!update)
        return std::unexpected(Failure::parseUpdate);
    return std::move(*update);
}

void UpdateLines::receive(std::string_view bytes)
{
    pending_.append(bytes);
}

void UpdateLines::end()
{
    ended_ = true;
}

std::optional<std::expected<Update, Failure>> UpdateLines::next()
{
    if (failed_)
        return std::nullopt;
    const std::size_t lineFeed = pending_.find('\n', scanned_);
    if (lineFeed == std::string::npos) {
        scanned_ = pending_.size();
        // A line that has grown past the bound is refused at once, not read on to its end; and a
        // line the input ended in the middle of was never finished.
        if (pending_.size() > longestUpdateLine || (ended_ && !pending_.empty())) {
            failed_ = true;
            return std::unexpected(Failure::parseUpdate);
        }
        return std::nullopt;
    }
    std::expected<Update, Failure> update = readUpdate(std::string_view(pending_).substr(0, lineFeed));
    failed_ = !update.has_value();
    pending_.erase(0, lineFeed + 1);
    scanned_ = 0;
    return update;
}

UpdateInput::UpdateInput(int fd) : fd_(fd)
{
    struct stat status{};
    if (fstat(fd, &status) != 0)
        return;
    if (S_ISSOCK(status.st_mode)) {
        socket_ = true;
    } else if (S_ISFIFO(status.st_mode)) {
        // O_NONBLOCK on the given descriptor would change it for all who share it (host, shell), so
        // the pipe is opened anew through /proc; failing that, it is read only when it is readable,
        // the same for a pipe unless another process reads it too.
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        const int own = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (own >= 0) {
            fd_ = own;
            own_ = true;
        }
    }
    // A terminal, a file or a device is read when it is readable: a read then never waits.
    terminal_ = isatty(fd_) == 1;
}

UpdateInput::~UpdateInput()
{
    if (own_)
        close(fd_);
}

namespace {

// A read of the terminal by a process outside its foreground process group (a background job of a
// shell) stops the whole process with SIGTTIN, unless the reading thread blocks that signal: the
// read then fails with EIO instead, which is the end of what this process may read there.
ssize_t readTerminal(int fd, char* buffer, std::size_t size)
{
    sigset_t stopping;
    sigset_t before;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGTTIN);
    pthread_sigmask(SIG_BLOCK, &stopping, &before);
    const ssize_t got = read(fd, buffer, size);
    const int error = errno;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return got;
}

} // namespace

bool UpdateInput::readAvailable(UpdateLines& lines)
{
    std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t got = socket_     ? recv(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT)
                            : terminal_ ? readTerminal(fd_, buffer.data(), buffer.size())
                                        : read(fd_, buffer.data(), buffer.size());
        if (got > 0) {
            lines.receive(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
            return true;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        // The host has stopped sending, or its end can no longer be read (EIO from a terminal it
        // let go of, or one this process is a background job of): either way nothing more will come.
        lines.end();
        return false;
    }
}

} // namespace receiver_selector
