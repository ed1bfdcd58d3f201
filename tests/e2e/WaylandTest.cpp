// SPDX-License-Identifier: MIT
// The real program on Wayland: a real compositor (weston, nested in a private X server), the Qt
// Wayland platform and no X display to fall back to, driven with real key presses that travel
// from the X server through weston to the panel. Each test has its own X server and compositor.
// Where weston cannot run at all, the tests are skipped with weston's reason; once it runs,
// everything is checked.
#include "ProgramEnd.h"
#include "Samples.h"
#include "Subprocess.h"
#include "Weston.h"
#include "XSession.h"

#include "UniqueFd.h"

#include "receiver-selector/records/Documents.h"

#include <QImage>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace receiver_selector::test {
namespace {

class PanelOnWaylandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        try {
            weston = std::make_unique<Weston>(server.display());
        } catch (const WestonUnavailable& reason) {
            GTEST_SKIP() << "weston cannot run here: " << reason.what();
        }
    }

    std::unique_ptr<Subprocess> start(const InitData& initData, std::optional<int> standardInput = std::nullopt)
    {
        ProcessOptions options;
        options.standardInputDescriptor = standardInput;
        options.environment = weston->clientEnvironment();
        // Wayland only: without DISPLAY the program could not reach X even if it tried.
        options.environment["QT_QPA_PLATFORM"] = "wayland";
        options.environment["LC_ALL"] = "C";
        options.environment["LANG"] = "C";
        return std::make_unique<Subprocess>(std::vector<std::string>{RECEIVER_SELECTOR, documentFor(initData)},
                                            options);
    }

    // Another Wayland application opening its window beside the panel: the shell activates a new
    // window, and so takes the keyboard from the panel (this one takes no keyboard of its own).
    std::unique_ptr<Subprocess> startAnotherApplication()
    {
        ProcessOptions options;
        options.environment = weston->clientEnvironment();
        return std::make_unique<Subprocess>(std::vector<std::string>{"/usr/bin/weston-simple-shm"}, options);
    }

    // Waits until weston has given the panel's window the keyboard: from then on a key typed on
    // the X server reaches the panel, after everything weston has told it before.
    void waitForPanel(Subprocess& program)
    {
        waitUntil([&] { return weston->aWindowHasTheKeyboard() || !program.isRunning(); });
        if (weston->aWindowHasTheKeyboard())
            return;
        const bool ended = !program.isRunning();
        if (ended)
            program.waitForExit(); // collects what it wrote before it ended
        throw std::runtime_error(
            "the panel did not get the keyboard; the program " + std::string(ended ? "has ended" : "runs") +
            ", its standard error: " + program.standardError() + "\nthe end of weston's log:\n" + westonLogTail());
    }

    void key(const std::string& name) { xdotool(server.display(), {"key", name}); }

    // The end of weston's log: its protocol dump runs to many pages, the last ones tell.
    std::string westonLogTail() const
    {
        const std::string& log = weston->log();
        return log.substr(log.size() > 8000 ? log.size() - 8000 : 0);
    }

    // Whether weston passed the last key on tells a key lost on its way from one the panel did not
    // act on.
    void expectEndedCleanly(Subprocess& program, const std::string& standardOutput) const
    {
        receiver_selector::test::expectEndedCleanly(program, standardOutput,
                                                    "the end of weston's log:\n" + westonLogTail());
    }

    XServer server;
    std::unique_ptr<Weston> weston;
};

TEST_F(PanelOnWaylandTest, TabAndSpaceCastTheFirstReceiverAndEscapeThenEndsWith0)
{
    auto program = start(initDataWith({livingRoom(), kitchen()}, MediaType::tab));
    waitForPanel(*program);

    key("Tab");
    key("space");

    const std::string line = selectionLineFor(livingRoom(), MediaType::tab);
    EXPECT_EQ(program->waitForStandardOutputLine(), line);
    EXPECT_TRUE(program->isRunning()) << "the panel must stay open after a cast";

    key("Escape");
    expectEndedCleanly(*program, line);
}

