// SPDX-License-Identifier: MIT
// The native host in the real browsers: Debian's Chromium and Firefox ESR on a private X server
// under openbox, each with the tests' extension loaded and the host registered by its own
// register into a private home folder, the network out of their reach. The extension opens panels
// through the extension-side module; the test drives it and reads what reaches it through a
// second native host of the tests' own (TestDriver.cpp), and a person's presses go to the panel
// on the X server.
#include "BrowserSession.h"
#include "Samples.h"
#include "Subprocess.h"
#include "UniqueFd.h"
#include "XClient.h"
#include "XSession.h"

#include "receiver-selector/records/Documents.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace receiver_selector::test {
namespace {

namespace fs = std::filesystem;

boost::json::object openCommand(const InitData& initData)
{
    return {{"command", "open"}, {"document", boost::json::parse(documentFor(initData))}};
}

std::string selectionText(const Receiver& receiver, MediaType mediaType)
{
    std::string line = selectionLineFor(receiver, mediaType);
    line.pop_back();
    return line;
}

const boost::json::object closedEnd{
    {"kind", "ended"}, {"exitStatus", 0}, {"signal", nullptr}, {"message", ""}, {"error", nullptr}};

class BrowserTest : public ::testing::TestWithParam<Browser> {
protected:
    BrowserTest() : windowManager(server.display()), client(server.display()) {}

    void SetUp() override
    {
        if (!fs::exists(GetParam().program))
            GTEST_SKIP() << GetParam().program << " is not installed: scripts/install-deps.sh test installs it";
        const BrowserFiles files{.nativeHost = NATIVE_HOST,
                                 .extension = TEST_EXTENSION,
                                 .module = EXTENSION_MODULE,
                                 .otherHosts = {{"org.receiver_selector.test_driver", TEST_DRIVER}}};
        browser = std::make_unique<BrowserSession>(GetParam(), files, server.display());
        if (!browser->cannotStart().empty())
            GTEST_SKIP() << browser->cannotStart();
    }

    // The panel of the selector the browser's native host started, with the keyboard.
    Window waitForPanel(pid_t selector)
    {
        const std::optional<Window> panel = client.waitForManagedWindowOf(selector, BrowserSession::wait);
        if (!panel)
            throw std::runtime_error("no panel appeared; the browser said: " + browser->said());
        if (!waitUntil([&] { return client.focusedWindow() == *panel; }))
            throw std::runtime_error("the panel did not get the keyboard");
        return *panel;
    }

    void key(const std::string& name) { xdotool(server.display(), {"key", name}); }

    XServer server;
    WindowManager windowManager;
    XClient client;
    std::unique_ptr<BrowserSession> browser;
};

TEST_P(BrowserTest, APressReachesTheExtensionByteForByte)
{
    // A name cut in the middle of an emoji, as JavaScript holds it, reaches the panel as U+FFFD and
    // comes back so; the largest port a JavaScript Number holds exactly comes back exact.
    const std::string cut = R"({"friendlyName":"Den \"west\" \ud83d","host":"fe80::1%eth0","id":"den-\u00e9",)"
                            R"("port":9007199254740991})";
    const Receiver den{"Den \"west\" \xEF\xBF\xBD", "fe80::1%eth0", "den-\xC3\xA9", 9007199254740991};
    const std::string document = documentFor(initDataWith({livingRoom()}));
    const std::size_t receiversEnd = document.find("}]") + 1;
    browser->commandText(R"({"command":"open","document":)" + document.substr(0, receiversEnd) + "," + cut +
                         document.substr(receiversEnd) + "}");
    const pid_t host = browser->nativeHost();
    const pid_t selector = BrowserSession::selectorOf(host);
    waitForPanel(selector);

    key("Down");
    key("End");
    key("Return");
    const boost::json::object selection = browser->nextReport();
    EXPECT_EQ(selection.at("event"), "selection");
    EXPECT_EQ(selection.at("text").as_string(), selectionText(den, MediaType::screen));
    EXPECT_TRUE(isAlive(selector)) << "the panel closed with the choice";

    client.takeFocus();
    EXPECT_EQ(browser->nextReport(), (boost::json::object{{"event", "end"}, {"detail", closedEnd}}));
    EXPECT_TRUE(waitUntil([&] { return !isAlive(host); })) << "the host stayed after the end";
}

