// SPDX-License-Identifier: MIT
// The real program on tiling desktops where the focus follows the pointer: i3 with the
// configuration its wizard generates, on a private X server driven through XTEST, and sway on its
// headless backend, driven by a pointer and a keyboard of the test's own. The pointer leaving the
// panel or crossing other windows on its way to it is not the person turning away; a click on
// another window and a key that switches windows are. And several panels open at once on a
// click-to-focus desktop: a panel opening takes the focus without anybody pressing anything.
// Where a desktop cannot start at all, its tests are skipped with its reason.
#include "Desktops.h"
#include "ProgramEnd.h"
#include "Samples.h"
#include "Subprocess.h"
#include "XClient.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace receiver_selector::test {
namespace {

class I3Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        try {
            i3 = std::make_unique<I3>(server.display());
        } catch (const DesktopUnavailable& reason) {
            GTEST_SKIP() << "i3 cannot run here: " << reason.what();
        }
        // Two tiled windows side by side fill the screen, as on a working desktop; the panel then
        // floats over both, in the middle.
        left = client.openWindow({0, 0, 200, 200});
        right = client.openWindow({0, 0, 200, 200});
        ASSERT_TRUE(waitUntil([&] { return client.geometry(right).x >= client.screen().width / 2 - 10; }))
            << "i3 did not tile the windows side by side";
    }

    void startPanel()
    {
        ProcessOptions options;
        options.environment = programEnvironment(server.display());
        program = std::make_unique<Subprocess>(
            std::vector<std::string>{RECEIVER_SELECTOR, documentFor(initDataWith({livingRoom(), kitchen()}))}, options);
        const std::optional<Window> window = client.waitForManagedWindowOf(program->pid());
        ASSERT_TRUE(window.has_value()) << program->standardError();
        panel = *window;
        ASSERT_TRUE(waitUntil([&] { return client.focusedWindow() == panel; })) << "i3 did not focus the panel";
    }

    void moveTo(int x, int y)
    {
        xdotool(server.display(), {"mousemove", "--sync", std::to_string(x), std::to_string(y)});
    }
    void key(const std::string& name) { xdotool(server.display(), {"key", name}); }
    bool waitForFocusOn(Window window)
    {
        return waitUntil([&] { return client.focusedWindow() == window; });
    }
    std::pair<int, int> castButton()
    {
        const Rect inside = client.geometry(panel);
        return lastCastButton(inside.x, inside.y, inside.width, inside.height);
    }

    XServer server;
    XClient client{server.display()};
    std::unique_ptr<I3> i3;
    Window left = 0;
    Window right = 0;
    std::unique_ptr<Subprocess> program;
    Window panel = 0;
};

TEST_F(I3Test, AnOvershootThatComesBackThenCasts)
{
    startPanel();
    const auto [x, y] = castButton();
    moveTo(x, y);
    // 12 px past the panel's bottom edge, onto the tiled window below it.
    const Rect inside = client.geometry(panel);
    moveTo(x, inside.y + inside.height + 12);
    ASSERT_TRUE(waitUntil([&] { return client.focusedWindow() != panel; })) << "the focus did not follow the pointer";
    settle();
    ASSERT_TRUE(program->isRunning()) << "the pointer leaving the panel ended it";

    moveTo(x, y);
    ASSERT_TRUE(waitForFocusOn(panel)) << "the focus did not come back with the pointer";
    xdotool(server.display(), {"click", "1"});
    const std::string line = selectionLineFor(kitchen(), MediaType::tab);
    EXPECT_EQ(program->waitForStandardOutputLine(), line);

    // A click on the other window, the pointer already there, ends it.
    moveTo(20, 20);
    ASSERT_TRUE(waitForFocusOn(left));
    xdotool(server.display(), {"click", "1"});
    expectEndedCleanly(*program, line);
}

