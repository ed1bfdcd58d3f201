// SPDX-License-Identifier: MIT
// Repair of ill-formed UTF-8, one U+FFFD per maximal subpart, driven by the table that
// well-formedness is checked against.
#include "Utf8Cases.h"

#include "records/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace receiver_selector {

using namespace detail;
namespace {

class Utf8Repair : public ::testing::TestWithParam<test::Utf8Case> {};

TEST_P(Utf8Repair, ReplacesEachMaximalSubpartOnce)
{
    const test::Utf8Case& c = GetParam();
    const std::string repaired = repairUtf8(c.bytes);
    EXPECT_EQ(repaired, c.repaired);
    EXPECT_TRUE(isWellFormedUtf8(repaired));
    EXPECT_EQ(repairUtf8(repaired), repaired);
    // ASCII around the bytes neither joins a sequence nor is swallowed by one.
    EXPECT_EQ(repairUtf8("{\"" + std::string(c.bytes) + "\"}"), "{\"" + std::string(c.repaired) + "\"}");
    // Nor do ASCII runs of any length, which are skipped eight bytes at a time.
    for (std::size_t before = 0; before < 18; ++before) {
        const std::string ascii(before, 'a');
        EXPECT_EQ(repairUtf8(ascii + std::string(c.bytes) + ascii), ascii + std::string(c.repaired) + ascii)
            << before << " bytes of ASCII around";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Utf8Repair, ::testing::ValuesIn(test::utf8Cases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace receiver_selector
