// SPDX-License-Identifier: MIT
#include "BrowserSession.h"

#include "NativeMessages.h"
#include "XSession.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace receiver_selector::test {

namespace fs = std::filesystem;

namespace {

// Makes the folders on the way first. The stream is a temporary, closed at the end of its
// statement, so the text has been handed to the system before a browser is started to read it.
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
    // The second field is the program's name in parentheses, and it may hold spaces and
    // parentheses itself, so the fields are counted from the last one. In "812 (Web Content) S 790
    // ..." the scan starts at "S", skips it and reads 790.
    const std::size_t end = stat.rfind(')');
    pid_t parent = 0;
    return end != std::string::npos && std::sscanf(stat.c_str() + end + 2, "%*c %d", &parent) == 1 ? parent : 0;
}

bool descendsFrom(pid_t pid, pid_t ancestor)
{
    // A process counts as its own descendant. The walk ends at process 1, or at the 0 that
    // parentOf() gives for a process that has gone in the meantime.
    for (pid_t at = pid; at > 1; at = parentOf(at))
        if (at == ancestor)
            return true;
    return false;
}

// Firefox's preferences for the private profile: unsigned add-ons from the profile, and nothing
// that reaches the network, every proxy at a closed port.
std::string firefoxPreferences(int closedPort)
{
    const std::string port = std::to_string(closedPort);
    std::string prefs;
    // The value goes in as it is, so strings have to bring their own quotes while numbers and
    // booleans have none: "false" gives `false`, and "\"ignore\"" gives a quoted string.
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
    // Firefox otherwise goes around the proxy for localhost; with this, such requests too end at
    // the closed port.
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

} // namespace

// The program has to be given as the kernel reports it, absolute and with links resolved, for it
// is compared with the target of /proc/PID/exe. The ancestor keeps out copies of the program that
// other sessions started.
std::vector<pid_t> processesOf(const fs::path& program, pid_t ancestor)
{
    std::vector<pid_t> found;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // /proc also holds entries such as "self" and "meminfo", on which stoi would throw.
        if (!std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        std::error_code error;
        const pid_t pid = std::stoi(name);
        // A process may end between the listing and this line, or its link may not be readable.
        // The error code then leaves an empty path, which matches no program, and the search goes
        // on.
        if (fs::read_symlink(entry.path() / "exe", error) == program && isAlive(pid) && descendsFrom(pid, ancestor))
            found.push_back(pid);
    }
    return found;
}

