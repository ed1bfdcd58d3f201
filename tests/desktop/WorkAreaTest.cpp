// SPDX-License-Identifier: MIT
// The room left to windows where the window manager publishes no work area: a screen less the
// struts its docks reserve, on whichever monitor they stand.
#include "desktop/WorkArea.h"

#include <gtest/gtest.h>

namespace receiver_selector::desktop {
namespace {

// Two monitors side by side on one root window of 2560x800: the left one and the right one.
const QSize root(2560, 800);
const QRect leftMonitor(0, 0, 1280, 800);
const QRect rightMonitor(1280, 0, 1280, 800);

// left, right, top, bottom, then each edge's start and end.
std::array<long, 12> bottomBar(long height, long fromX, long toX)
{
    return {0, 0, 0, height, 0, 0, 0, 0, 0, 0, fromX, toX};
}
std::array<long, 12> topBar(long height, long fromX, long toX)
{
    return {0, 0, height, 0, 0, 0, 0, 0, fromX, toX, 0, 0};
}

struct StrutCase {
    const char* name;
    QRect screen;
    std::vector<std::array<long, 12>> struts;
    QRect left;
};

void PrintTo(const StrutCase& strutCase, std::ostream* out)
{
    *out << strutCase.name;
}

class WorkAreaTest : public ::testing::TestWithParam<StrutCase> {};

TEST_P(WorkAreaTest, TheScreenLessWhatItsDocksReserve)
{
    EXPECT_EQ(areaLessStruts(GetParam().screen, root, GetParam().struts), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(
    Docks, WorkAreaTest,
    ::testing::Values(
        StrutCase{"no dock", leftMonitor, {}, leftMonitor},
        StrutCase{"a bar along the bottom", leftMonitor, {bottomBar(20, 0, 1279)}, QRect(0, 0, 1280, 780)},
        StrutCase{"a bar on the other monitor", leftMonitor, {bottomBar(20, 1280, 2559)}, leftMonitor},
        StrutCase{"that bar, on its own monitor", rightMonitor, {bottomBar(20, 1280, 2559)}, QRect(1280, 0, 1280, 780)},
        StrutCase{"bars at the top and the bottom",
                  leftMonitor,
                  {topBar(24, 0, 1279), bottomBar(20, 0, 1279)},
                  QRect(0, 24, 1280, 756)},
        StrutCase{"a dock along the left edge",
                  leftMonitor,
                  {{48, 0, 0, 0, 0, 799, 0, 0, 0, 0, 0, 0}},
                  QRect(48, 0, 1232, 800)}),
    [](const ::testing::TestParamInfo<StrutCase>& dock) {
        std::string name = dock.param.name;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

} // namespace
} // namespace receiver_selector::desktop
