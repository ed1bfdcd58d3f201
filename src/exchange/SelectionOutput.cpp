// SPDX-License-Identifier: MIT
#include "SelectionOutput.h"

#include "ProcessContract.h"
#include "records/JsonDocument.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <string_view>

namespace receiver_selector {

using namespace detail;
namespace {

// What a regular file held before the line, so that a line that cannot go out whole can be taken
// back: a host then finds the file as it left it, not with half a document at its end.
class FileBeforeLine {
public:
    // Nothing for a pipe, a socket or a terminal: what a reader has taken cannot be taken back.
    static std::optional<FileBeforeLine> of(int fd, std::size_t lineLength)
    {
        struct stat status{};
        if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
            return std::nullopt;
        FileBeforeLine before;
        before.size_ = status.st_size;
        before.offset_ = lseek(fd, 0, SEEK_CUR);
        const int flags = fcntl(fd, F_GETFL);
        // O_APPEND writes at the end whatever the offset; otherwise the line may start inside the
        // file and overwrite bytes, kept to be put back (a write-only descriptor cannot read them).
        const off_t start = (flags & O_APPEND) != 0 ? before.size_ : before.offset_;
        if (start < before.size_) {
            before.overwritten_.resize(std::min(lineLength, static_cast<std::size_t>(before.size_ - start)));
            const ssize_t got = pread(fd, before.overwritten_.data(), before.overwritten_.size(), start);
            before.overwritten_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        }
        return before;
    }

    // Takes back the `written` bytes of the line that went out before the write failed.
    void restore(int fd, std::size_t written) const
    {
        // The offset stands just past what was written, wherever appending put it.
        const off_t end = lseek(fd, 0, SEEK_CUR);
        const off_t start = end - static_cast<off_t>(written);
        // Each step is the best that can be done: one that fails leaves the file as the failed
        // write left it.
        if (start < size_ && !overwritten_.empty()) {
            [[maybe_unused]] const ssize_t putBack =
                pwrite(fd, overwritten_.data(), std::min(overwritten_.size(), written), start);
        }
        // What the line added beyond the old end is cut, unless someone else has written after it
        // meanwhile (another process appending to the same file).
        struct stat status{};
        if (end > size_ && fstat(fd, &status) == 0 && status.st_size == end) {
            [[maybe_unused]] const int cut = ftruncate(fd, std::max(start, size_));
        }
        lseek(fd, offset_, SEEK_SET);
    }

private:
    FileBeforeLine() = default;

    off_t size_ = 0;
    off_t offset_ = 0;
    std::string overwritten_;
};

// Writes all of `bytes`; gives how many went out before a failure, or all of them. A descriptor
// that a host made non-blocking says EAGAIN when it is full, which means wait, not failed.
std::size_t writeWhole(int fd, std::string_view bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = write(fd, bytes.data() + written, bytes.size() - written);
        if (count > 0) {
            written += static_cast<std::size_t>(count);
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A reader that goes away meanwhile wakes this up too; the next write then fails.
            pollfd room{fd, POLLOUT, 0};
            if (poll(&room, 1, -1) < 0 && errno != EINTR)
                break;
        } else if (count == 0 || errno != EINTR) {
            break;
        }
    }
    return written;
}

} // namespace

void writeSelection(const ReceiverSelection& selection)
{
    WriteResult<std::string> document = encodeJson(selection);
    if (!document)
        exitWithFailure(Failure::encodeOutput);

    // A host that has closed its end of the pipe, or a file past the size limit the host set, must
    // get a failure status, not a silent death by SIGPIPE or SIGXFSZ: with the signals ignored the
    // write reports EPIPE or EFBIG instead.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    document->push_back('\n');
    // In as few write(2) calls as the descriptor takes, never through a stream buffer that splits a
    // long line, so a host that kills the process after a write holds no half line: a blocking pipe
    // takes it whole, a non-blocking one in parts with poll between. Nothing else goes to stdout.
    const std::optional<FileBeforeLine> before = FileBeforeLine::of(STDOUT_FILENO, document->size());
    const std::size_t written = writeWhole(STDOUT_FILENO, *document);
    if (written < document->size()) {
        if (before && written > 0)
            before->restore(STDOUT_FILENO, written);
        exitWithFailure(Failure::writeOutput);
    }
}

} // namespace receiver_selector
