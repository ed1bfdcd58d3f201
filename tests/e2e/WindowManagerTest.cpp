// SPDX-License-Identifier: MIT
// The real program under real window managers, moved and handled as a person does with real
// pointer and key input. A window manager grabs the pointer or the keyboard while it moves a window
// or shows its window menu, and X11 tells the focused window about the grab in focus events; none
// of that is the user turning to another program, so none of it may close the panel. A click into
// another window still does. Each test has its own X server and window manager.
#include "ProgramEnd.h"
#include "Samples.h"
#include "Subprocess.h"
#include "XClient.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace receiver_selector::test {

// A window manager by its name in GoogleTest's messages, not by the bytes of its value.
void PrintTo(WindowManager::Kind kind, std::ostream* out)
{
    *out << WindowManager::name(kind);
}

namespace {

using Kind = WindowManager::Kind;

class WindowManagerTest : public ::testing::TestWithParam<Kind> {
public:
    // The other application's window goes up first, in the top left corner, away from the
    // panel, which then comes up centred and takes the keyboard.
    void SetUp() override
    {
        otherWindow = client.openWindow({20, 20, 200, 120});
        const std::optional<Window> found = startPanel();
        ASSERT_TRUE(found.has_value()) << program->standardError();
        panel = *found;
        windowsAtStart = client.mappedTopLevels();
    }

    // Starts the program on two receivers and waits for its panel, framed and with the keyboard.
    std::optional<Window> startPanel()
    {
        ProcessOptions options;
        options.environment = programEnvironment(server.display());
        program = std::make_unique<Subprocess>(
            std::vector<std::string>{RECEIVER_SELECTOR, documentFor(initDataWith({livingRoom(), kitchen()}))}, options);
        const std::optional<Window> window = client.waitForManagedWindowOf(program->pid());
        if (!window)
            return window;
        if (!waitUntil([&] {
                return client.frameGeometry(*window).height > client.geometry(*window).height &&
                       client.focusedWindow() == *window;
            }))
            throw std::runtime_error("the panel was not framed and focused");
        return window;
    }

    void xdo(const std::vector<std::string>& arguments) { xdotool(server.display(), arguments); }
    void key(const std::string& name) { xdo({"key", name}); }
    void moveTo(int x, int y) { xdo({"mousemove", std::to_string(x), std::to_string(y)}); }

    // A point in the middle of the title bar: just above the panel, inside its frame.
    std::pair<int, int> titleBar()
    {
        const Rect inside = client.geometry(panel);
        return {inside.x + inside.width / 2, inside.y - 8};
    }

    // Presses the first button at (x, y), moves in steps 100 right and 50 down, and lets go. A
    // person's drag takes its time, and the window manager holds its grab all along: halfway the
    // pointer rests a while, the button still down.
    void drag(int x, int y)
    {
        moveTo(x, y);
        xdo({"mousedown", "1"});
        for (int step = 1; step <= 10; ++step) {
            moveTo(x + step * 10, y + step * 5);
            if (step == 5)
                settle();
        }
        xdo({"mouseup", "1"});
    }

    // Waits until the panel's frame stands elsewhere than `before`.
    bool waitForMoveFrom(const Rect& before)
    {
        return waitUntil([&] {
            const Rect now = client.frameGeometry(panel);
            return now.x != before.x || now.y != before.y;
        });
    }

    // Waits for a window manager's menu to be on screen (or off it again): a window on top of the
    // root that was not there when the panel came up.
    bool waitForMenu(bool shown)
    {
        return waitUntil([&] {
            bool menu = false;
            for (Window window : client.mappedTopLevels())
                menu = menu || std::find(windowsAtStart.begin(), windowsAtStart.end(), window) == windowsAtStart.end();
            return menu == shown;
        });
    }

    void clickIntoTheOtherWindow()
    {
        const Rect other = client.geometry(otherWindow);
        const Rect frame = client.frameGeometry(panel);
        const int x = other.x + other.width / 2;
        const int y = other.y + other.height / 2;
        ASSERT_FALSE(x >= frame.x && x < frame.x + frame.width && y >= frame.y && y < frame.y + frame.height)
            << "the other window lies under the panel";
        moveTo(x, y);
        xdo({"click", "1"});
    }

