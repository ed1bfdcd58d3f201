// SPDX-License-Identifier: MIT
// A list taller than the screen, on Wayland desktops: the real program on 1,200 receivers, under
// sway on its headless backend and under weston nested in a private X server. A Wayland compositor
// tells a program neither where its own bar stands nor how tall a title bar it draws; the panel must
// still stand on the screen whole, its title bar included, where the person can see and move it.
#include "Desktops.h"
#include "ProgramEnd.h"
#include "Samples.h"
#include "Subprocess.h"
#include "UniqueFd.h"
#include "Weston.h"
#include "XClient.h"
#include "XSession.h"

#include "receiver-selector/records/Documents.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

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

// A live panel that starts empty, and its host's end of its standard input.
struct LivePanel {
    explicit LivePanel(const std::map<std::string, std::optional<std::string>>& environment)
    {
        InitData initData = initDataWith({});
        initData.liveUpdates = true;
        ProcessOptions options = waylandOptions(environment);
        options.standardInputDescriptor = input.readEnd.get();
        program =
            std::make_unique<Subprocess>(std::vector<std::string>{RECEIVER_SELECTOR, documentFor(initData)}, options);
        input.readEnd.reset();
    }

    // The host finds the first `count` of `all`, as one more list.
    void found(const std::vector<Receiver>& all, std::size_t count)
    {
        const std::optional<std::string> line =
            writeUpdateLine(ReceiversUpdate{{all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count)}});
        ASSERT_TRUE(line.has_value());
        std::size_t written = 0;
        while (written < line->size()) {
            const ssize_t now = write(input.writeEnd.get(), line->data() + written, line->size() - written);
            ASSERT_GT(now, 0);
            written += static_cast<std::size_t>(now);
        }
    }

    Pipe input;
    std::unique_ptr<Subprocess> program;
};

// How many receivers a host finds, and how many at a time.
struct Filling {
    std::size_t receivers;
    std::size_t step;
};

void PrintTo(const Filling& filling, std::ostream* out)
{
    *out << filling.receivers << " receivers";
}

const auto fillings = ::testing::Values(Filling{24, 4}, Filling{1200, 200});
const auto fillingName = [](const ::testing::TestParamInfo<Filling>& filling) {
    return std::to_string(filling.param.receivers) + "Receivers";
};

class LiveOnSwayTest : public ::testing::TestWithParam<Filling> {};

TEST_P(LiveOnSwayTest, ALivePanelFillingUpStaysWholeWhereSwayLeavesRoomForWindows)
{
    std::unique_ptr<Sway> sway;
    try {
        sway = std::make_unique<Sway>();
    } catch (const DesktopUnavailable& reason) {
        GTEST_SKIP() << "sway cannot run here: " << reason.what();
    }
    LivePanel live(sway->clientEnvironment());
    const pid_t pid = live.program->pid();
    ASSERT_TRUE(waitUntil([&] { return sway->wholeWindowOf(pid).has_value() || !live.program->isRunning(); }))
        << live.program->standardError();
    const Box area = sway->workspaceArea();
    const auto whole = [&](const Box& box) {
        return box.y >= area.y && box.y + box.height <= area.y + area.height && box.x >= area.x &&
               box.x + box.width <= area.x + area.width;
    };

    const std::vector<Receiver> all = numberedReceivers(GetParam().receivers);
    for (std::size_t count = GetParam().step; count <= all.size(); count += GetParam().step) {
        SCOPED_TRACE(std::to_string(count) + " receivers found");
        live.found(all, count);
        // sway's tree, once the panel has had time to take the list; it must stand whole then,
        // and all the while.
        settle();
        const std::optional<Box> shown = sway->wholeWindowOf(pid);
        ASSERT_TRUE(shown.has_value()) << live.program->standardError();
        ASSERT_TRUE(whole(*shown)) << "the panel " << describe(*shown) << ", the room for windows " << describe(area);
    }
    EXPECT_TRUE(live.program->isRunning()) << live.program->standardError();
}

INSTANTIATE_TEST_SUITE_P(Lists, LiveOnSwayTest, fillings, fillingName);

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

class LiveOnWestonTest : public ::testing::TestWithParam<Filling> {};

TEST_P(LiveOnWestonTest, ALivePanelFillingUpStaysWholeOnTheScreenBelowTheShellsPanel)
{
    constexpr int width = 1024;
    constexpr int height = 768;
    constexpr int shellBar = 32;
    XServer server;
    std::unique_ptr<Weston> weston;
    try {
        weston = std::make_unique<Weston>(server.display(), width, height);
    } catch (const WestonUnavailable& reason) {
        GTEST_SKIP() << "weston cannot run here: " << reason.what();
    }
    LivePanel live(weston->clientEnvironment());
    ASSERT_TRUE(waitUntil([&] { return weston->aWindowHasTheKeyboard() || !live.program->isRunning(); }));
    ASSERT_TRUE(live.program->isRunning()) << live.program->standardError();

    const std::string picture =
        std::filesystem::temp_directory_path() / ("selector-weston-" + std::to_string(live.program->pid()) + ".png");
    ProcessOptions onTheServer;
    onTheServer.environment = {{"DISPLAY", server.display()}, {"WAYLAND_DISPLAY", std::nullopt}};
    const auto panelOnScreen = [&] {
        runToCompletion({GRAB_SCREEN, picture, "0", "0", std::to_string(width), std::to_string(height)}, onTheServer);
        return panelRows(QImage(QString::fromStdString(picture)));
    };
    const std::vector<Receiver> all = numberedReceivers(GetParam().receivers);
    for (std::size_t count = GetParam().step; count <= all.size(); count += GetParam().step) {
        SCOPED_TRACE(std::to_string(count) + " receivers found");
        live.found(all, count);
        settle();
        // weston's screen: the panel's backdrop from below the shell's bar to above the screen's
        // bottom edge, something of the desktop showing below it.
        const Rows rows = panelOnScreen();
        ASSERT_GE(rows.top, shellBar) << "the title bar stands under the shell's bar";
        ASSERT_GT(rows.bottom, rows.top);
        ASSERT_LT(rows.bottom, height - 1) << "the panel runs off the bottom of the screen";
    }
    std::filesystem::remove(picture);
    EXPECT_TRUE(live.program->isRunning()) << live.program->standardError();
}

