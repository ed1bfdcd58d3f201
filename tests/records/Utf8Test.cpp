// SPDX-License-Identifier: MIT
// Well-formedness of UTF-8, decided by the same table that drives the repair.
#include "Utf8Cases.h"

#include "records/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace receiver_selector {

using namespace detail;
namespace {

class Utf8WellFormedness : public ::testing::TestWithParam<test::Utf8Case> {};

TEST_P(Utf8WellFormedness, HoldsExactlyForTextThatARepairLeavesUnchanged)
{
    const test::Utf8Case& c = GetParam();
    EXPECT_EQ(isWellFormedUtf8(c.bytes), c.wellFormed());
    // Embedded in well-formed text the verdict is the same, wherever ASCII runs of any length put
    // the bytes in the eight-byte words that ASCII is skipped by.
    EXPECT_EQ(isWellFormedUtf8("\xC3\xA9" + std::string(c.bytes) + "z"), c.wellFormed());
    for (std::size_t before = 0; before < 18; ++before) {
        for (const std::size_t after : {std::size_t{0}, std::size_t{7}, std::size_t{9}})
            EXPECT_EQ(isWellFormedUtf8(std::string(before, 'a') + std::string(c.bytes) + std::string(after, 'z')),
                      c.wellFormed())
                << before << " bytes before, " << after << " after";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Utf8WellFormedness, ::testing::ValuesIn(test::utf8Cases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(Utf8Unit, IllFormedUnitIsTheMaximalSubpart)
{
    const struct {
        std::string_view bytes;
        std::size_t length;
        bool wellFormed;
    } cases[] = {
        {"a", 1, true},         {"\xC3\xA9x", 2, true},    {"\xF4\x8F\xBF\xBF", 4, true}, {"\xC0\xAF", 1, false},
        {"\xE0\x80", 1, false}, {"\xE0\xA0", 2, false},    {"\xF0\x9F\x98x", 3, false},   {"\xF0\x9F\x98", 3, false},
        {"\xF4\x90", 1, false}, {"\xED\x9F\xBF", 3, true}, {"\xED\xA0\x80", 1, false},    {"\x80\x80", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
        const Utf8Unit unit = frontUtf8Unit(c.bytes);
        EXPECT_EQ(unit.length, c.length);
        EXPECT_EQ(unit.wellFormed, c.wellFormed);
    }
}

} // namespace
} // namespace receiver_selector
