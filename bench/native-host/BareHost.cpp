// SPDX-License-Identifier: MIT
// The least a native messaging host that opens the panel can do, for the benchmark to set the real
// host beside: it takes the first message as the module sends it, {"open":DOCUMENT} and nothing
// else, starts the build tree's selector on DOCUMENT, and ends it when its input ends. It reads no
// JSON and checks nothing.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

extern char** environ;

namespace {

bool readAll(char* into, std::size_t size)
{
    while (size > 0) {
        const ssize_t got = read(STDIN_FILENO, into, size);
        if (got <= 0)
            return false;
        into += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

int main()
{
    std::string selector = RECEIVER_SELECTOR;
    std::uint32_t length = 0;
    if (!readAll(reinterpret_cast<char*>(&length), sizeof length))
        return 1;
    std::string message(length, '\0');
    if (!readAll(message.data(), length))
        return 1;
    constexpr std::string_view open = R"({"open":)";
    std::string document = message.substr(open.size(), message.size() - open.size() - 1);
    char* arguments[] = {selector.data(), document.data(), nullptr};
    // Nothing of the selector's may reach the browser's pipes.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, selector.c_str(), &actions, nullptr, arguments, environ) != 0)
        return 1;
    char rest[4096];
    while (read(STDIN_FILENO, rest, sizeof rest) > 0) {
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return 0;
}