    XServer server;
    XClient client{server.display()};
    WindowManager windowManager{server.display(), GetParam()};
    Window otherWindow = 0;
    std::unique_ptr<Subprocess> program;
    Window panel = 0;
    std::vector<Window> windowsAtStart;
};

TEST_P(WindowManagerTest, DraggingTheTitleBarMovesThePanelWhichStaysAndStillCasts)
{
    const Rect before = client.frameGeometry(panel);
    const auto [x, y] = titleBar();
    drag(x, y);
    EXPECT_TRUE(waitForMoveFrom(before)) << "the drag did not move the panel";
    settle();
    ASSERT_TRUE(program->isRunning()) << "moving the panel closed it";

    key("Tab");
    key("Tab");
    key("space");
    const std::string line = selectionLineFor(kitchen(), MediaType::tab);
    EXPECT_EQ(program->waitForStandardOutputLine(), line);
    EXPECT_TRUE(program->isRunning());

    clickIntoTheOtherWindow();
    expectEndedCleanly(*program, line);
}

TEST_P(WindowManagerTest, HoldingTheTitleBarAndAModifierDragInsideThePanelLeaveItRunning)
{
    const auto [x, y] = titleBar();
    moveTo(x, y);
    xdo({"mousedown", "1"});
    settle();
    xdo({"mouseup", "1"});
    settle();
    ASSERT_TRUE(program->isRunning()) << "holding the title bar closed the panel";

    // Inside the panel, near its top left corner and away from the cast buttons: with the modifier
    // down the press goes to the window manager, which moves the window.
    const Rect before = client.frameGeometry(panel);
    const Rect inside = client.geometry(panel);
    const std::string modifier = windowManager.moveModifier();
    xdo({"keydown", modifier});
    drag(inside.x + 12, inside.y + 12);
    xdo({"keyup", modifier});
    EXPECT_TRUE(waitForMoveFrom(before)) << modifier << "+drag did not move the panel";
    settle();
    ASSERT_TRUE(program->isRunning()) << modifier << "+drag closed the panel";

    clickIntoTheOtherWindow();
    expectEndedCleanly(*program, "");
}

TEST_P(WindowManagerTest, TheWindowMenuOpenedAndDismissedLeavesItRunning)
{
    const auto [x, y] = titleBar();
    const std::vector<std::pair<std::string, std::function<void()>>> ways{
        {"a right click on the title bar",
         [&] {
             moveTo(x, y);
             xdo({"click", "3"});
         }},
        {"Alt+Space", [&] { key("alt+space"); }},
    };
    for (const auto& [way, open] : ways) {
        SCOPED_TRACE(way);
        open();
        ASSERT_TRUE(waitForMenu(true)) << "no window menu appeared";
        settle();
        ASSERT_TRUE(program->isRunning()) << "the window menu closed the panel";
        key("Escape");
        ASSERT_TRUE(waitForMenu(false));
        settle();
        ASSERT_TRUE(program->isRunning()) << "dismissing the window menu closed the panel";
    }

    // Active again: the keyboard casts, and a click elsewhere closes.
    key("Tab");
    key("space");
    const std::string line = selectionLineFor(livingRoom(), MediaType::tab);
    EXPECT_EQ(program->waitForStandardOutputLine(), line);
    clickIntoTheOtherWindow();
    expectEndedCleanly(*program, line);
}

TEST_P(WindowManagerTest, SwitchingToTheOtherWindowWithAltTabEndsIt)
{
    // The window manager holds the keyboard while Alt is down, which a person keeps down a while
    // to see where Tab has got to; metacity then moves the focus before it lets go of the
    // keyboard, so the panel learns of the move during the grab.
    xdo({"keydown", "alt"});
    key("Tab");
    settle();
    xdo({"keyup", "alt"});
    expectEndedCleanly(*program, "");
    EXPECT_TRUE(waitUntil([&] { return client.focusedWindow() == otherWindow; }));
}

TEST_P(WindowManagerTest, TheWindowMenuDismissedLeavesTheFocusToOthersAndAltTabStillEndsIt)
{
    key("alt+space");
    ASSERT_TRUE(waitForMenu(true)) << "no window menu appeared";
    key("Escape");
    ASSERT_TRUE(waitForMenu(false));
    // The panel has heard how the menu ended and has asked the window manager about it, which
    // therefore hears of the request below only after that.
    ASSERT_TRUE(client.roundTripWith(panel));

    // Another program takes the focus, and later gives it back: nobody has turned away.
    client.requestActivation(otherWindow);
    ASSERT_TRUE(waitUntil([&] { return client.focusedWindow() == otherWindow; }));
    settle();
    ASSERT_TRUE(program->isRunning()) << "the focus leaving after the dismissed menu ended it";
    client.requestActivation(panel);
    ASSERT_TRUE(waitUntil([&] { return client.focusedWindow() == panel; }));

    xdo({"keydown", "alt"});
    key("Tab");
    settle();
    xdo({"keyup", "alt"});
    expectEndedCleanly(*program, "");
    EXPECT_TRUE(waitUntil([&] { return client.focusedWindow() == otherWindow; }));
}

// The Motif window manager hints, as X11 window managers read them: which words are given, the
// functions, the decorations.
constexpr unsigned long hintsGiveFunctions = 1UL << 0;
constexpr unsigned long hintsGiveDecorations = 1UL << 1;
constexpr unsigned long functionMove = 1UL << 2;
constexpr unsigned long functionClose = 1UL << 5;
constexpr unsigned long decorationBorder = 1UL << 1;
constexpr unsigned long decorationTitle = 1UL << 3;
constexpr unsigned long decorationMenu = 1UL << 4;

TEST_P(WindowManagerTest, ThePanelAsksToBeMovedAndClosedAloneAndIsOfferedNeitherResizingNorMaximizing)
{
    // No resizing, minimizing or maximizing, and no handle to resize by; the title bar, with its
    // window menu, and a border.
    const std::vector<unsigned long> hints = client.property32(panel, "_MOTIF_WM_HINTS");
    ASSERT_GE(hints.size(), 3u);
    EXPECT_EQ(hints[0], hintsGiveFunctions | hintsGiveDecorations);
    EXPECT_EQ(hints[1], functionMove | functionClose);
    EXPECT_EQ(hints[2], decorationBorder | decorationTitle | decorationMenu);
    // Its size is fixed: the smallest size it takes is the largest, and the size it has.
    const XClient::SizeLimits limits = client.sizeLimits(panel);
    const Rect size = client.geometry(panel);
    EXPECT_EQ(limits.minimumWidth, size.width);
    EXPECT_EQ(limits.maximumWidth, size.width);
    EXPECT_EQ(limits.minimumHeight, size.height);
    EXPECT_EQ(limits.maximumHeight, size.height);

    // What the window manager offers, then: to close and to move it, and never to resize, maximize
    // or fill the screen with it.
    const std::vector<std::string> actions = client.atomNames(panel, "_NET_WM_ALLOWED_ACTIONS");
    const auto offers = [&](const std::string& action) {
        return std::find(actions.begin(), actions.end(), action) != actions.end();
    };
    std::string offered;
    for (const std::string& action : actions)
        offered += action + ' ';
    EXPECT_TRUE(offers("_NET_WM_ACTION_CLOSE")) << offered;
    EXPECT_TRUE(offers("_NET_WM_ACTION_MOVE")) << offered;
    for (const char* action : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                               "_NET_WM_ACTION_FULLSCREEN"})
        EXPECT_FALSE(offers(action)) << offered;
    // metacity takes the panel at its word; openbox offers minimizing to every window whatever it
    // asks, and the next test answers that.
    if (GetParam() == Kind::metacity) {
        EXPECT_FALSE(offers("_NET_WM_ACTION_MINIMIZE")) << offered;
    }
}

