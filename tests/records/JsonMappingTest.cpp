// SPDX-License-Identifier: MIT
// The integer kind shared by every record (read here through a receiver's port): what counts as a
// whole 64-bit number, and which problem names the rest.
#include "Samples.h"

#include "receiver-selector/records/Receiver.h"
#include "records/JsonDocument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace receiver_selector {

using namespace detail;
namespace {

constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();

struct IntegerCase {
    std::string_view number; // as written in the document
    std::optional<std::int64_t> value;
    ReadProblem problem = ReadProblem::notJson; // when there is no value

    friend void PrintTo(const IntegerCase& c, std::ostream* out) { *out << c.number; }
};

class IntegerReading : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerReading, GivesTheValueOrNamesTheProblem)
{
    const IntegerCase& c = GetParam();
    const std::string document = R"({"friendlyName":"n","host":"h","id":"i","port":)" + std::string(c.number) + "}";
    const ReadResult<Receiver> receiver = decodeJson<Receiver>(document);
    if (c.value) {
        ASSERT_TRUE(receiver.has_value()) << describe(receiver.error().problem);
        EXPECT_EQ(receiver->port, *c.value);
    } else {
        ASSERT_FALSE(receiver.has_value()) << "read as " << receiver->port;
        test::expectReadFailure(receiver, "port", c.problem);
    }
}

INSTANTIATE_TEST_SUITE_P(WrittenAsIntegers, IntegerReading,
                         ::testing::Values(IntegerCase{"0", 0}, IntegerCase{"-0", 0}, IntegerCase{"4711", 4711},
                                           IntegerCase{"-1", -1}, IntegerCase{"65536", 65536},
                                           IntegerCase{"9223372036854775807", int64Max},
                                           IntegerCase{"-9223372036854775808", int64Min}));

INSTANTIATE_TEST_SUITE_P(
    BeyondTheSignedRange, IntegerReading,
    ::testing::Values(IntegerCase{"9223372036854775808", std::nullopt, ReadProblem::outOfRange},
                      IntegerCase{"18446744073709551615", std::nullopt, ReadProblem::outOfRange},
                      IntegerCase{"18446744073709551616", std::nullopt, ReadProblem::outOfRange},
                      IntegerCase{"-18446744073709551616", std::nullopt, ReadProblem::outOfRange},
                      IntegerCase{"100000000000000000000000000000", std::nullopt, ReadProblem::outOfRange},
                      IntegerCase{"1e400", std::nullopt, ReadProblem::outOfRange},
                      IntegerCase{"-1e400", std::nullopt, ReadProblem::outOfRange},
                      IntegerCase{"9.3e18", std::nullopt, ReadProblem::outOfRange},
                      IntegerCase{"-9.3e18", std::nullopt, ReadProblem::outOfRange},
                      IntegerCase{"9223372036854775808.0", std::nullopt, ReadProblem::outOfRange}));

// An integer must be written as one: the parser rounds a number with a fraction or an exponent
// before anyone sees it, so its value as written is no longer known.
INSTANTIATE_TEST_SUITE_P(WrittenWithFractionOrExponent, IntegerReading,
                         ::testing::Values(IntegerCase{"1.0", std::nullopt, ReadProblem::notInteger},
                                           IntegerCase{"1e2", std::nullopt, ReadProblem::notInteger},
                                           IntegerCase{"1E2", std::nullopt, ReadProblem::notInteger},
                                           IntegerCase{"-0.0", std::nullopt, ReadProblem::notInteger},
                                           IntegerCase{"8.009e3", std::nullopt, ReadProblem::notInteger},
                                           IntegerCase{"2.5", std::nullopt, ReadProblem::notInteger},
                                           IntegerCase{"-0.5", std::nullopt, ReadProblem::notInteger},
                                           IntegerCase{"1e-1", std::nullopt, ReadProblem::notInteger},
                                           IntegerCase{"9007199254740993.0", std::nullopt, ReadProblem::notInteger},
                                           IntegerCase{"1.0000000000000000001", std::nullopt, ReadProblem::notInteger},
                                           IntegerCase{"1e-400", std::nullopt, ReadProblem::notInteger}));

// Integers one past either end of the range, however the parser rounds them.
INSTANTIATE_TEST_SUITE_P(OnePastTheEnds, IntegerReading,
                         ::testing::Values(IntegerCase{"-9223372036854775809", std::nullopt, ReadProblem::outOfRange},
                                           IntegerCase{"-9223372036854776000", std::nullopt, ReadProblem::outOfRange},
                                           IntegerCase{"9223372036854775808", std::nullopt, ReadProblem::outOfRange}));

} // namespace
} // namespace receiver_selector