TEST_F(I3Test, TheCrossingOnTheWayInThenCasts)
{
    moveTo(20, client.screen().height / 2);
    startPanel();
    // From the left window, across the right one, to the panel.
    moveTo(client.screen().width - 20, client.screen().height / 2);
    ASSERT_TRUE(waitForFocusOn(right)) << "the focus did not follow the pointer across the right window";
    settle();
    ASSERT_TRUE(program->isRunning()) << "the pointer crossing another window ended it";

    const auto [x, y] = castButton();
    moveTo(x, y);
    ASSERT_TRUE(waitForFocusOn(panel));
    // The keyboard reaches the panel again: Tab walks to the first row's button.
    key("Tab");
    key("space");
    const std::string line = selectionLineFor(livingRoom(), MediaType::tab);
    EXPECT_EQ(program->waitForStandardOutputLine(), line);
    EXPECT_TRUE(program->isRunning());
    key("Escape");
    expectEndedCleanly(*program, line);
}

TEST_F(I3Test, AClickOnAnotherWindowEndsWith0)
{
    startPanel();
    moveTo(client.screen().width - 20, 20);
    ASSERT_TRUE(waitForFocusOn(right));
    xdotool(server.display(), {"click", "1"});
    expectEndedCleanly(*program, "");
}

TEST_F(I3Test, AKeyboardSwitchOfWindowsEndsWith0)
{
    startPanel();
    const auto [x, y] = castButton();
    moveTo(x, y);
    // The generated configuration's binding between the floating and the tiled windows.
    key("alt+space");
    expectEndedCleanly(*program, "");
    EXPECT_NE(client.focusedWindow(), panel);
}

TEST_F(I3Test, KeysOfI3sThatMoveNoFocusEndNothingThenOrLaterAndOneThatDoesEndsIt)
{
    startPanel();
    const auto [x, y] = castButton();
    const Rect inside = client.geometry(panel);
    // Bindings of the generated configuration that leave the focus on the floating panel.
    for (const char* binding : {"XF86AudioRaiseVolume", "alt+e", "alt+j"}) {
        SCOPED_TRACE(binding);
        moveTo(x, y);
        ASSERT_TRUE(waitForFocusOn(panel));
        key(binding);
        // The panel has heard all the binding did, and has asked i3 about it before i3 hears of the
        // pointer; the pointer then leaves the panel, and the focus with it.
        ASSERT_TRUE(client.roundTripWith(panel));
        moveTo(x, inside.y + inside.height + 12);
        ASSERT_TRUE(waitUntil([&] { return client.focusedWindow() != panel; }))
            << "the focus did not follow the pointer";
        settle();
        ASSERT_TRUE(program->isRunning()) << "the pointer leaving the panel after the binding ended it";
    }

    moveTo(x, y);
    ASSERT_TRUE(waitForFocusOn(panel));
    xdotool(server.display(), {"click", "1"});
    const std::string line = selectionLineFor(kitchen(), MediaType::tab);
    EXPECT_EQ(program->waitForStandardOutputLine(), line);
    // To the second workspace, which i3 does while it holds the keyboard.
    key("alt+2");
    expectEndedCleanly(*program, line);
}

// The ring around the control with the keyboard focus (numbers::focusRingColour).
constexpr std::uint32_t focusRingColour = 0x8AB4F8;

class SwayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        try {
            sway = std::make_unique<Sway>();
        } catch (const DesktopUnavailable& reason) {
            GTEST_SKIP() << "sway cannot run here: " << reason.what();
        }
        screen = sway->output();
        input = std::make_unique<VirtualInput>(sway->clientEnvironment(), screen);
        input->plugKeyboard();
        other = std::make_unique<Subprocess>(std::vector<std::string>{ANOTHER_WINDOW}, waylandOptions());
        ASSERT_TRUE(waitUntil([&] { return sway->focusedProcess() == other->pid(); }))
            << "the other window did not open; sway's log:\n"
            << sway->log();
    }

    ProcessOptions waylandOptions()
    {
        ProcessOptions options;
        options.environment = sway->clientEnvironment();
        options.environment["QT_QPA_PLATFORM"] = "wayland";
        options.environment["LC_ALL"] = "C";
        options.environment["LANG"] = "C";
        return options;
    }

    void startPanel()
    {
        program = std::make_unique<Subprocess>(
            std::vector<std::string>{RECEIVER_SELECTOR, documentFor(initDataWith({livingRoom(), kitchen()}))},
            waylandOptions());
        ASSERT_TRUE(waitForFocusOn(program->pid()))
            << "sway did not focus the panel; its standard error: " << program->standardError();
        // Qt hears that its window is active a round trip after sway has focused it, and a focus
        // that comes and goes within that round trip it never reports at all. The panel shows that
        // it has heard by its focus ring, which it draws only while it holds the keyboard.
        ASSERT_TRUE(waitUntil([&] { return sway->shows(sway->contentOf(program->pid()).value(), focusRingColour); }))
            << "the panel shows no focus ring; its standard error: " << program->standardError();
    }

    // A click where the pointer rests, after a last small move onto the spot, as a hand does.
    void clickAt(int x, int y)
    {
        input->moveTo(x + 1, y);
        input->moveTo(x, y);
        input->click();
    }

    bool waitForFocusOn(pid_t pid)
    {
        return waitUntil([&] { return sway->focusedProcess() == pid; });
    }

    std::pair<int, int> castButton()
    {
        const Box content = sway->contentOf(program->pid()).value();
        return lastCastButton(content.x, content.y, content.width, content.height);
    }

    // Where weston would write its last words: sway's log, for a panel that does not end.
    void expectEndedCleanly(Subprocess& process, const std::string& standardOutput)
    {
        receiver_selector::test::expectEndedCleanly(process, standardOutput, "sway's log:\n" + sway->log());
    }

    std::unique_ptr<Sway> sway;
    Box screen;
    std::unique_ptr<VirtualInput> input;
    std::unique_ptr<Subprocess> other;
    std::unique_ptr<Subprocess> program;
};

TEST_F(SwayTest, AnOvershootThatComesBackThenCasts)
{
    startPanel();
    const auto [x, y] = castButton();
    input->moveTo(x, y);
    const Box frame = sway->frameOf(program->pid()).value();
    input->moveTo(x, frame.y + frame.height + 12);
    ASSERT_TRUE(waitForFocusOn(other->pid())) << "the focus did not follow the pointer";
    ASSERT_TRUE(program->isRunning()) << "the pointer leaving the panel ended it";

    input->moveTo(x, y);
    ASSERT_TRUE(waitForFocusOn(program->pid())) << "the focus did not come back with the pointer";
    clickAt(x, y);
    const std::string line = selectionLineFor(kitchen(), MediaType::tab);
    EXPECT_EQ(program->waitForStandardOutputLine(), line);
    settle();
    EXPECT_TRUE(program->isRunning());
    input->key("Escape");
    expectEndedCleanly(*program, line);
}

TEST_F(SwayTest, TheCrossingOnTheWayInThenCasts)
{
    // A second tiled window beside the first: the pointer starts in the one and crosses the other.
    auto second = std::make_unique<Subprocess>(std::vector<std::string>{ANOTHER_WINDOW}, waylandOptions());
    ASSERT_TRUE(waitForFocusOn(second->pid()));
    const Box first = sway->frameOf(other->pid()).value();
    const Box beside = sway->frameOf(second->pid()).value();
    // Into the first window from the other, so that the pointer enters it wherever it stood.
    input->moveTo(beside.x + beside.width / 2, beside.y + beside.height / 2);
    input->moveTo(first.x + 10, first.y + first.height / 2);
    ASSERT_TRUE(waitForFocusOn(other->pid()));
    startPanel();

    input->moveTo(beside.x + beside.width - 10, beside.y + beside.height / 2);
    ASSERT_TRUE(waitForFocusOn(second->pid())) << "the focus did not follow the pointer across the other window";
    ASSERT_TRUE(program->isRunning()) << "the pointer crossing another window ended it";
    const auto [x, y] = castButton();
    input->moveTo(x, y);
    ASSERT_TRUE(waitForFocusOn(program->pid()));
    // The keyboard reaches the panel again: Tab walks to the first row's button.
    input->key("Tab");
    input->key("space");
    const std::string line = selectionLineFor(livingRoom(), MediaType::tab);
    EXPECT_EQ(program->waitForStandardOutputLine(), line);
    input->key("Escape");
    expectEndedCleanly(*program, line);
}

TEST_F(SwayTest, AClickOnAnotherWindowEndsWith0)
{
    startPanel();
    const Box frame = sway->frameOf(program->pid()).value();
    input->moveTo(frame.x + frame.width / 2, frame.y + frame.height / 2);
    input->moveTo(screen.x + 20, screen.y + screen.height - 20);
    input->click();
    // Wayland tells the panel nothing of the click: the focus has gone with the pointer, and does
    // not come back.
    expectEndedCleanly(*program, "");
}