TEST_P(WindowManagerTest, MinimizingThePanelEndsItWith0)
{
    // As a task bar asks, and as openbox's own title bar button does; metacity too minimizes a
    // window on request that it offers no button for. Minimized, the panel would have no task bar
    // entry to come back from, and its host would wait on it.
    client.requestMinimize(panel);
    expectEndedCleanly(*program, "");
}

INSTANTIATE_TEST_SUITE_P(, WindowManagerTest, ::testing::Values(Kind::openbox, Kind::metacity),
                         [](const ::testing::TestParamInfo<Kind>& parameter) {
                             return WindowManager::name(parameter.param);
                         });

// The X server ending under the window manager and the panel, as when a desktop session ends or
// crashes. libX11 learns of it on any of the program's threads, and the program ends however it
// learns.
class DisplayLossTest : public ::testing::TestWithParam<Kind> {};

TEST_P(DisplayLossTest, EndsTheProgramWith1AndNothingOnStandardErrorBeforeOrAfterACast)
{
    // Which thread notices first differs from run to run: each way is tried a few times.
    for (const bool cast : {false, true}) {
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(std::string(cast ? "after a cast" : "before a cast") + ", round " + std::to_string(round));
            XServer server;
            const WindowManager windowManager(server.display(), GetParam());
            ProcessOptions options;
            options.environment = programEnvironment(server.display());
            Subprocess program({RECEIVER_SELECTOR, documentFor(initDataWith({livingRoom()}))}, options);
            {
                // Gone before the server goes: its own connection would take the test down with it.
                XClient client(server.display());
                const std::optional<Window> panel = client.waitForManagedWindowOf(program.pid());
                ASSERT_TRUE(panel.has_value()) << program.standardError();
                ASSERT_TRUE(waitUntil([&] { return client.focusedWindow() == *panel; }));
            }
            std::string line;
            if (cast) {
                xdotool(server.display(), {"key", "Tab"});
                xdotool(server.display(), {"key", "space"});
                line = selectionLineFor(livingRoom(), MediaType::tab);
                ASSERT_EQ(program.waitForStandardOutputLine(), line);
            }

            server.end();
            const std::optional<Exit> exit = program.waitForExit();
            ASSERT_TRUE(exit.has_value()) << "the program did not end with its display";
            EXPECT_TRUE(exit->exited) << "killed by signal " << exit->status;
            EXPECT_EQ(exit->status, 1);
            EXPECT_EQ(program.standardError(), "");
            EXPECT_EQ(program.standardOutput(), line);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, DisplayLossTest, ::testing::Values(Kind::openbox, Kind::metacity),
                         [](const ::testing::TestParamInfo<Kind>& parameter) {
                             return WindowManager::name(parameter.param);
                         });

} // namespace
} // namespace receiver_selector::test
