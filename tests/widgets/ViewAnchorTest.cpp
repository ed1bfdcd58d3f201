// SPDX-License-Identifier: MIT
// What a column keeps in place while its items change, without the column: which item, and the
// blank room that holds it under a resting pointer where scrolling cannot.
#include "widgets/ViewAnchor.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace receiver_selector::widgets {
namespace {

// Four items 50 high: they begin at 0, 50, 100 and 150, and the last ends at 200.
const std::vector<int> tops{0, 50, 100, 150, 200};

struct PickCase {
    const char* name;
    std::vector<bool> kept;
    int scroll;
    std::optional<int> pointerY;
    std::optional<std::size_t> picked;
};

void PrintTo(const PickCase& pickCase, std::ostream* out)
{
    *out << pickCase.name;
}

class ViewAnchorPickTest : public ::testing::TestWithParam<PickCase> {};

TEST_P(ViewAnchorPickTest, PicksTheItemAPersonAimsAt)
{
    const PickCase& given = GetParam();
    EXPECT_EQ(ViewAnchor::pick(tops, given.kept, given.scroll, given.pointerY), given.picked);
}

const std::vector<bool> all{true, true, true, true};

INSTANTIATE_TEST_SUITE_P(
    Columns, ViewAnchorPickTest,
    ::testing::Values(PickCase{"at the top with the pointer elsewhere", all, 0, std::nullopt, std::nullopt},
                      PickCase{"the item under the pointer", all, 0, 120, 2},
                      PickCase{"the pointer on an item's first line", all, 0, 100, 2},
                      PickCase{"the first in view, scrolled down", all, 60, std::nullopt, 2},
                      PickCase{"the next that stays", {true, true, false, true}, 0, 120, 3},
                      PickCase{"the one before, when none after stays", {true, false, false, false}, 0, 170, 0},
                      PickCase{"none stays", {false, false, false, false}, 0, 120, std::nullopt},
                      PickCase{"no items", {}, 0, 10, std::nullopt}),
    [](const ::testing::TestParamInfo<PickCase>& column) {
        std::string name = column.param.name;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(ViewAnchorTest, BlankRoomHoldsAnItemUnderThePointerWhereScrollingCannot)
{
    ViewAnchor anchor;
    // The item showed 120 below the top; two items above it went, so it now begins at 20.
    anchor.keep({.index = 0, .offset = 120}, 20, true);
    EXPECT_EQ(anchor.topGap(), 100);
    ASSERT_TRUE(anchor.held().has_value());
    EXPECT_EQ(anchor.held()->offset, 120);
    // The person scrolls: nothing is scrolled back, but the room stays while the pointer rests.
    anchor.forget();
    EXPECT_FALSE(anchor.kept().has_value());
    EXPECT_EQ(anchor.topGap(), 100);
    EXPECT_TRUE(anchor.release());
    EXPECT_EQ(anchor.topGap(), 0);
    EXPECT_FALSE(anchor.held().has_value());
    EXPECT_FALSE(anchor.release());
}

TEST(ViewAnchorTest, WithoutThePointerScrollingAloneKeepsTheItem)
{
    ViewAnchor anchor;
    anchor.keep({.index = 3, .offset = 10}, 0, false);
    EXPECT_EQ(anchor.topGap(), 0);
    EXPECT_FALSE(anchor.held().has_value());
    ASSERT_TRUE(anchor.kept().has_value());
    EXPECT_EQ(anchor.kept()->index, 3U);
}

} // namespace
} // namespace receiver_selector::widgets
