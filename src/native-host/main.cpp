// SPDX-License-Identifier: MIT
// receiver-selector-native-host: the native messaging host through which a browser extension
// opens the selector's panel, and the registration of its manifests. See its manual page.

#include "Registration.h"
#include "Relay.h"
#include "exchange/ProcessContract.h"

#include <pwd.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The program's own file, through /proc, where a browser started it by whatever path.
std::filesystem::path ownPath()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

receiver_selector::Places places()
{
    receiver_selector::Places found;
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        found.home = home;
    else if (const passwd* entry = getpwuid(getuid()); entry != nullptr)
        found.home = entry->pw_dir;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"))
        found.xdgConfigHome = config;
    return found;
}

} // namespace

int main(int argc, char* argv[])
{
    // Standard input and output are the browser's pipes: nothing else may land on them, and a
    // browser that has gone is a failed write, not SIGPIPE.
    receiver_selector::guardProcessBoundary();
    const std::vector<std::string> arguments(argv, argv + argc);
    const std::filesystem::path self = ownPath();

    // A browser passes arguments of its own (Chromium the extension's origin, Firefox the
    // manifest's path and the add-on's id), never these words.
    if (arguments.size() >= 2 && arguments[1] == "--help") {
        std::fputs(std::string(receiver_selector::registrationUsage).c_str(), stdout);
        return 0;
    }
    if (arguments.size() >= 2 && (arguments[1] == "register" || arguments[1] == "unregister"))
        return receiver_selector::runRegistration(arguments[1] == "register", {arguments.begin() + 2, arguments.end()},
                                                  self.string(), places());

    // The selector lies beside the host, in the build tree as where it is installed.
    receiver_selector::Relay relay(STDIN_FILENO, STDOUT_FILENO, (self.parent_path() / "receiver-selector").string());
    const receiver_selector::Relay::End end = relay.run();
    if (end.signal != 0) {
        // Ended by the signal that came, as it would have been without the selector to end first.
        std::signal(end.signal, SIG_DFL);
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, end.signal);
        sigprocmask(SIG_UNBLOCK, &signals, nullptr);
        raise(end.signal);
    }
    return end.exitStatus;
}
