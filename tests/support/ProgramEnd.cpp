// SPDX-License-Identifier: MIT
#include "ProgramEnd.h"

#include <gtest/gtest.h>

namespace receiver_selector::test {

// Waits for the program, then checks how it ended and what it wrote; waitForExit comes first
// because it also collects the output.
void expectEndedCleanly(Subprocess& program, const std::string& standardOutput, const std::string& whenItRunsOn)
{
    const std::optional<Exit> exit = program.waitForExit();
    // Has to be an ASSERT: the lines below read the optional.
    ASSERT_TRUE(exit.has_value()) << "the program did not end" << (whenItRunsOn.empty() ? "" : "; ") << whenItRunsOn;
    EXPECT_TRUE(exit->exited) << "killed by signal " << exit->status;
    EXPECT_EQ(exit->status, 0);
    EXPECT_EQ(program.standardOutput(), standardOutput);
    EXPECT_EQ(program.standardError(), "");
}

} // namespace receiver_selector::test
