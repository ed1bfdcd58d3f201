// SPDX-License-Identifier: MIT
#include "Wire.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace receiver_selector::resident {
namespace {

using Clock = std::chrono::steady_clock;

// What is left until the deadline, for poll().
int millisecondsUntil(Clock::time_point deadline)
{
    // The cast drops fractions of a millisecond and a deadline already past comes out negative;
    // the clamp turns that into 0, so poll() only looks and does not sleep. Without it, a negative
    // timeout would make poll() wait without end.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// True means only that poll() reported something, a hang-up or error included; the caller's next
// sendmsg() or recvmsg() finds out which. After a signal the remaining time is worked out afresh,
// so interruptions do not lengthen the wait.
bool waitFor(int socket, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd wanted{socket, events, 0};
        const int ready = poll(&wanted, 1, millisecondsUntil(deadline));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

void appendLength(std::string& bytes, std::uint32_t length)
{
    // Lowest byte first whatever the host's byte order: 300 (0x12c) goes out as 2c 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((length >> shift) & 0xff));
}

std::uint32_t lengthAt(std::string_view bytes)
{
    std::uint32_t length = 0;
    // The caller must have four bytes at hand. Going through unsigned char matters where char is
    // signed: a byte of 0xff would otherwise widen to 0xffffffff and overwrite the higher bits.
    for (int index = 3; index >= 0; --index)
        length = (length << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(index)]);
    return length;
}

} // namespace

void Descriptor::reset()
{
    if (fd_ >= 0)
        close(fd_);
    // Marks the descriptor as gone, so that a later reset or the destructor does not close a
    // number the system has since given to another file.
    fd_ = -1;
}

std::optional<std::string> socketPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An empty value fails here too, its first character being the terminator.
    if (runtime == nullptr || runtime[0] != '/')
        return std::nullopt;
    return std::string(runtime) + "/receiver-selector.socket";
}

void Fields::add(std::string_view field)
{
    appendLength(bytes_, static_cast<std::uint32_t>(field.size()));
    bytes_.append(field);
}

void Fields::add(std::uint64_t number)
{
    // Numbers travel as decimal text: 42 becomes the length 2 followed by the bytes "42".
    add(std::to_string(number));
}

std::string Fields::framed() const
{
    std::string message;
    // The outer length counts the fields with their own prefixes but not itself: a single field
    // "ab" makes 6 bytes here and a message of 10.
    appendLength(message, static_cast<std::uint32_t>(bytes_.size()));
    return message + bytes_;
}

bool Fields::next(std::string& field)
{
    // read_ never passes the end of bytes_, so this unsigned subtraction cannot wrap.
    if (bytes_.size() - read_ < 4)
        return false;
    const std::uint32_t length = lengthAt(std::string_view(bytes_).substr(read_));
    // Compares with what remains instead of adding to read_, so a huge length cannot overflow. On
    // failure neither read_ nor the caller's field has changed.
    if (bytes_.size() - read_ - 4 < length)
        return false;
    field.assign(bytes_, read_ + 4, length);
    read_ += 4 + length;
    return true;
}

bool Fields::next(std::uint64_t& number)
{
    std::string digits;
    // The largest 64-bit value, 18446744073709551615, has 20 digits. The field counts as read even
    // when it turns out not to be a number.
    if (!next(digits) || digits.empty() || digits.size() > 20)
        return false;
    char* end = nullptr;
    // strtoull() sets errno on overflow but does not clear it on success, so an older error would
    // look like one. Comparing the end pointer refuses text with a tail, such as "12x".
    errno = 0;
    number = std::strtoull(digits.c_str(), &end, 10);
    return errno == 0 && end == digits.c_str() + digits.size();
}