TEST_P(BrowserTest, ALivePanelTakesUpdatesShowsAFailedCastInItsRowAndTakesASecondChoice)
{
    InitData live = initDataWith({});
    live.liveUpdates = true;
    browser->command(openCommand(live));
    const Window panel = waitForPanel(BrowserSession::selectorOf(browser->nativeHost()));
    xdotool(server.display(), {"mousemove", "0", "0"});
    const int empty = client.geometry(panel).height;
    browser->command({{"command", "update"},
                      {"receivers", boost::json::array{receiverObject(livingRoom()), receiverObject(kitchen())}}});
    EXPECT_EQ(browser->nextReport(), (boost::json::object{{"event", "sent"}, {"sent", true}}));
    ASSERT_TRUE(waitUntil([&] { return client.geometry(panel).height > empty; })) << "the receivers never came";

    // The kitchen, the second row: its cast fails, and the words show in its row, the last.
    key("Tab");
    key("Tab");
    key("space");
    EXPECT_EQ(browser->nextReport().at("text").as_string(), selectionText(kitchen(), MediaType::tab));
    const Rect casting = client.geometry(panel);
    EXPECT_EQ(failureColouredIn(server.display(), casting).count, 0);
    browser->command({{"command", "castFailed"}, {"text", "The kitchen speaker is busy."}});
    EXPECT_EQ(browser->nextReport(), (boost::json::object{{"event", "sent"}, {"sent", true}}));
    Rect failed;
    ASSERT_TRUE(waitUntil([&] { return (failed = client.geometry(panel)).height > casting.height; }));
    Coloured words;
    EXPECT_TRUE(waitUntil([&] { return (words = failureColouredIn(server.display(), failed)).count > 20; }))
        << "the words did not show";
    EXPECT_GT(words.top, casting.y + casting.height / 2) << "the words are not in the last row";

    // The focus is on the kitchen's button again; the second choice is the row above.
    key("shift+Tab");
    key("space");
    EXPECT_EQ(browser->nextReport().at("text").as_string(), selectionText(livingRoom(), MediaType::tab));
    browser->command({{"command", "close"}});
    EXPECT_EQ(browser->nextReport(), (boost::json::object{{"event", "sent"}, {"sent", true}}));
    EXPECT_EQ(browser->nextReport(), (boost::json::object{{"event", "end"}, {"detail", closedEnd}}));
}

TEST_P(BrowserTest, TheExtensionDisconnectingEndsTheSelectorAndTheHost)
{
    browser->command(openCommand(initDataWith({livingRoom(), kitchen()})));
    const pid_t host = browser->nativeHost();
    const pid_t selector = BrowserSession::selectorOf(host);
    waitForPanel(selector);
    browser->command({{"command", "disconnect"}});
    EXPECT_EQ(browser->nextReport(),
              (boost::json::object{{"event", "end"}, {"detail", {{"kind", "disconnected"}, {"message", ""}}}}));
    EXPECT_EQ(browser->nextReport(), (boost::json::object{{"event", "disconnected"}}));
    EXPECT_TRUE(waitUntil([&] { return !isAlive(selector) && !isAlive(host); }))
        << "the selector " << (isAlive(selector) ? "stayed" : "went") << ", the host "
        << (isAlive(host) ? "stayed" : "went");
}

TEST_P(BrowserTest, AMessageTheHostRefusesGetsItsErrorAndThePanelGoesOn)
{
    browser->command(openCommand(initDataWith({livingRoom(), kitchen()})));
    const pid_t selector = BrowserSession::selectorOf(browser->nativeHost());
    waitForPanel(selector);

    // Through the module: an update to a panel that is not live.
    browser->command({{"command", "update"}, {"receivers", boost::json::array{}}});
    std::vector<boost::json::object> passed;
    const boost::json::object refused = browser->nextReportOf("error", &passed);
    EXPECT_EQ(refused.at("detail"),
              (boost::json::object{
                  {"code", "not-live"},
                  {"message", R"(the panel is not live: its document did not ask for "liveUpdates": true)"}}));
    // Through a connection of the extension's own: what the module never sends.
    browser->command(
        {{"command", "raw"}, {"messages", boost::json::array{42, "open", boost::json::object{{"close", true}}}}});
    std::vector<std::string> raw;
    for (int i = 0; i < 3; ++i)
        raw.emplace_back(browser->nextReportOf("raw", &passed).at("text").as_string());
    EXPECT_EQ(
        raw,
        (std::vector<std::string>{
            R"({"error":{"code":"not-an-object","message":"the message is not a JSON object"}})",
            R"({"error":{"code":"not-an-object","message":"the message is not a JSON object"}})",
            R"({"error":{"code":"not-open","message":"no panel is open: the first message is {\"open\": DOCUMENT}"}})"}));

    // The panel went on.
    // From the pop-up, where the focus starts, to the first row's button.
    key("Tab");
    key("Return");
    EXPECT_EQ(browser->nextReportOf("selection", &passed).at("text").as_string(),
              selectionText(livingRoom(), MediaType::tab));
    EXPECT_TRUE(isAlive(selector));
}

INSTANTIATE_TEST_SUITE_P(Browsers, BrowserTest, ::testing::Values(debianChromium, debianFirefox),
                         [](const ::testing::TestParamInfo<Browser>& browser) {
                             return std::string(browser.param.name);
                         });

} // namespace
} // namespace receiver_selector::test
