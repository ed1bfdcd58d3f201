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

// While one lives, what any thread writes to standard error through stdio goes nowhere: for a
// library that prints its own warnings there (fontconfig does, with fprintf), around the calls
// that print them. Qt's fatal message waits until it has gone. It takes no descriptor, which a
// host's low `ulimit -n` may not leave: a stream that writes nowhere stands in for stdio's
// `stderr`, which the GNU C library lets a program set, while the descriptor stays the host's.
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
