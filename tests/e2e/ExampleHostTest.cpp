// SPDX-License-Identifier: MIT
// The example host, end to end on a private X server: it starts the real selector through the host
// library, a person chooses with real key presses, and the host reports the choice while the panel
// is still open. The same test runs on the build tree's programs and, with EXAMPLE_HOST and
// RECEIVER_SELECTOR set, on the ones built against the installed package; RECEIVER_SELECTOR set
// but empty starts the host without a selector, so that it runs its library's default.
#include "ProgramEnd.h"
#include "Subprocess.h"
#include "XClient.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace receiver_selector::test {
namespace {

std::string fromEnvironment(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

class ExampleHostTest : public ::testing::Test {
public:
    ExampleHostTest() : client(server.display()) {}

    std::unique_ptr<Subprocess> startHost(bool live = false)
    {
        ProcessOptions options;
        options.environment = programEnvironment(server.display());
        std::vector<std::string> command{fromEnvironment("EXAMPLE_HOST", EXAMPLE_HOST)};
        if (live)
            command.emplace_back("--live");
        const char* selector = std::getenv("RECEIVER_SELECTOR");
        if (selector == nullptr)
            command.emplace_back(RECEIVER_SELECTOR);
        else if (*selector != '\0')
            command.emplace_back(selector);
        return std::make_unique<Subprocess>(command, options);
    }

    // The selector the host started: its only child.
    static pid_t selectorOf(Subprocess& host)
    {
        pid_t child = -1;
        const std::string children =
            "/proc/" + std::to_string(host.pid()) + "/task/" + std::to_string(host.pid()) + "/children";
        if (!waitUntil([&] { return std::ifstream(children) >> child ? child > 0 : false; }))
            throw std::runtime_error("the host started no selector; it said: " + host.standardError());
        return child;
    }

    // The panel of the selector the host started.
    Window waitForPanel(Subprocess& host) { return client.waitForPanel(selectorOf(host), host); }

    void key(const std::string& name) { xdotool(server.display(), {"key", name}); }

    XServer server;
    XClient client;
};

TEST_F(ExampleHostTest, ReportsTheChoiceWhileThePanelIsOpenAndItsEndAfterwards)
{
    auto host = startHost();
    const pid_t selector = selectorOf(*host);
    client.waitForPanel(selector, *host);

    // The screen in the pop-up, then the last row's cast button.
    key("Down");
    key("End");
    key("Return");
    const std::string line = "casting screen to Bedroom at 192.168.1.42:7300 (bedroom-tv)\n";
    EXPECT_EQ(host->waitForStandardOutputLine(), line);
    EXPECT_TRUE(host->isRunning());
    EXPECT_TRUE(isAlive(selector)) << "the panel closed with the choice";

    client.takeFocus();
    expectEndedCleanly(*host, line + "the panel closed with status 0\n");
}

TEST_F(ExampleHostTest, ReportsAPanelClosedWithoutAChoice)
{
    auto host = startHost();
    waitForPanel(*host);

    key("Escape");
    expectEndedCleanly(*host, "closed without choosing\n");
}

TEST_F(ExampleHostTest, LiveFindsItsReceiversReportsAFailedCastInItsRowAndCastsTheNextChoice)
{
    // The panel of the example's three receivers, as the host offers them when it is not live: the
    // height the live panel comes to once it has found them all.
    int threeRows = 0;
    {
        auto host = startHost();
        threeRows = client.geometry(waitForPanel(*host)).height;
        key("Escape");
        expectEndedCleanly(*host, "closed without choosing\n");
    }

    auto host = startHost(true);
    const Window panel = waitForPanel(*host);
    xdotool(server.display(), {"mousemove", "0", "0"});
    const std::string found = "found Living room\nfound Kitchen\nfound Bedroom\n";
    EXPECT_EQ(host->waitForStandardOutputLines(3), found);
    ASSERT_TRUE(waitUntil([&] { return client.geometry(panel).height == threeRows; }))
        << "the panel is " << client.geometry(panel).height << " high, not " << threeRows;

    // The kitchen, the second row: its cast fails, and the panel shows why, with the focus there.
    key("Tab");
    key("Tab");
    key("space");
    const std::string failed = found + "could not cast to Kitchen: it is busy\n";
    EXPECT_EQ(host->waitForStandardOutputLines(4), failed);
    ASSERT_TRUE(waitUntil([&] { return client.geometry(panel).height > threeRows; }));

    // The next choice, the row below it, is cast, and the panel closed.
    key("Tab");
    key("space");
    expectEndedCleanly(*host, failed + "casting tab to Bedroom at 192.168.1.42:7300 (bedroom-tv)\n" +
                                  "the panel closed with status 0\n");
}

} // namespace
} // namespace receiver_selector::test
