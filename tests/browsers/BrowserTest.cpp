// SPDX-License-Identifier: MIT
// The native host in the real browsers: Debian's Chromium and Firefox ESR on a private X server
// under openbox, each with the tests' extension loaded and the host registered by its own
// register into a private home folder, the network out of their reach. The extension opens panels
// through the extension-side module; the test drives it and reads what reaches it through a
// second native host of the tests' own (TestDriver.cpp), and a person's presses go to the panel
// on the X server.
#include "NativeMessages.h"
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

enum class Family { chromium, firefox };

struct Browser {
    const char* name;
    const char* program;
    Family family;
    friend void PrintTo(const Browser& browser, std::ostream* out) { *out << browser.name; }
};

// The tests' extension's id in each browser: Chromium's follows from the public key in its
// manifest, Firefox's is the one its manifest names.
constexpr const char* chromiumExtensionId = "epdjlpkhmdeahcginaeofekeihfnjejf";
constexpr const char* firefoxExtensionId = "selector-test@receiver-selector.test";
constexpr const char* driverName = "org.receiver_selector.test_driver";
constexpr auto browserWait = 90s;

void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// The process's parent, from /proc; 0 when it has gone.
pid_t parentOf(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(file, stat))
        return 0;
    const std::size_t end = stat.rfind(')');
    pid_t parent = 0;
    return end != std::string::npos && std::sscanf(stat.c_str() + end + 2, "%*c %d", &parent) == 1 ? parent : 0;
}

bool descendsFrom(pid_t pid, pid_t ancestor)
{
    for (pid_t at = pid; at > 1; at = parentOf(at))
        if (at == ancestor)
            return true;
    return false;
}

// The running processes of this program that the browser started.
std::vector<pid_t> processesOf(const fs::path& program, pid_t browser)
{
    std::vector<pid_t> found;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (!std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        std::error_code error;
        const pid_t pid = std::stoi(name);
        if (fs::read_symlink(entry.path() / "exe", error) == program && isAlive(pid) && descendsFrom(pid, browser))
            found.push_back(pid);
    }
    return found;
}

// A TCP port on the loopback address that nobody listens on, held for as long as the object
// lives: a connection to it is refused at once.
class ClosedPort {
public:
    ClosedPort() : socket_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(socket_.get(), reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            getsockname(socket_.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("no loopback port to hold");
        port_ = ntohs(address.sin_port);
    }
    int port() const { return port_; }

private:
    UniqueFd socket_;
    int port_ = 0;
};

// Firefox's preferences for the private profile: unsigned add-ons from the profile, and nothing
// that reaches the network, every proxy at a closed port.
std::string firefoxPreferences(int closedPort)
{
    const std::string port = std::to_string(closedPort);
    std::string prefs;
    const auto pref = [&](const std::string& name, const std::string& value) {
        prefs += "user_pref(\"" + name + "\", " + value + ");\n";
    };
    pref("xpinstall.signatures.required", "false");
    pref("extensions.autoDisableScopes", "0");
    pref("extensions.enabledScopes", "5");
    pref("network.proxy.type", "1");
    for (const char* kind : {"http", "ssl", "socks"}) {
        pref(std::string("network.proxy.") + kind, "\"127.0.0.1\"");
        pref(std::string("network.proxy.") + kind + "_port", port);
    }
    pref("network.proxy.no_proxies_on", "\"\"");
    pref("network.proxy.allow_hijacking_localhost", "true");
    for (const char* off : {"app.update.enabled",
                            "app.update.auto",
                            "extensions.update.enabled",
                            "extensions.getAddons.cache.enabled",
                            "extensions.systemAddon.update.enabled",
                            "datareporting.healthreport.uploadEnabled",
                            "datareporting.policy.dataSubmissionEnabled",
                            "toolkit.telemetry.enabled",
                            "toolkit.telemetry.unified",
                            "app.normandy.enabled",
                            "browser.shell.checkDefaultBrowser",
                            "browser.aboutwelcome.enabled",
                            "browser.safebrowsing.malware.enabled",
                            "browser.safebrowsing.phishing.enabled",
                            "browser.safebrowsing.downloads.enabled",
                            "network.captive-portal-service.enabled",
                            "network.connectivity-service.enabled",
                            "browser.newtabpage.enabled",
                            "media.gmp-manager.updateEnabled",
                            "browser.sessionstore.resume_from_crash",
                            "network.dns.disablePrefetch",
                            "network.prefetch-next",
                            "browser.region.update.enabled"})
        pref(off, "false");
    pref("network.dns.disablePrefetch", "true");
    pref("browser.startup.homepage_override.mstone", "\"ignore\"");
    pref("startup.homepage_welcome_url", "\"\"");
    pref("datareporting.policy.firstRunURL", "\"\"");
    pref("browser.startup.page", "0");
    return prefs;
}

// One browser with the tests' extension, on the display, for one test.
class BrowserSession {
public:
    BrowserSession(const Browser& browser, const std::string& display) : browser_(browser)
    {
        std::string pattern = (fs::temp_directory_path() / "browser-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("no private folder");
        dir_ = pattern;
        home_ = dir_ / "home";
        fs::create_directories(home_);
        register_();
        const fs::path socketPath = dir_ / "driver.socket";
        listen_(socketPath);

        ProcessOptions options;
        options.environment = programEnvironment(display);
        options.environment["HOME"] = home_.string();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "DBUS_SESSION_BUS_ADDRESS"})
            options.environment[name] = std::nullopt;
        options.environment["RECEIVER_SELECTOR_TEST_SOCKET"] = socketPath.string();
        options.environment["MOZ_CRASHREPORTER_DISABLE"] = "1";
        // What a browser says goes to a file, read only should it fail: it says a lot.
        messages_ = unnamedFile();
        options.standardErrorDescriptor = messages_.get();
        options.standardOutputFile = "/dev/null";
        process_ = std::make_unique<Subprocess>(browser.family == Family::chromium ? chromium_() : firefox_(), options);
        connectDriver_();
    }
    ~BrowserSession()
    {
        if (process_)
            process_->terminate(5s);
        fs::remove_all(dir_);
    }
    BrowserSession(const BrowserSession&) = delete;
    BrowserSession& operator=(const BrowserSession&) = delete;

