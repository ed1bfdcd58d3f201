// SPDX-License-Identifier: MIT
// native-host-bench: what the native messaging host adds to the selector's start, in the real
// browsers, side by side in one run. On a private X server without a window manager, each run
// takes in turn:
// - the selector started directly, from its spawn to the first map of its panel;
// - in each browser, the extension's request to start a trivial native host (start-probe) up to
//   that host's main: what the browser itself takes to start a program for an extension;
// - in each browser, the extension's request to open a panel (openPanel) up to the first map of
//   the panel, through receiver-selector-native-host and the selector it starts;
// - the same through bare-host, the least a host that starts the selector can do.
// What the host adds is the chain less the browser's start of a program and less the selector's
// own time to its map, and, paired in the same run, the chain less the bare host's chain; either
// should be at most a tenth of the selector's own time.
#include "BrowserSession.h"
#include "Statistics.h"
#include "Subprocess.h"
#include "XClient.h"
#include "XSession.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace receiver_selector::bench {
namespace {

namespace fs = std::filesystem;
using test::BrowserSession;
using test::Clock;
using test::NoWindow;
using test::WindowMapped;

constexpr int warmUpRuns = 1;
constexpr const char* hostName = "org.receiver_selector.native_host";
constexpr const char* bareHostName = "org.receiver_selector.bare_host";
constexpr auto mapTimeout = std::chrono::seconds(30);

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The wall clock's milliseconds at a time of the steady clock just past.
double wallMilliseconds(Clock::time_point at)
{
    const auto wallNow = std::chrono::system_clock::now();
    const auto steadyNow = Clock::now();
    return std::chrono::duration<double, std::milli>((wallNow - (steadyNow - at)).time_since_epoch()).count();
}

std::string fileText(const fs::path& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ScratchHome {
public:
    ScratchHome()
    {
        std::string pattern = (fs::temp_directory_path() / "native-host-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("no private folder");
        path_ = pattern;
    }
    ~ScratchHome() { fs::remove_all(path_); }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The selector on its own, as a host starts it, from its spawn to its panel's first map.
double directStart(test::XClient& x, const std::string& display, const std::string& document, const fs::path& home)
{
    test::ProcessOptions options;
    options.environment = test::programEnvironment(display);
    options.environment["HOME"] = home.string();
    x.watchForMap();
    test::Subprocess selector({RECEIVER_SELECTOR, document}, options);
    const std::expected<WindowMapped, NoWindow> mapped =
        x.waitForMap(selector.endDescriptor(), selector.spawnedAt() + mapTimeout);
    if (!mapped)
        throw std::runtime_error("the selector showed no panel: " + selector.standardError());
    const double ms = milliseconds(mapped->at - selector.spawnedAt());
    selector.terminate();
    return ms;
}

struct BrowserSamples {
    std::string name;
    std::unique_ptr<BrowserSession> session;
    std::vector<double> programStart; // request to the trivial host's main
    std::vector<double> chain;        // request to the panel's map
    std::vector<double> bareChain;    // the same through the bare host
    std::vector<double> added;        // chain less program start less the run's direct start
    std::vector<double> addedToBare;  // chain less the run's bare chain
};

// What the browser takes to start a program for an extension.
double programStart(BrowserSession& session)
{
    session.command({{"command", "probe"}});
    const boost::json::object probe = session.nextReportOf("probe");
    return probe.at("startedAt").to_number<double>() - probe.at("requestedAt").to_number<double>();
}

// The extension's request to open the panel up to the panel's first map; then the panel is ended.
// `name` is the native host's name and `program` its file.
double chainStart(BrowserSession& session, test::XClient& x, const std::string& document, const char* name,
                  const fs::path& program)
{
    x.watchForMap();
    session.commandText(R"({"command":"open","timed":true,"host":")" + std::string(name) + R"(","document":)" +
                        document + "}");
    const std::expected<WindowMapped, NoWindow> mapped =
        x.waitForMap(session.endDescriptor(), Clock::now() + mapTimeout);
    if (!mapped)
        throw std::runtime_error("no panel was mapped; the browser said: " + session.said());
    const double mappedAt = wallMilliseconds(mapped->at);
    const double requestedAt = session.nextReportOf("opening").at("at").to_number<double>();
    std::vector<pid_t> hosts;
    if (!test::waitUntil([&] { return !(hosts = test::processesOf(program, session.pid())).empty(); }))
        throw std::runtime_error("the browser started no host");
    const pid_t host = hosts.front();
    const pid_t selector = BrowserSession::selectorOf(host);
    const std::vector<test::Window> panels = x.mappedWindowsOf(selector);
    if (std::ranges::find(panels, mapped->window) == panels.end())
        throw std::runtime_error("the window mapped first was not the selector's panel");
    session.command({{"command", "disconnect"}});
    session.nextReportOf("disconnected");
    if (!test::waitUntil([&] { return !test::isAlive(selector) && !test::isAlive(host); }, std::chrono::seconds(20)))
        throw std::runtime_error("the panel stayed after the extension disconnected");
    return mappedAt - requestedAt;
}

void printRow(const char* what, const std::vector<double>& samples)
{
    const Summary summary = summarize(samples);
    std::printf("  %-44s %8.1f %8.1f %8.1f\n", what, summary.median, summary.minimum, summary.maximum);
}

int run(int runs)
{
    const ScratchHome home;
    const test::XServer server(1920, 1080);
    test::XClient x(server.display());
    const std::string document = [] {
        std::string text = fileText(EXAMPLE_DOCUMENT);
        // One line, as JSON.stringify would send it.
        return boost::json::serialize(boost::json::parse(text));
    }();

    const test::BrowserFiles files{.nativeHost = NATIVE_HOST,
                                   .extension = TEST_EXTENSION,
                                   .module = EXTENSION_MODULE,
                                   .otherHosts = {{"org.receiver_selector.test_driver", TEST_DRIVER},
                                                  {"org.receiver_selector.start_probe", START_PROBE},
                                                  {bareHostName, BARE_HOST}}};
    std::vector<BrowserSamples> browsers;
    for (const test::Browser& browser : {test::debianChromium, test::debianFirefox}) {
        if (!fs::exists(browser.program)) {
            std::fprintf(stderr, "native-host-bench: %s is not installed; left out\n", browser.program);
            continue;
        }
        auto session = std::make_unique<BrowserSession>(browser, files, server.display());
        if (!session->cannotStart().empty()) {
            std::fprintf(stderr, "native-host-bench: %s left out: %s\n", browser.name, session->cannotStart().c_str());
            continue;
        }
        BrowserSamples samples;
        samples.name = browser.name;
        samples.session = std::move(session);
        browsers.push_back(std::move(samples));
    }

    std::vector<double> direct;
    for (int r = 0; r < warmUpRuns + runs; ++r) {
        const bool counted = r >= warmUpRuns;
        std::fprintf(stderr, "native-host-bench: %s\n", counted ? ("run " + std::to_string(r)).c_str() : "warm-up run");
        const double alone = directStart(x, server.display(), document, home.path());
        if (counted)
            direct.push_back(alone);
        for (BrowserSamples& browser : browsers) {
            // The program's start is taken before and after the chain, and the two averaged, so
            // that neither gains from what the other left warm.
            const double before = programStart(*browser.session);
            const double chain = chainStart(*browser.session, x, document, hostName, NATIVE_HOST);
            const double bare = chainStart(*browser.session, x, document, bareHostName, BARE_HOST);
            const double start = (before + programStart(*browser.session)) / 2;
            if (!counted)
                continue;
            browser.programStart.push_back(start);
            browser.chain.push_back(chain);
            browser.bareChain.push_back(bare);
            browser.added.push_back(chain - start - alone);
            browser.addedToBare.push_back(chain - bare);
        }
    }

    std::printf("The native host's start, %d runs on a private X server without a window manager, in ms\n", runs);
    std::printf("  %-44s %8s %8s %8s\n", "", "median", "min", "max");
    printRow("selector: spawn to its panel's map", direct);
    for (const BrowserSamples& browser : browsers) {
        std::printf("%s\n", browser.name.c_str());
        printRow("request to a trivial host's main", browser.programStart);
        printRow("request to the panel's map, through the host", browser.chain);
        printRow("request to the panel's map, through bare-host", browser.bareChain);
        printRow("host: chain less program start less selector", browser.added);
        printRow("host: chain less bare-host's chain", browser.addedToBare);
        const double selector = summarize(direct).median;
        std::printf("  of the selector's own time to its map (medians): %.1f %% and %.1f %%\n",
                    100 * summarize(browser.added).median / selector,
                    100 * summarize(browser.addedToBare).median / selector);
    }
    return 0;
}

} // namespace
} // namespace receiver_selector::bench

int main(int argc, char* argv[])
{
    int runs = 7;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            runs = std::atoi(argv[++i]);
        } else {
            std::fputs("usage: native-host-bench [--runs N]\n", stderr);
            return 2;
        }
    }
    try {
        return receiver_selector::bench::run(runs);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "native-host-bench: %s\n", error.what());
        return 1;
    }
}
