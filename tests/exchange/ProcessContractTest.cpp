// SPDX-License-Identifier: MIT
// The bytes a host reads on standard error, and the status that comes with them.
#include "receiver-selector/exchange/ProcessContract.h"

#include <gtest/gtest.h>

#include <string_view>

namespace selector {
namespace {

TEST(ProcessContract, MessagesAreExactBytes)
{
    const struct {
        Failure failure;
        std::string_view text;
        std::size_t length;
    } cases[] = {
        {Failure::notEnoughArgs, "Error: Not enough args\n", 23},
        {Failure::parseInput, "Error: Failed to parse input data\n", 34},
        // The output messages end without a line feed.
        {Failure::encodeOutput, "Error: Failed to encode output data", 35},
        {Failure::writeOutput, "Error: Failed to write output data", 34},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(message(c.failure), c.text);
        EXPECT_EQ(message(c.failure).size(), c.length);
    }
    EXPECT_EQ(failureExitStatus, 1);
}

} // namespace
} // namespace selector