    // Why the browser could not start, when it could not; the session is then of no use.
    const std::string& cannotStart() const { return cannotStart_; }
    pid_t pid() const { return process_->pid(); }
    const fs::path& home() const { return home_; }

    void command(const boost::json::object& command) { commandText(boost::json::serialize(command)); }
    // A command as its JSON text, for what Boost.JSON would not write (half a surrogate pair).
    void commandText(const std::string& json)
    {
        const std::string frame = framedMessage(json);
        ASSERT_EQ(write(driver_.get(), frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
    }

    // The extension's next report; throws when none comes.
    boost::json::object nextReport()
    {
        const auto deadline = Clock::now() + browserWait;
        for (;;) {
            if (std::vector<std::string> reports = framedMessagesIn(received_); !reports.empty()) {
                received_.erase(0, sizeof(std::uint32_t) + reports.front().size());
                return boost::json::parse(reports.front()).as_object();
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd readable{driver_.get(), POLLIN, 0};
            if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0)
                throw std::runtime_error("the extension reported nothing more; the browser said: " + said());
            std::array<char, 65536> buffer;
            const ssize_t got = read(driver_.get(), buffer.data(), buffer.size());
            if (got <= 0)
                throw std::runtime_error("the extension's driver went; the browser said: " + said());
            received_.append(buffer.data(), static_cast<std::size_t>(got));
        }
    }

    // The next report of this kind, the ones before it in `passed`.
    boost::json::object nextReportOf(const std::string& event, std::vector<boost::json::object>* passed = nullptr)
    {
        for (;;) {
            boost::json::object report = nextReport();
            if (report.at("event").as_string() == event)
                return report;
            if (passed != nullptr)
                passed->push_back(std::move(report));
        }
    }

    // The native host the browser started for a panel, and the selector that host started.
    pid_t nativeHost()
    {
        std::vector<pid_t> hosts;
        if (!waitUntil([&] { return !(hosts = processesOf(NATIVE_HOST, pid())).empty(); }, browserWait))
            throw std::runtime_error("the browser started no native host; it said: " + said());
        return hosts.front();
    }
    static pid_t selectorOf(pid_t host)
    {
        pid_t child = -1;
        const std::string children = "/proc/" + std::to_string(host) + "/task/" + std::to_string(host) + "/children";
        if (!waitUntil([&] { return std::ifstream(children) >> child ? child > 0 : false; }))
            throw std::runtime_error("the native host started no selector");
        return child;
    }

    std::string said() const { return contentsOf(messages_); }

private:
    // The host as a person registers it, with its own register, and the tests' driver beside it.
    void register_()
    {
        const bool chromium = browser_.family == Family::chromium;
        const std::string id = chromium ? chromiumExtensionId : firefoxExtensionId;
        ProcessOptions options;
        options.environment = {{"HOME", home_.string()}, {"XDG_CONFIG_HOME", std::nullopt}};
        const Completed registered = runToCompletion(
            {NATIVE_HOST, "register", "--browser", chromium ? "chromium" : "firefox", "--extension", id}, options);
        if (registered.exit.status != 0 || !registered.exit.exited)
            throw std::runtime_error("register failed: " + registered.standardError);
        const fs::path folder =
            home_ / (chromium ? ".config/chromium/NativeMessagingHosts" : ".mozilla/native-messaging-hosts");
        const std::string allowed = chromium ? R"("allowed_origins": ["chrome-extension://)" + id + R"(/"])"
                                             : R"("allowed_extensions": [")" + id + R"("])";
        writeFile(folder / (std::string(driverName) + ".json"),
                  R"({"name": ")" + std::string(driverName) + R"(", "description": "the tests' driver", "path": ")" +
                      TEST_DRIVER + R"(", "type": "stdio", )" + allowed + "}\n");
    }

    // The extension's files: the tests' own, and the module as the package installs it.
    fs::path extension_(const char* manifest)
    {
        const fs::path folder = dir_ / "extension";
        fs::create_directories(folder);
        const fs::path source = fs::path(TEST_EXTENSION);
        fs::copy_file(source / manifest, folder / "manifest.json");
        for (const char* file : {"background.js", "background.html"})
            fs::copy_file(source / file, folder / file);
        fs::copy_file(EXTENSION_MODULE, folder / "receiver-selector.js");
        return folder;
    }

    std::vector<std::string> chromium_()
    {
        std::vector<std::string> command{browser_.program,
                                         "--no-first-run",
                                         "--disable-background-networking",
                                         "--disable-component-update",
                                         "--disable-sync",
                                         "--disable-default-apps",
                                         "--load-extension=" + extension_("chromium-manifest.json").string()};
        // Chromium's sandbox refuses to run as root; a person's browser keeps it.
        if (geteuid() == 0)
            command.emplace_back("--no-sandbox");
        command.emplace_back("about:blank");
        return command;
    }

    std::vector<std::string> firefox_()
    {
        const fs::path profile = dir_ / "profile";
        writeFile(profile / "user.js", firefoxPreferences(closedPort_.port()));
        // An unsigned add-on placed in the profile, as a file named after its id.
        const fs::path folder = extension_("firefox-manifest.json");
        const fs::path xpi = profile / "extensions" / (std::string(firefoxExtensionId) + ".xpi");
        fs::create_directories(xpi.parent_path());
        std::vector<std::string> zip{"/usr/bin/python3", "-m", "zipfile", "-c", xpi.string()};
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            zip.push_back(entry.path().string());
        const Completed zipped = runToCompletion(zip);
        if (zipped.exit.status != 0)
            throw std::runtime_error("cannot pack the add-on: " + zipped.standardError);
        return {browser_.program, "--profile", profile.string(), "--no-remote", "--new-instance", "about:blank"};
    }

    void listen_(const fs::path& path)
    {
        listener_ = UniqueFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (bind(listener_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_.get(), 1) != 0)
            throw std::runtime_error("cannot listen on " + path.string());
    }

    // Waits for the extension's driver to connect and say it is ready, or for the browser to end.
    void connectDriver_()
    {
        const auto deadline = Clock::now() + browserWait;
        while (Clock::now() < deadline) {
            std::array<pollfd, 2> watched{pollfd{listener_.get(), POLLIN, 0},
                                          pollfd{process_->endDescriptor(), POLLIN, 0}};
            poll(watched.data(), watched.size(), 1000);
            if ((watched[1].revents & POLLIN) != 0) {
                const std::optional<Exit> exit = process_->waitForExit(1s);
                cannotStart_ = std::string(browser_.name) + " ended at start (" + (exit ? describe(*exit) : "?") +
                               "); it said: " + said();
                return;
            }
            if ((watched[0].revents & POLLIN) != 0) {
                driver_ = UniqueFd(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
                if (nextReport().at("event").as_string() != "ready")
                    throw std::runtime_error("the extension did not start with ready");
                return;
            }
        }
        throw std::runtime_error(std::string("the extension never reached its driver; ") + browser_.name +
                                 " said: " + said());
    }

    Browser browser_;
    fs::path dir_;
    fs::path home_;
    ClosedPort closedPort_;
    UniqueFd listener_;
    UniqueFd driver_;
    UniqueFd messages_;
    std::string received_;
    std::string cannotStart_;
    std::unique_ptr<Subprocess> process_;
};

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
        browser = std::make_unique<BrowserSession>(GetParam(), server.display());
        if (!browser->cannotStart().empty())
            GTEST_SKIP() << browser->cannotStart();
    }

    // The panel of the selector the browser's native host started, with the keyboard.
    Window waitForPanel(pid_t selector)
    {
        const std::optional<Window> panel = client.waitForManagedWindowOf(selector, browserWait);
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

INSTANTIATE_TEST_SUITE_P(Browsers, BrowserTest,
                         ::testing::Values(Browser{"Chromium", "/usr/bin/chromium", Family::chromium},
                                           Browser{"Firefox", "/usr/bin/firefox-esr", Family::firefox}),
                         [](const ::testing::TestParamInfo<Browser>& browser) {
                             return std::string(browser.param.name);
                         });

} // namespace
} // namespace receiver_selector::test