INSTANTIATE_TEST_SUITE_P(Lists, LiveOnWestonTest, fillings, fillingName);

// i3 with its wizard's configuration, its bar along the bottom of the screen, and the top of
// that bar as the bar itself reserves it.
class UnderI3Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        try {
            i3 = std::make_unique<I3>(server.display());
        } catch (const DesktopUnavailable& reason) {
            GTEST_SKIP() << "i3 cannot run here: " << reason.what();
        }
        ASSERT_TRUE(waitUntil([&] { return (barTop = reservedBelow()) < server.height(); }))
            << "i3bar reserved nothing at the bottom of the screen";
    }

    int reservedBelow()
    {
        for (const Window top : client.mappedTopLevels()) {
            std::vector<Window> windows = client.childrenOf(top);
            windows.push_back(top);
            for (const Window window : windows) {
                const std::vector<unsigned long> strut = client.property32(window, "_NET_WM_STRUT_PARTIAL");
                if (strut.size() >= 12 && strut[3] > 0)
                    return server.height() - static_cast<int>(strut[3]);
            }
        }
        return server.height();
    }

    XServer server;
    XClient client{server.display()};
    std::unique_ptr<I3> i3;
    int barTop = 0;
};

TEST_F(UnderI3Test, AListTallerThanTheScreenStandsAboveI3bar)
{
    ProcessOptions options;
    options.environment = programEnvironment(server.display());
    Subprocess program({RECEIVER_SELECTOR, documentFor(initDataWith(numberedReceivers(1200)))}, options);
    const std::optional<Window> panel = client.waitForManagedWindowOf(program.pid());
    ASSERT_TRUE(panel.has_value()) << program.standardError();
    settle();
    const Rect frame = client.frameGeometry(*panel);
    EXPECT_LE(frame.y + frame.height, barTop) << "the panel covers i3bar";
    EXPECT_GT(frame.height, barTop * 3 / 4) << "the list takes most of the screen's height";
}

TEST_F(UnderI3Test, ALivePanelsRowsArrivingAboveTheRestingPointerStayInReachAndItStopsAboveI3bar)
{
    Pipe input;
    InitData initData = initDataWith({});
    initData.liveUpdates = true;
    ProcessOptions options;
    options.environment = programEnvironment(server.display());
    options.standardInputDescriptor = input.readEnd.get();
    Subprocess program({RECEIVER_SELECTOR, documentFor(initData)}, options);
    input.readEnd.reset();
    const std::optional<Window> panel = client.waitForManagedWindowOf(program.pid());
    ASSERT_TRUE(panel.has_value()) << program.standardError();
    const auto send = [&](const std::vector<Receiver>& receivers) {
        const std::optional<std::string> line = writeUpdateLine(ReceiversUpdate{receivers});
        ASSERT_TRUE(line.has_value());
        ASSERT_EQ(write(input.writeEnd.get(), line->data(), line->size()), static_cast<ssize_t>(line->size()));
    };

    // Two rows; the pointer comes to rest on the last one's cast button.
    const Receiver last{"Workshop", "192.168.1.90", "workshop", 4711};
    settle();
    const int empty = client.geometry(*panel).height;
    send({numberedReceivers(1).front(), last});
    ASSERT_TRUE(waitUntil([&] { return client.geometry(*panel).height > empty + 60; }));
    settle();
    const Rect two = client.geometry(*panel);
    // Well inside the last row, above its bottom edge.
    const int x = two.x + two.width - 8 - 50;
    const int y = two.y + two.height - 8 - 30;
    xdotool(server.display(), {"mousemove", "--sync", std::to_string(x), std::to_string(y)});

    // Forty rows arrive above it: a scroll bar comes beside the rows, the panel as much wider, so
    // that the row under the pointer stays where it is.
    std::vector<Receiver> receivers = numberedReceivers(40);
    receivers.push_back(last);
    send(receivers);
    EXPECT_TRUE(waitUntil([&] { return client.geometry(*panel).width > two.width; }))
        << "no scroll bar came beside the rows";
    // The wheel reaches the first row: scrolled all the way up, a click on the first row's cast
    // button casts to the first receiver.
    for (int turn = 0; turn < 40; ++turn)
        xdotool(server.display(), {"click", "4"});
    settle();
    const Rect shown = client.geometry(*panel);
    xdotool(server.display(), {"mousemove", "--sync", std::to_string(x), std::to_string(shown.y + 75)});
    xdotool(server.display(), {"click", "1"});
    EXPECT_EQ(program.waitForStandardOutputLine(), selectionLineFor(receivers.front(), MediaType::tab));

    // The pointer gone, the panel shows all it can, down to i3bar and no further.
    xdotool(server.display(), {"mousemove", "--sync", "5", "5"});
    settle();
    const Rect frame = client.frameGeometry(*panel);
    EXPECT_LE(frame.y + frame.height, barTop) << "the panel covers i3bar";
    EXPECT_TRUE(program.isRunning()) << program.standardError();
}

} // namespace
} // namespace receiver_selector::test
