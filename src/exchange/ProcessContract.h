// SPDX-License-Identifier: MIT
// What the host reads of this process besides the selection: the failure messages on standard
// error and the exit status. A host parses these bytes, so they live here and nowhere else.
#pragma once

#include <string_view>

namespace receiver_selector {

enum class Failure {
    notEnoughArgs,
    parseInput,
    encodeOutput,
    writeOutput,
    parseUpdate,
};

// The messages about what the selector reads end with a line feed, those about what it writes do
// not.
constexpr std::string_view message(Failure failure)
{
    switch (failure) {
    case Failure::notEnoughArgs: return "Error: Not enough args\n";
    case Failure::parseInput: return "Error: Failed to parse input data\n";
    case Failure::encodeOutput: return "Error: Failed to encode output data";
    case Failure::writeOutput: return "Error: Failed to write output data";
    case Failure::parseUpdate: return "Error: Failed to parse update data\n";
    }
    return {};
}

// Every failure ends the process with this status; a panel closed by the user ends it with 0.
inline constexpr int failureExitStatus = 1;

// Writes the failure's message to standard error and ends the process through a normal exit, so
// that the standard streams are flushed, without running the application's own shutdown.
[[noreturn]] void exitWithFailure(Failure failure);

// Must run first in main, before anything opens a file or a connection. A host may start the
// process with standard input, output or error closed; the next descriptor opened (the display
// connection, say) would then take that number, and a selection or a message would be written
// into it. Each closed one gets /dev/null opened read-only, on which every write fails, so that a
// selection then ends in the write failure like any other. And a host that has stopped reading
// sees status 1, not a death by SIGPIPE, whichever stream it stopped reading; nor is a stream
// that is a file past the size limit the host set (RLIMIT_FSIZE) a death by SIGXFSZ.
void guardProcessBoundary();

} // namespace receiver_selector
