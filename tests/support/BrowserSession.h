// SPDX-License-Identifier: MIT
// A real browser (Debian's Chromium or Firefox ESR) on an X display with the tests' extension,
// for the browsers' tests and the native host's benchmark: a private home folder, the native host
// registered there by its own register, the tests' own native hosts beside it, and the network
// out of the browser's reach. The extension reports to the test, and takes its commands, through
// the driver (tests/browsers/TestDriver.cpp), on a socket the session listens on.
#pragma once

#include "Subprocess.h"
#include "UniqueFd.h"

#include <boost/json/object.hpp>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace receiver_selector::test {

enum class Family { chromium, firefox };

struct Browser {
    const char* name;
    const char* program;
    Family family;
    friend void PrintTo(const Browser& browser, std::ostream* out) { *out << browser.name; }
};

// Debian's two.
inline const Browser debianChromium{"Chromium", "/usr/bin/chromium", Family::chromium};
inline const Browser debianFirefox{"Firefox", "/usr/bin/firefox-esr", Family::firefox};

// The tests' extension's id in each browser: Chromium's follows from the public key in its
// manifest, Firefox's is the one its manifest names.
inline constexpr const char* chromiumExtensionId = "epdjlpkhmdeahcginaeofekeihfnjejf";
inline constexpr const char* firefoxExtensionId = "selector-test@receiver-selector.test";

// What a session is made of.
struct BrowserFiles {
    std::filesystem::path nativeHost; // receiver-selector-native-host, beside its selector
    std::filesystem::path extension;  // the tests' extension's folder
    std::filesystem::path module;     // the extension-side module, as installed
    // The tests' own native hosts, by name; org.receiver_selector.test_driver among them.
    std::map<std::string, std::filesystem::path> otherHosts;
};

// A TCP port on the loopback address that nobody listens on, held for as long as the object
// lives: a connection to it is refused at once.
class ClosedPort {
public:
    ClosedPort();
    int port() const { return port_; }

private:
    UniqueFd socket_;
    int port_ = 0;
};

// The running processes of this program that descend from `ancestor`.
std::vector<pid_t> processesOf(const std::filesystem::path& program, pid_t ancestor);

class BrowserSession {
public:
    // How long a browser is given for anything: its start, a panel, a report.
    static constexpr std::chrono::seconds wait{90};

    // Starts the browser and waits for the extension to report that it is ready.
    BrowserSession(const Browser& browser, BrowserFiles files, const std::string& display);
    ~BrowserSession();
    BrowserSession(const BrowserSession&) = delete;
    BrowserSession& operator=(const BrowserSession&) = delete;

    // Why the browser could not start, when it could not; the session is then of no use.
    const std::string& cannotStart() const { return cannotStart_; }
    pid_t pid() const { return process_->pid(); }
    int endDescriptor() const { return process_->endDescriptor(); }

    void command(const boost::json::object& command);
    // A command as its JSON text, for what Boost.JSON would not write (half a surrogate pair).
    void commandText(const std::string& json);

    // The extension's next report; throws when none comes.
    boost::json::object nextReport();
    // The next report of this kind, the ones before it in `passed`.
    boost::json::object nextReportOf(const std::string& event, std::vector<boost::json::object>* passed = nullptr);

    // The native host the browser started for a panel, and the selector that host started.
    pid_t nativeHost();
    static pid_t selectorOf(pid_t host);

    // What the browser wrote on standard error.
    std::string said() const { return contentsOf(messages_); }

private:
    void register_();
    std::filesystem::path extension_(const char* manifest);
    std::vector<std::string> chromium_();
    std::vector<std::string> firefox_();
    void listen_(const std::filesystem::path& path);
    void connectDriver_();

    Browser browser_;
    BrowserFiles files_;
    std::filesystem::path dir_;
    std::filesystem::path home_;
    ClosedPort closedPort_;
    UniqueFd listener_;
    UniqueFd driver_;
    UniqueFd messages_;
    std::string received_;
    std::string cannotStart_;
    std::unique_ptr<Subprocess> process_;
};

} // namespace receiver_selector::test