bool sendAll(int socket, std::string_view bytes, const std::vector<int>& descriptors, std::chrono::milliseconds timeout)
{
    // One deadline covers the whole transfer, however many pieces it takes.
    const Clock::time_point deadline = Clock::now() + timeout;
    bool descriptorsSent = descriptors.empty();
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        iovec part{const_cast<char*>(bytes.data() + sent), bytes.size() - sent};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        std::vector<char> control;
        // The control data is built again on each pass until some bytes have gone, then left out:
        // if 3 of 10 bytes go first, the other 7 travel without it and the peer gets each
        // descriptor once.
        if (!descriptorsSent) {
            control.resize(CMSG_SPACE(sizeof(int) * descriptors.size()));
            message.msg_control = control.data();
            message.msg_controllen = control.size();
            cmsghdr* header = CMSG_FIRSTHDR(&message);
            header->cmsg_level = SOL_SOCKET;
            header->cmsg_type = SCM_RIGHTS;
            header->cmsg_len = CMSG_LEN(sizeof(int) * descriptors.size());
            std::memcpy(CMSG_DATA(header), descriptors.data(), sizeof(int) * descriptors.size());
        }
        // MSG_NOSIGNAL turns a vanished peer into an error instead of a deadly SIGPIPE;
        // MSG_DONTWAIT leaves the waiting to waitFor(), which keeps the deadline.
        const ssize_t count = sendmsg(socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count > 0) {
            sent += static_cast<std::size_t>(count);
            descriptorsSent = true;
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(socket, POLLOUT, deadline))
                return false;
        } else if (count == 0 || errno != EINTR) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> receiveExactly(int socket, std::size_t size, std::vector<Descriptor>* descriptors,
                                          Clock::time_point deadline)
{
    std::string bytes(size, '\0');
    std::size_t received = 0;
    while (received < size) {
        // Asks for no more than is missing, so bytes of a following message stay in the socket for
        // the next reader.
        iovec part{bytes.data() + received, size - received};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        // Room for eight descriptors in one control message, aligned because the CMSG macros read
        // it as cmsghdr.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 8)];
        if (descriptors != nullptr) {
            message.msg_control = control;
            message.msg_controllen = sizeof(control);
        }
        const ssize_t count = recvmsg(socket, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        if (count > 0) {
            received += static_cast<std::size_t>(count);
            for (cmsghdr* header = descriptors != nullptr ? CMSG_FIRSTHDR(&message) : nullptr; header != nullptr;
                 header = CMSG_NXTHDR(&message, header)) {
                if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
                    continue;
                // The header's length includes the header itself; with 4-byte integers, 8 bytes
                // beyond it mean two descriptors.
                const std::size_t passed = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                for (std::size_t index = 0; index < passed; ++index) {
                    int fd = -1;
                    std::memcpy(&fd, CMSG_DATA(header) + index * sizeof(int), sizeof(int));
                    // Owned from here on, so the descriptors are closed with the caller's vector
                    // even if the rest of the bytes never come.
                    descriptors->emplace_back(fd);
                }
            }
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(socket, POLLIN, deadline))
                return std::nullopt;
        } else if (count == 0 || errno != EINTR) {
            return std::nullopt;
        }
    }
    return bytes;
}

std::optional<std::string> receiveMessage(int socket, std::vector<Descriptor>* descriptors, Clock::time_point deadline)
{
    // Descriptors arrive with a message's first byte, which belongs to the length, so this read
    // must collect them too.
    const std::optional<std::string> length = receiveExactly(socket, 4, descriptors, deadline);
    // Checked before the second read allocates a buffer of that size.
    if (!length || lengthAt(*length) > largestMessage)
        return std::nullopt;
    return receiveExactly(socket, lengthAt(*length), descriptors, deadline);
}

std::optional<char> receiveWord(int socket, Clock::time_point deadline)
{
    const std::optional<std::string> byte = receiveExactly(socket, 1, nullptr, deadline);
    if (!byte)
        return std::nullopt;
    return (*byte)[0];
}

std::optional<Peer> peerOf(int socket)
{
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return Peer{credentials.uid, credentials.pid};
}

std::vector<std::string> lastingEnvironment(char** environment)
{
    std::vector<std::string> lasting;
    for (char** entry = environment; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        // An entry without '=' counts as a name in full, since find() then gives npos.
        const std::string_view name = variable.substr(0, variable.find('='));
        if (name != startupIdVariable && name != activationTokenVariable)
            lasting.emplace_back(variable);
    }
    return lasting;
}

} // namespace receiver_selector::resident
