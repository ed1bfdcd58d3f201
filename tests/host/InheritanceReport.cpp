// SPDX-License-Identifier: MIT
// A stand-in selector that reports on standard error what it inherited from its host: the signals
// blocked and ignored, and the descriptors open beyond the standard three. It then ends with 3.
#include <dirent.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

int main()
{
    sigset_t mask;
    sigprocmask(SIG_BLOCK, nullptr, &mask);
    std::string blocked;
    std::string ignored;
    for (int signal = 1; signal < 32; ++signal) {
        if (sigismember(&mask, signal) == 1)
            blocked += " " + std::to_string(signal);
        struct sigaction action{};
        if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
            ignored += " " + std::to_string(signal);
    }
    std::string descriptors;
    if (DIR* dir = opendir("/proc/self/fd")) {
        const int own = dirfd(dir);
        while (const dirent* entry = readdir(dir)) {
            const int fd = std::atoi(entry->d_name);
            if (entry->d_name[0] != '.' && fd > 2 && fd != own)
                descriptors += " " + std::to_string(fd);
        }
        closedir(dir);
    }
    std::fprintf(stderr, "blocked:%s\nignored:%s\ndescriptors:%s\n", blocked.c_str(), ignored.c_str(),
                 descriptors.c_str());
    return 3;
}
