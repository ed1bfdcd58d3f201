// SPDX-License-Identifier: MIT
// The integer kind shared by every record (read here through a receiver's port): what counts as a
// whole 64-bit number, and which problem names the rest; and what a refusal of a value of another
// kind says stood there.
#include "Samples.h"

#include "receiver-selector/records/Receiver.h"
#include "receiver-selector/records/Update.h"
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
                                           IntegerCase{"7.300e3", std::nullopt, ReadProblem::notInteger},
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

// A value of another kind than its member takes is refused naming what stood there instead, so
// that a person can be told; null is a problem of its own, and so are numbers not written as
// whole ones.
TEST(WrongKindReading, NamesWhatStoodThere)
{
    const std::string receiver = R"({"receivers":[{"friendlyName":"n","host":"h","id":"i","port":)";
    const struct {
        std::string line;
        std::string_view path;
        ReadProblem problem;
        JsonKind found;
    } cases[] = {
        {R"({"castFailed":1})", "castFailed", ReadProblem::expectedString, JsonKind::number},
        {R"({"castFailed":-2.5e3})", "castFailed", ReadProblem::expectedString, JsonKind::number},
        {R"({"castFailed":true})", "castFailed", ReadProblem::expectedString, JsonKind::trueValue},
        {R"({"castFailed":[]})", "castFailed", ReadProblem::expectedString, JsonKind::array},
        {R"({"castFailed":{"a":1}})", "castFailed", ReadProblem::expectedString, JsonKind::object},
        {R"({"castFailed":null})", "castFailed", ReadProblem::null, JsonKind::none},
        {R"({"close":"true"})", "close", ReadProblem::expectedBoolean, JsonKind::string},
        {R"({"close":0})", "close", ReadProblem::expectedBoolean, JsonKind::number},
        {R"({"receivers":{}})", "receivers", ReadProblem::expectedArray, JsonKind::object},
        {R"({"receivers":"[]"})", "receivers", ReadProblem::expectedArray, JsonKind::string},
        {R"({"receivers":[false]})", "receivers[0]", ReadProblem::expectedObject, JsonKind::falseValue},
        {R"({"receivers":[[]]})", "receivers[0]", ReadProblem::expectedObject, JsonKind::array},
        {receiver + R"("1"}]})", "receivers[0].port", ReadProblem::expectedNumber, JsonKind::string},
        {receiver + "[1]}]}", "receivers[0].port", ReadProblem::expectedNumber, JsonKind::array},
        {receiver + "false}]}", "receivers[0].port", ReadProblem::expectedNumber, JsonKind::falseValue},
        {receiver + "1.5}]}", "receivers[0].port", ReadProblem::notInteger, JsonKind::none},
        {receiver + "1e99}]}", "receivers[0].port", ReadProblem::outOfRange, JsonKind::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const ReadResult<Update> update = decodeJson<Update>(c.line);
        ASSERT_FALSE(update.has_value());
        EXPECT_EQ(update.error(), (ReadError{std::string(c.path), c.problem, c.found}));
    }
}

} // namespace
} // namespace receiver_selector