TEST_F(SwayTest, AKeyboardSwitchOfWindowsEndsWith0)
{
    startPanel();
    const auto [x, y] = castButton();
    input->moveTo(x, y);
    // Debian's configuration's binding between the floating and the tiled windows.
    input->key("super+space");
    expectEndedCleanly(*program, "");
    EXPECT_EQ(sway->focusedProcess(), other->pid());
}

TEST_F(SwayTest, TheSeatsOnlyKeyboardGoingAwayLeavesItOpenAndTheKeyboardReachesItWhenItComesBack)
{
    startPanel();
    const auto [x, y] = castButton();
    input->moveTo(x, y);
    input->unplugKeyboard();
    settle();
    ASSERT_TRUE(program->isRunning()) << "the keyboard going away ended it";
    EXPECT_EQ(sway->focusedProcess(), program->pid());
    clickAt(x, y);
    const std::string line = selectionLineFor(kitchen(), MediaType::tab);
    EXPECT_EQ(program->waitForStandardOutputLine(), line);

    // A keyboard plugged in again is the panel's once the panel has bound it, which the compositor
    // does not tell: Escape is typed until one arrives.
    input->plugKeyboard();
    EXPECT_TRUE(waitUntil([&] {
        input->key("Escape");
        return !program->isRunning();
    })) << "the keyboard plugged in again does not reach the panel";
    expectEndedCleanly(*program, line);
}

// Several selectors started together on one display, under a click-to-focus window manager: each
// panel that opens takes the focus from the one before, and none of that is anybody's doing.
class SeveralPanelsTest : public ::testing::TestWithParam<int> {
protected:
    XServer server;
    XClient client{server.display()};
    WindowManager windowManager{server.display()};
};

TEST_P(SeveralPanelsTest, AllStayOpenUntilAPersonCastsInOneAndThenTheOthersEndWith0)
{
    const Window elsewhere = client.openWindow({20, 20, 200, 120});
    std::vector<std::unique_ptr<Subprocess>> programs;
    ProcessOptions options;
    options.environment = programEnvironment(server.display());
    for (int i = 0; i < GetParam(); ++i)
        programs.push_back(std::make_unique<Subprocess>(
            std::vector<std::string>{RECEIVER_SELECTOR, documentFor(initDataWith({livingRoom()}))}, options));
    for (auto& program : programs)
        ASSERT_TRUE(client.waitForManagedWindowOf(program->pid(), 60s).has_value()) << program->standardError();
    settle();
    for (auto& program : programs)
        ASSERT_TRUE(program->isRunning()) << "a panel ended when another opened";

    // The person casts in the panel in front, the one with the focus.
    Subprocess* chosen = nullptr;
    std::optional<Window> front;
    ASSERT_TRUE(waitUntil([&] {
        for (auto& program : programs) {
            front = client.waitForManagedWindowOf(program->pid(), 1s);
            if (front && client.focusedWindow() == *front) {
                chosen = program.get();
                return true;
            }
        }
        return false;
    })) << "no panel has the focus";
    const Rect inside = client.geometry(*front);
    const auto [x, y] = lastCastButton(inside.x, inside.y, inside.width, inside.height);
    xdotool(server.display(), {"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
    const std::string line = selectionLineFor(livingRoom(), MediaType::tab);
    EXPECT_EQ(chosen->waitForStandardOutputLine(), line);
    for (auto& program : programs) {
        if (program.get() != chosen)
            expectEndedCleanly(*program, "");
    }
    EXPECT_TRUE(chosen->isRunning());

    const Rect other = client.geometry(elsewhere);
    xdotool(server.display(), {"mousemove", std::to_string(other.x + 10), std::to_string(other.y + 10), "click", "1"});
    expectEndedCleanly(*chosen, line);
}

INSTANTIATE_TEST_SUITE_P(, SeveralPanelsTest, ::testing::Values(2, 5, 20),
                         [](const ::testing::TestParamInfo<int>& count) { return std::to_string(count.param); });

} // namespace
} // namespace receiver_selector::test
