// SPDX-License-Identifier: MIT
// A stand-in selector that reports on standard error what it inherited from its host: the signals
// blocked and ignored, and the descriptors open beyond the standard three. It then ends with 3.
// The signals are read as the kernel holds them, all 64: glibc's own calls hide the two it keeps
// for itself (32 and 33), which a child can inherit ignored all the same.
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The signals whose bits are set in a mask of /proc/self/status ("SigIgn:\t0000000180000000").
std::string signalsIn(const std::string& mask)
{
    const unsigned long long bits = std::stoull(mask, nullptr, 16);
    std::string signals;
    for (int signal = 1; signal <= 64; ++signal)
        if ((bits >> (signal - 1) & 1) != 0)
            signals += " " + std::to_string(signal);
    return signals;
}

} // namespace

int main()
{
    std::string blocked = " unknown";
    std::string ignored = " unknown";
    {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("SigBlk:"))
                blocked = signalsIn(line.substr(7));
            else if (line.starts_with("SigIgn:"))
                ignored = signalsIn(line.substr(7));
        }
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
