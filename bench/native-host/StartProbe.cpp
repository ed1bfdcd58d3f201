// SPDX-License-Identifier: MIT
// The least a native messaging host can be: it answers at once with the time its main began, as
// milliseconds of the wall clock, so that the benchmark knows what a browser takes to start a
// program for an extension.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

int main()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char json[64];
    const int length = std::snprintf(json, sizeof json, "{\"startedAt\":%.3f}",
                                     static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6);
    const auto size = static_cast<std::uint32_t>(length);
    std::string frame(sizeof size, '\0');
    std::memcpy(frame.data(), &size, sizeof size);
    frame.append(json, static_cast<std::size_t>(length));
    return write(STDOUT_FILENO, frame.data(), frame.size()) == static_cast<ssize_t>(frame.size()) ? 0 : 1;
}
