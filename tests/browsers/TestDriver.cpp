// SPDX-License-Identifier: MIT
// The browsers' tests' own native host: the browser starts it for the test extension, and it
// relays the native messaging between the two, byte for byte both ways, over the Unix socket
// that RECEIVER_SELECTOR_TEST_SOCKET names, where the test listens. It ends when either side does.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

// Writes all of it; false once the other side is gone.
bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

int main()
{
    std::signal(SIGPIPE, SIG_IGN);
    const char* path = std::getenv("RECEIVER_SELECTOR_TEST_SOCKET");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path == nullptr || std::strlen(path) >= sizeof address.sun_path)
        return 2;
    std::strcpy(address.sun_path, path);
    const int test = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (test < 0 || connect(test, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return 1;

    std::array<pollfd, 2> watched{pollfd{STDIN_FILENO, POLLIN, 0}, pollfd{test, POLLIN, 0}};
    const std::array<int, 2> to{test, STDOUT_FILENO};
    for (;;) {
        if (poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        for (std::size_t i = 0; i < watched.size(); ++i) {
            if (watched[i].revents == 0)
                continue;
            std::array<char, 65536> buffer;
            const ssize_t got = read(watched[i].fd, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0 || !writeAll(to[i], buffer.data(), static_cast<std::size_t>(got)))
                return 0;
        }
    }
}