// Bound but never listening: connections to the port are refused, and as long as the socket is
// held no other program can be given the port. The object therefore has to live as long as the
// browser that is pointed at it.
ClosedPort::ClosedPort() : socket_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port in the zeroed address is 0, which lets the kernel choose a free one; getsockname()
    // then tells which it chose.
    if (bind(socket_.get(), reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(socket_.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("no loopback port to hold");
    port_ = ntohs(address.sin_port);
}

// The order matters: the home has to exist before the hosts are registered in it, and the driver's
// socket has to listen before the browser starts, as the extension may reach for it at once. The
// constructor returns when the extension has said "ready", or when the browser ended at start.
BrowserSession::BrowserSession(const Browser& browser, BrowserFiles files, const std::string& display)
    : browser_(browser), files_(std::move(files))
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
    // Without these the browser falls back on folders under HOME, which is the private one, and
    // does not reach the session bus of the person running the tests.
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

BrowserSession::~BrowserSession()
{
    // The browser writes to its profile while it runs, so it has to end before the folder is
    // removed.
    if (process_)
        process_->terminate(5s);
    fs::remove_all(dir_);
}

void BrowserSession::command(const boost::json::object& command)
{
    commandText(boost::json::serialize(command));
}

// Takes text as it is, so that a test can also send what a JSON object could not express. A frame
// that is written only in part counts as a failure, as the receiver could no longer tell where the
// next one starts.
void BrowserSession::commandText(const std::string& json)
{
    const std::string frame = framedMessage(json);
    if (write(driver_.get(), frame.data(), frame.size()) != static_cast<ssize_t>(frame.size()))
        throw std::runtime_error("the extension's driver takes no command; the browser said: " + said());
}

boost::json::object BrowserSession::nextReport()
{
    // One deadline for the whole call: a report that trickles in does not get a new allowance with
    // each read.
    const auto deadline = Clock::now() + BrowserSession::wait;
    for (;;) {
        if (std::vector<std::string> reports = framedMessagesIn(received_); !reports.empty()) {
            // Only the first report is taken, and others that came in the same read stay for the
            // next call. A report of 20 bytes removes 24, its four-byte length included.
            received_.erase(0, sizeof(std::uint32_t) + reports.front().size());
            return boost::json::parse(reports.front()).as_object();
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd readable{driver_.get(), POLLIN, 0};
        // The time left is checked first because a negative timeout would make poll() wait without
        // end.
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            throw std::runtime_error("the extension reported nothing more; the browser said: " + said());
        std::array<char, 65536> buffer;
        const ssize_t got = read(driver_.get(), buffer.data(), buffer.size());
        // Zero means that the other end closed the connection, so nothing further can come.
        if (got <= 0)
            throw std::runtime_error("the extension's driver went; the browser said: " + said());
        received_.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

boost::json::object BrowserSession::nextReportOf(const std::string& event, std::vector<boost::json::object>* passed)
{
    // Reports of other events that come first are used up here: they go to `passed` in their
    // order, or are dropped when it is null. Each one that arrives starts the time allowed for the
    // next anew.
    for (;;) {
        boost::json::object report = nextReport();
        if (report.at("event").as_string() == event)
            return report;
        if (passed != nullptr)
            passed->push_back(std::move(report));
    }
}

pid_t BrowserSession::nativeHost()
{
    std::vector<pid_t> hosts;
    // The browser starts the host in its own time, so the search is repeated until it finds one
    // among the browser's descendants.
    if (!waitUntil([&] { return !(hosts = processesOf(files_.nativeHost, pid())).empty(); }, BrowserSession::wait))
        throw std::runtime_error("the browser started no native host; it said: " + said());
    return hosts.front();
}

pid_t BrowserSession::selectorOf(pid_t host)
{
    pid_t child = -1;
    const std::string children = "/proc/" + std::to_string(host) + "/task/" + std::to_string(host) + "/children";
    // The kernel lists the pids of the children that the host's main thread started, separated by
    // spaces, and the first is taken. While there is none the read fails, and the file is opened
    // afresh at the next try.
    if (!waitUntil([&] { return std::ifstream(children) >> child ? child > 0 : false; }))
        throw std::runtime_error("the native host started no selector");
    return child;
}

void BrowserSession::register_()
{
    const bool chromium = browser_.family == Family::chromium;
    const std::string id = chromium ? chromiumExtensionId : firefoxExtensionId;
    ProcessOptions options;
    // Registration has to see the same home as the browser will, and no XDG_CONFIG_HOME that would
    // lead it elsewhere; otherwise the browser would not find the host.
    options.environment = {{"HOME", home_.string()}, {"XDG_CONFIG_HOME", std::nullopt}};
    const Completed registered = runToCompletion(
        {files_.nativeHost, "register", "--browser", chromium ? "chromium" : "firefox", "--extension", id}, options);
    if (registered.exit.status != 0 || !registered.exit.exited)
        throw std::runtime_error("register failed: " + registered.standardError);
    const fs::path folder =
        home_ / (chromium ? ".config/chromium/NativeMessagingHosts" : ".mozilla/native-messaging-hosts");
    // Chromium names an extension by its origin, with a slash at the end, and Firefox by its bare
    // id; each browser reads only its own key.
    const std::string allowed = chromium ? R"("allowed_origins": ["chrome-extension://)" + id + R"(/"])"
                                         : R"("allowed_extensions": [")" + id + R"("])";
    // Browsers look a host up by its file's name, so the name before ".json" and the one inside
    // have to be the same.
    for (const auto& [name, program] : files_.otherHosts)
        writeFile(folder / (name + ".json"), R"({"name": ")" + name +
                                                 R"(", "description": "the tests' own", "path": ")" + program.string() +
                                                 R"(", "type": "stdio", )" + allowed + "}\n");
}

fs::path BrowserSession::extension_(const char* manifest)
{
    const fs::path folder = dir_ / "extension";
    fs::create_directories(folder);
    const fs::path source = files_.extension;
    // The source folder keeps one manifest for each browser, but an extension's manifest has to be
    // called manifest.json.
    fs::copy_file(source / manifest, folder / "manifest.json");
    for (const char* file : {"background.js", "background.html"})
        fs::copy_file(source / file, folder / file);
    fs::copy_file(files_.module, folder / "receiver-selector.js");
    return folder;
}

std::vector<std::string> BrowserSession::chromium_()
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

std::vector<std::string> BrowserSession::firefox_()
{
    const fs::path profile = dir_ / "profile";
    // Firefox reads user.js when it starts, so the file has to be there before the process is.
    writeFile(profile / "user.js", firefoxPreferences(closedPort_.port()));
    // An unsigned add-on placed in the profile, as a file named after its id.
    const fs::path folder = extension_("firefox-manifest.json");
    const fs::path xpi = profile / "extensions" / (std::string(firefoxExtensionId) + ".xpi");
    fs::create_directories(xpi.parent_path());
    // The files are named one by one and not as their folder, because zipfile stores each under
    // its own name at the top of the archive, where Firefox expects manifest.json.
    std::vector<std::string> zip{"/usr/bin/python3", "-m", "zipfile", "-c", xpi.string()};
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        zip.push_back(entry.path().string());
    const Completed zipped = runToCompletion(zip);
    if (zipped.exit.status != 0)
        throw std::runtime_error("cannot pack the add-on: " + zipped.standardError);
    return {browser_.program, "--profile", profile.string(), "--no-remote", "--new-instance", "about:blank"};
}

void BrowserSession::listen_(const fs::path& path)
{
    listener_ = UniqueFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed and one byte is left out of the copy, so the path always ends with a
    // null.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (bind(listener_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_.get(), 1) != 0)
        throw std::runtime_error("cannot listen on " + path.string());
}

void BrowserSession::connectDriver_()
{
    const auto deadline = Clock::now() + BrowserSession::wait;
    while (Clock::now() < deadline) {
        // Watches the browser's end along with the socket, so that a browser that cannot run is
        // noticed at once and not after the whole wait.
        std::array<pollfd, 2> watched{pollfd{listener_.get(), POLLIN, 0}, pollfd{process_->endDescriptor(), POLLIN, 0}};
        poll(watched.data(), watched.size(), 1000);
        if ((watched[1].revents & POLLIN) != 0) {
            const std::optional<Exit> exit = process_->waitForExit(1s);
            // An early end is recorded and not thrown: the constructor completes, and cannotStart_
            // holds the reason for whoever asks.
            cannotStart_ = std::string(browser_.name) + " ended at start (" + (exit ? describe(*exit) : "?") +
                           "); it said: " + said();
            return;
        }
        if ((watched[0].revents & POLLIN) != 0) {
            driver_ = UniqueFd(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
            // nextReport() reads from driver_, so the connection has to be stored first. Anything
            // other than "ready" as the first report is an error, as later calls count on starting
            // after it.
            if (nextReport().at("event").as_string() != "ready")
                throw std::runtime_error("the extension did not start with ready");
            return;
        }
    }
    throw std::runtime_error(std::string("the extension never reached its driver; ") + browser_.name +
                             " said: " + said());
}

} // namespace receiver_selector::test
