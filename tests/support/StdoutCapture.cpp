// SPDX-License-Identifier: MIT
#include "StdoutCapture.h"

#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace receiver_selector::test {

StdoutCapture::StdoutCapture()
{
    std::fflush(stdout);
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("pipe failed");
    readEnd_ = UniqueFd(ends[0]);
    const UniqueFd writeEnd(ends[1]);
    savedStdout_ = UniqueFd(fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0));
    if (!savedStdout_ || dup2(writeEnd.get(), STDOUT_FILENO) < 0)
        throw std::runtime_error("cannot redirect standard output");
}

StdoutCapture::~StdoutCapture()
{
    std::fflush(stdout);
    // The test framework reports a failure on standard output too: what was captured is passed on,
    // so that no report is lost with the pipe.
    written();
    dup2(savedStdout_.get(), STDOUT_FILENO);
    std::fwrite(collected_.data(), 1, collected_.size(), stdout);
    std::fflush(stdout);
}

std::string StdoutCapture::written()
{
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(readEnd_.get(), buffer, sizeof buffer)) > 0)
        collected_.append(buffer, static_cast<std::size_t>(count));
    return collected_;
}

} // namespace receiver_selector::test