// A live panel's last update, and how it ends the program: each on a compositor of its own.
struct LiveEnding {
    const char* name;
    std::string line;
    int status;
    const char* message;
    friend void PrintTo(const LiveEnding& row, std::ostream* out) { *out << row.name; }
};

class LiveOnWaylandTest : public PanelOnWaylandTest, public ::testing::WithParamInterface<LiveEnding> {};

TEST_P(LiveOnWaylandTest, ALivePanelTakesItsUpdatesAndEndsAsTheyAsk)
{
    InitData live = initDataWith({livingRoom()});
    live.liveUpdates = true;
    Pipe input;
    auto program = start(live, input.readEnd.get());
    input.readEnd.reset();
    waitForPanel(*program);
    key("Tab");
    key("space");
    const std::string line = selectionLineFor(livingRoom(), MediaType::tab);
    EXPECT_EQ(program->waitForStandardOutputLine(), line);
    const std::string& update = GetParam().line;
    ASSERT_EQ(write(input.writeEnd.get(), update.data(), update.size()), static_cast<ssize_t>(update.size()));
    const std::optional<Exit> exit = program->waitForExit();
    ASSERT_TRUE(exit.has_value()) << "the program did not end; the end of weston's log:\n" << westonLogTail();
    EXPECT_TRUE(exit->exited);
    EXPECT_EQ(exit->status, GetParam().status);
    EXPECT_EQ(program->standardOutput(), line);
    EXPECT_EQ(program->standardError(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Endings, LiveOnWaylandTest,
                         ::testing::Values(LiveEnding{"Close", *writeUpdateLine(ClosePanel{}), 0, ""},
                                           LiveEnding{"NoUpdate", "casting\n", 1,
                                                      "Error: Failed to parse update data\n"}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(PanelOnWaylandTest, AnotherWindowTakingTheKeyboardClosesThePanelWith0)
{
    auto program = start(initDataWith({livingRoom()}));
    waitForPanel(*program);
    // Weston has given the panel the keyboard, but the panel may not have heard of it yet; had
    // it never been active, losing the keyboard would not be a change for it. A key that moves
    // the focus makes it draw a frame once it has heard of everything before.
    const std::size_t framesBefore = weston->framesSinceTheKeyboardCame();
    key("Tab");
    ASSERT_TRUE(waitUntil([&] { return weston->framesSinceTheKeyboardCame() > framesBefore; }))
        << "the panel drew nothing after Tab";

    auto other = startAnotherApplication();
    expectEndedCleanly(*program, "");
    // It ended because weston took the keyboard from it for the new window, not on its own: a
    // program that ends by itself is never told that the keyboard left.
    EXPECT_EQ(weston->clientsWithWindows(), 2u);
    EXPECT_FALSE(weston->aWindowHasTheKeyboard());
    EXPECT_TRUE(other->isRunning());
}

// What weston's output shows, as a picture of the X window it fills.
QImage westonsOutput(const std::string& display, int width, int height)
{
    const std::string picture =
        std::filesystem::temp_directory_path() / ("selector-weston-title-" + std::to_string(getpid()) + ".png");
    ProcessOptions onTheServer;
    onTheServer.environment = {{"DISPLAY", display}, {"WAYLAND_DISPLAY", std::nullopt}};
    runToCompletion({GRAB_SCREEN, picture, "0", "0", std::to_string(width), std::to_string(height)}, onTheServer);
    QImage output(QString::fromStdString(picture));
    std::filesystem::remove(picture);
    return output;
}

// The rows and columns of weston's output where the panel's title bar stands: its colour across
// most of the panel's width.
struct Strip {
    int top = -1;
    int bottom = -1;
    int left = -1;
    int right = -1;
};

Strip titleBarIn(const QImage& output)
{
    constexpr QRgb titleBar = 0x333333;
    Strip strip;
    for (int y = 0; y < output.height(); ++y) {
        int run = 0;
        for (int x = 0; x < output.width(); ++x) {
            run = (output.pixel(x, y) & 0xFFFFFF) == titleBar ? run + 1 : 0;
            if (run == 200) {
                strip.top = strip.top < 0 ? y : strip.top;
                strip.bottom = y;
                strip.left = strip.left < 0 ? x - run + 1 : std::min(strip.left, x - run + 1);
            }
            if (run >= 200)
                strip.right = std::max(strip.right, x);
        }
    }
    return strip;
}

TEST_F(PanelOnWaylandTest, WhereTheCompositorDrawsNoTitleBarThePanelsOwnOffersCloseAloneWhichCloses)
{
    InitData initData = initDataWith({livingRoom()});
    initData.i18n_extensionName = "Den";
    auto program = start(initData);
    waitForPanel(*program);

    // The title bar across the panel's top: its name at the leading end, and the one button at the
    // trailing end, the rest of it bare. (Qt's own title bar had maximize and minimize beside close.)
    Strip bar;
    QImage output;
    ASSERT_TRUE(waitUntil([&] {
        output = westonsOutput(server.display(), 1024, 768);
        bar = titleBarIn(output);
        return bar.top >= 0 && bar.bottom - bar.top >= 10;
    })) << "no title bar of the panel's own on weston's screen";
    // Columns where something is drawn on the bar, in runs: the name, then the close button.
    std::vector<std::pair<int, int>> drawn;
    for (int x = bar.left; x <= bar.right; ++x) {
        bool marked = false;
        for (int y = bar.top; y <= bar.bottom && !marked; ++y)
            marked = (output.pixel(x, y) & 0xFFFFFF) != 0x333333;
        if (!marked)
            continue;
        if (!drawn.empty() && x - drawn.back().second <= 8)
            drawn.back().second = x;
        else
            drawn.emplace_back(x, x);
    }
    ASSERT_EQ(drawn.size(), 2U) << "the title bar shows " << drawn.size() << " things";
    EXPECT_LT(drawn[0].second, bar.left + (bar.right - bar.left) / 3) << "the name stands at the leading end";
    EXPECT_GT(drawn[1].first, bar.right - 40) << "the close button stands at the trailing end";

    // A click on it closes the panel, with 0 and nothing chosen.
    const int x = (drawn[1].first + drawn[1].second) / 2;
    const int y = (bar.top + bar.bottom) / 2;
    xdotool(server.display(), {"mousemove", "--sync", std::to_string(x), std::to_string(y)});
    xdotool(server.display(), {"click", "1"});
    expectEndedCleanly(*program, "");
}

class WaylandTitleTest : public PanelOnWaylandTest, public ::testing::WithParamInterface<std::string> {
protected:
    // The title the panel last gave its window, as weston's protocol dump shows it.
    std::string lastTitle()
    {
        const std::string& log = weston->log();
        const std::string request = ".set_title(";
        const std::size_t at = log.rfind(request);
        if (at == std::string::npos)
            return "(none)";
        const std::size_t start = at + request.size();
        return log.substr(start, log.find(')', start) - start);
    }
};

TEST_P(WaylandTitleTest, TheTitleIsExactlyTheExtensionNameTheEmptyOneIncluded)
{
    const std::string& name = GetParam();
    InitData initData = initDataWith({livingRoom()});
    initData.i18n_extensionName = name;
    auto program = start(initData);
    waitForPanel(*program);
    EXPECT_EQ(lastTitle(), '"' + name + '"');
    key("Escape");
    expectEndedCleanly(*program, "");
}

INSTANTIATE_TEST_SUITE_P(Names, WaylandTitleTest, ::testing::Values("Beam Lantern", ""), [](const auto& instance) {
    return instance.param.empty() ? std::string("Empty") : std::string("Named");
});

} // namespace
} // namespace receiver_selector::test
