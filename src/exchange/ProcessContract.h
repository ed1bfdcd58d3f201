// What the host reads of this process besides the selection: the failure messages on standard
// error and the exit status. A host parses these bytes, so they live here and nowhere else.
#pragma once

#include <string_view>

namespace selector {

enum class Failure {
    notEnoughArgs,
    parseInput,
    encodeOutput,
    writeOutput,
};

// The input messages end with a line feed, the output messages do not.
constexpr std::string_view message(Failure failure)
{
    switch (failure) {
    case Failure::notEnoughArgs: return "Error: Not enough args\n";
    case Failure::parseInput: return "Error: Failed to parse input data\n";
    case Failure::encodeOutput: return "Error: Failed to encode output data";
    case Failure::writeOutput: return "Error: Failed to write output data";
    }
    return {};
}

// Every failure ends the process with this status; a panel closed by the user ends it with 0.
inline constexpr int failureExitStatus = 1;

// Writes the failure's message to standard error and ends the process through a normal exit, so
// that the standard streams are flushed, without running the application's own shutdown.
[[noreturn]] void exitWithFailure(Failure failure);

} // namespace selector
