// SPDX-License-Identifier: MIT
#include "ProcessContract.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace receiver_selector {

void exitWithFailure(Failure failure)
{
    const std::string_view text = message(failure);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::exit(failureExitStatus);
}

void guardProcessBoundary()
{
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is this one: the lower ones are open by now.
        if (open("/dev/null", O_RDONLY) != descriptor)
            std::_Exit(failureExitStatus); // nothing is safe to write to; there is no one to tell
    }
}

} // namespace receiver_selector
