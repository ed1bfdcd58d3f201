// SPDX-License-Identifier: MIT
// The resident server, for its own user only: a ready panel process (a standby) per environment its
// selectors run in; it hands each selector its environment's standby (or tells it to show its own),
// starts the next, reports each panel's end, and ends after a quiet period without selectors.
#pragma once

#include "resident/Wire.h"

#include <chrono>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace receiver_selector::server {

struct DispatcherOptions {
    // How long the server waits without a selector before it ends.
    std::chrono::milliseconds quietPeriod{std::chrono::minutes(10)};
    // Says on standard error when a standby is ready and when a selector is served.
    bool verbose = false;
    // Starts a standby panel in `environment`, its control socket on descriptor 3; gives its pid.
    std::function<pid_t(int control, const std::vector<std::string>& environment)> startStandby;
    // The panel module's identity as installed now.
    std::function<std::string()> moduleIdentity;
    // An environment to ready a standby for at once: the server's own, where it was started in a
    // desktop session (by the session itself, say), so that even the first selector is served.
    std::optional<std::vector<std::string>> ownEnvironment;
};

class Dispatcher {
public:
    // Serves the selectors that connect to `listening`.
    Dispatcher(resident::Descriptor listening, DispatcherOptions options);

    // Runs until the quiet period has passed; gives the process's exit status.
    int run();

private:
    using Clock = std::chrono::steady_clock;

    // A selector whose hello is still coming in.
    struct Arriving {
        resident::Descriptor connection;
        pid_t pid = 0;
        std::string received;
        std::size_t wanted = 0; // the bytes the hello has, once its length is known
        Clock::time_point deadline;
    };
    struct Standby {
        pid_t pid = 0;
        resident::Descriptor control;
        std::vector<std::string> environment; // sorted
        std::string moduleIdentity;
        bool warm = false;
        Clock::time_point used; // started, or last asked for
    };
    struct Respawn {
        Clock::time_point at;
        std::vector<std::string> environment;
    };

    void accept();
    // Reads what has come of the hello; false once the connection is done with.
    bool readHello(Arriving& selector);
    void dispatch(Arriving& selector, std::string identity, std::vector<std::string> environment);
    void spawn(const std::vector<std::string>& environment);
    void reapChildren();
    void log(const std::string& line) const;

    resident::Descriptor listening_;
    resident::Descriptor children_; // a signalfd for SIGCHLD
    DispatcherOptions options_;
    std::list<Arriving> arriving_;
    std::list<Standby> standbys_;
    std::map<pid_t, resident::Descriptor> served_;
    std::vector<Respawn> respawns_;
    Clock::time_point lastSelector_;
};

} // namespace receiver_selector::server
