// SPDX-License-Identifier: MIT
// Keeps Qt's own diagnostics, and what the libraries below it print, off standard error, which
// carries only the host contract's messages.
#pragma once

#include <cstdio>
#include <mutex>

namespace receiver_selector::desktop {

// Must run before the QApplication exists: the platform plugin talks while it is being loaded.
// When Qt gives up (it cannot reach a display, say), what it said about why is shown and the
// process ends at once with `fatalExitStatus`, instead of Qt's abort and its core dump.
void installQuietMessageHandler(int fatalExitStatus);

// While one lives, what any thread writes to stdio's `stderr` goes nowhere (fontconfig's own
// fprintf warnings); Qt's fatal message waits until it has gone. A stream of glibc's that writes
// nowhere stands in for `stderr`, taking no descriptor, which a low `ulimit -n` may not leave.
class QuietStandardError {
public:
    QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;
    ~QuietStandardError();

private:
    std::unique_lock<std::mutex> held_;
    std::FILE* host_;
    std::FILE* nowhere_;
};

} // namespace receiver_selector::desktop
