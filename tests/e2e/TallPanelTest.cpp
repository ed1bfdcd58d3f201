// SPDX-License-Identifier: MIT
// A list taller than the screen, on Wayland desktops: the real program on 1,200 receivers, under
// sway on its headless backend and under weston nested in a private X server. A Wayland compositor
// tells a program neither where its own bar stands nor how tall a title bar it draws; the panel must
// still stand on the screen whole, its title bar included, where the person can see and move it.
#include "Desktops.h"
#include "ProgramEnd.h"
#include "Samples.h"
#include "Subprocess.h"
#include "Weston.h"
#include "XSession.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace receiver_selector::test {
namespace {

ProcessOptions waylandOptions(std::map<std::string, std::optional<std::string>> environment)
{
    ProcessOptions options;
    options.environment = std::move(environment);
    options.environment["QT_QPA_PLATFORM"] = "wayland";
    options.environment["LC_ALL"] = "C";
    options.environment["LANG"] = "C";
    return options;
}

std::vector<std::string> tallPanel()
{
    return {RECEIVER_SELECTOR, documentFor(initDataWith(numberedReceivers(1200)))};
}

std::string describe(const Box& box)
{
    return std::to_string(box.width) + 'x' + std::to_string(box.height) + " at " + std::to_string(box.x) + ',' +
           std::to_string(box.y);
}

TEST(TallPanelTest, UnderSwayTheWholePanelTitleBarIncludedStandsWhereSwayLeavesRoomForWindows)
{
    std::unique_ptr<Sway> sway;
    try {
        sway = std::make_unique<Sway>();
    } catch (const DesktopUnavailable& reason) {
        GTEST_SKIP() << "sway cannot run here: " << reason.what();
    }
    Subprocess program(tallPanel(), waylandOptions(sway->clientEnvironment()));

    // sway floats the panel, whose size is fixed, and centres it; its title bar comes with it.
    std::optional<Box> whole;
    ASSERT_TRUE(waitUntil([&] {
        whole = sway->wholeWindowOf(program.pid());
        const std::optional<Box> belowTheTitle = sway->frameOf(program.pid());
        return whole.has_value() && belowTheTitle.has_value() && belowTheTitle->height < whole->height;
    })) << "sway did not show the panel with a title bar; its standard error: "
        << program.standardError() << "\nsway's log:\n"
        << sway->log();
    // The panel may still fit itself to what it has learnt of the screen, however long a busy
    // machine takes to let it: it is looked at again until it stands within the room for windows,
    // and once more after a while, where it must stay.
    const Box area = sway->workspaceArea();
    waitUntil([&] {
        whole = sway->wholeWindowOf(program.pid());
        return whole.has_value() && whole->y >= area.y && whole->y + whole->height <= area.y + area.height &&
               whole->x >= area.x && whole->x + whole->width <= area.x + area.width;
    });
    settle();
    whole = sway->wholeWindowOf(program.pid());
    ASSERT_TRUE(whole.has_value());

    SCOPED_TRACE("the panel " + describe(*whole) + ", the room for windows " + describe(area));
    EXPECT_GE(whole->y, area.y);
    EXPECT_LE(whole->y + whole->height, area.y + area.height);
    EXPECT_GE(whole->x, area.x);
    EXPECT_LE(whole->x + whole->width, area.x + area.width);
    // A list this long takes most of the screen's height.
    EXPECT_GT(whole->height, area.height * 3 / 4);
    EXPECT_TRUE(program.isRunning()) << program.standardError();
}

// The rows of a picture of weston's output that show the panel: its backdrop across most of its
// width. Qt draws the title bar on weston itself, in the panel's colours.
struct Rows {
    int top = -1;
    int bottom = -1;
};

Rows panelRows(const QImage& output)
{
    constexpr QRgb backdrop = 0x262626;
    constexpr int panelWidth = 350;
    Rows rows;
    for (int y = 0; y < output.height(); ++y) {
        int run = 0;
        int longest = 0;
        for (int x = 0; x < output.width(); ++x) {
            run = (output.pixel(x, y) & 0xFFFFFF) == backdrop ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        // The title's words and the buttons' captions break the backdrop; a third of the panel
        // goes unbroken on every one of its rows.
        if (longest >= panelWidth / 3) {
            if (rows.top < 0)
                rows.top = y;
            rows.bottom = y;
        }
    }
    return rows;
}

TEST(TallPanelTest, UnderWestonTheWholePanelTitleBarIncludedStandsOnTheScreenBelowTheShellsPanel)
{
    constexpr int width = 1024;
    constexpr int height = 768;
    // weston's desktop shell keeps a bar of this height along the top of the screen.
    constexpr int shellBar = 32;
    XServer server;
    std::unique_ptr<Weston> weston;
    try {
        weston = std::make_unique<Weston>(server.display(), width, height);
    } catch (const WestonUnavailable& reason) {
        GTEST_SKIP() << "weston cannot run here: " << reason.what();
    }
    Subprocess program(tallPanel(), waylandOptions(weston->clientEnvironment()));
    ASSERT_TRUE(waitUntil([&] { return weston->aWindowHasTheKeyboard() || !program.isRunning(); }));
    ASSERT_TRUE(program.isRunning()) << program.standardError();

    // weston's output fills its window, which stands in the X screen's top left corner.
    const std::string picture =
        std::filesystem::temp_directory_path() / ("selector-weston-" + std::to_string(program.pid()) + ".png");
    ProcessOptions onTheServer;
    onTheServer.environment = {{"DISPLAY", server.display()}, {"WAYLAND_DISPLAY", std::nullopt}};
    Rows rows;
    // Once the panel's whole height is painted.
    const bool shown = waitUntil([&] {
        runToCompletion({GRAB_SCREEN, picture, "0", "0", std::to_string(width), std::to_string(height)}, onTheServer);
        rows = panelRows(QImage(QString::fromStdString(picture)));
        return rows.bottom - rows.top > height / 2;
    });
    std::filesystem::remove(picture);
    ASSERT_TRUE(shown) << "no tall panel on weston's screen; rows " << rows.top << " to " << rows.bottom;

    EXPECT_GE(rows.top, shellBar) << "the title bar stands under the shell's bar";
    // Something of the desktop shows below the panel: its bottom edge is on the screen.
    EXPECT_LT(rows.bottom, height - 1) << "the panel runs off the bottom of the screen";
}

} // namespace
} // namespace receiver_selector::test
