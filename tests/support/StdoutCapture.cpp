// SPDX-License-Identifier: MIT
#include "StdoutCapture.h"

#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace selector::testing {

StdoutCapture::StdoutCapture()
{
    std::fflush(stdout);
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("pipe failed");
    savedStdout_ = dup(STDOUT_FILENO);
    dup2(ends[1], STDOUT_FILENO);
    close(ends[1]);
    readEnd_ = ends[0];
}

StdoutCapture::~StdoutCapture()
{
    std::fflush(stdout);
    // The test framework reports a failure on standard output too: what was captured is passed on,
    // so that no report is lost with the pipe.
    written();
    dup2(savedStdout_, STDOUT_FILENO);
    close(savedStdout_);
    close(readEnd_);
    std::fwrite(collected_.data(), 1, collected_.size(), stdout);
    std::fflush(stdout);
}

std::string StdoutCapture::written()
{
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(readEnd_, buffer, sizeof buffer)) > 0)
        collected_.append(buffer, static_cast<std::size_t>(count));
    return collected_;
}

} // namespace selector::testing
