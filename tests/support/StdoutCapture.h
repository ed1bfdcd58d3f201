// SPDX-License-Identifier: MIT
// Sends the test process's own standard output into a pipe for as long as it lives, so that a test
// can read exactly what the code under test wrote and flushed. When it ends, everything captured is
// passed on to the real standard output, the test framework's failure reports among it.
#pragma once

#include "UniqueFd.h"

#include <string>

namespace receiver_selector::test {

class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // What has reached the pipe so far; it does not flush on the writer's behalf.
    std::string written();

private:
    UniqueFd savedStdout_;
    UniqueFd readEnd_;
    std::string collected_;
};

} // namespace receiver_selector::test
