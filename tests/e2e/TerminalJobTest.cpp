// SPDX-License-Identifier: MIT
// A live panel started as a background job of an interactive shell, its standard input the
// terminal the person types into: the kernel stops a background job that reads its terminal
// (SIGTTIN), so the panel must take that terminal as the end of its input, never be stopped, and
// still answer the person. The shell is a session leader on a pseudo-terminal of the test's own,
// with job control on, as a terminal emulator starts one.
#include "Samples.h"
#include "Subprocess.h"
#include "UniqueFd.h"
#include "XClient.h"
#include "XSession.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace receiver_selector::test {
namespace {

// The state letter of /proc/PID/stat: R, S, T (stopped) ...; nothing once it is gone.
char stateOf(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(file, stat))
        return '\0';
    const std::size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() ? stat[end + 2] : '\0';
}

struct PseudoTerminal {
    PseudoTerminal()
    {
        // Neither end becomes this process's own controlling terminal.
        controller = UniqueFd(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
        if (!controller || grantpt(controller.get()) != 0 || unlockpt(controller.get()) != 0)
            throw std::runtime_error("no pseudo-terminal");
        terminal = UniqueFd(open(ptsname(controller.get()), O_RDWR | O_NOCTTY | O_CLOEXEC));
        if (!terminal)
            throw std::runtime_error("cannot open the pseudo-terminal's terminal end");
    }

    UniqueFd controller; // where the person types
    UniqueFd terminal;   // the shell's, and its jobs', standard input
};

TEST(TerminalJobTest, ALivePanelInTheBackgroundOfATerminalTakesTypingAsTheEndOfItsInputAndStaysUsable)
{
    XServer server;
    XClient client(server.display());
    PseudoTerminal terminal;
    InitData live = initDataWith({livingRoom()});
    live.liveUpdates = true;

    // `selector "$document" &` in a shell with job control, which then leaves the terminal to the
    // person and says how its job ended; it stays the session leader until the test ends it. Its
    // own notices of the job go nowhere, so that standard error holds the selector's alone.
    ProcessOptions options;
    options.environment = programEnvironment(server.display());
    options.standardInputDescriptor = terminal.terminal.get();
    Subprocess shell(
        {"/usr/bin/setsid", "--ctty", "/bin/bash", "-c",
         R"(set -m; "$0" "$1" & job=$!; exec 2>/dev/null; echo "job $job"; wait "$job"; echo "status $?"; sleep infinity)",
         RECEIVER_SELECTOR, documentFor(live)},
        options);
    terminal.terminal.reset();
    const std::optional<std::string> started = shell.waitForStandardOutputLine();
    ASSERT_TRUE(started && started->starts_with("job ")) << shell.standardError();
    const pid_t selector = std::stoi(started->substr(4));
    // The job is ended here should it not end by itself; its shell waits for it, so its number
    // is not taken by another process before that.
    struct EndJob {
        pid_t pid;
        ~EndJob()
        {
            if (isAlive(pid))
                kill(pid, SIGKILL);
        }
    } endJob{selector};
    // In a process group of its own, not the terminal's foreground one.
    ASSERT_NE(getpgid(selector), getpgid(shell.pid()));
    ASSERT_EQ(tcgetsid(terminal.controller.get()), shell.pid());

    client.waitForPanel(selector, shell);
    // The person types into the terminal, where the job sees it to read, while the panel stays up.
    const std::string typed = "ls\n";
    ASSERT_EQ(write(terminal.controller.get(), typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    // Stopped, the job would never answer; the shell would say so too, with status 149 (SIGTTIN).
    std::string states;
    waitUntil(
        [&] {
            const char state = stateOf(selector);
            if (states.empty() || states.back() != state)
                states.push_back(state);
            return false;
        },
        1500ms);
    EXPECT_EQ(states.find_first_of("Tt"), std::string::npos) << "its states: " << states;
    EXPECT_TRUE(isAlive(selector)) << "its states: " << states;

    // The panel answers: Escape closes it, and the job ends by itself with status 0.
    xdotool(server.display(), {"key", "Escape"});
    EXPECT_TRUE(shell.waitForStandardOutputLines(2)) << shell.standardOutput();
    EXPECT_EQ(shell.standardOutput(), *started + "status 0\n");
    EXPECT_EQ(shell.standardError(), "");
}

} // namespace
} // namespace receiver_selector::test
