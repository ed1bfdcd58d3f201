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

// First thing in main: a closed standard stream gets /dev/null read-only, where writes fail, lest
// the display connection take its number and receive a selection. SIGPIPE and SIGXFSZ are ignored,
// so a host that stopped reading, or a file past RLIMIT_FSIZE, gives status 1, not a death.
void guardProcessBoundary();

} // namespace receiver_selector
