// SPDX-License-Identifier: MIT
// A Wayland compositor for end-to-end tests: weston, nested as one window in a private X server,
// with its desktop shell. Key presses typed on that X server (xdotool) reach weston's window, and
// weston passes them to the Wayland client it has given the keyboard, so the program under test
// gets real input through a real compositor. Weston dumps its protocol traffic into its log; that is
// how a test learns, without touching the program, that a window of the program has the keyboard.
#pragma once

#include "Subprocess.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

namespace receiver_selector::test {

// Weston cannot run on this machine at all: it is not installed, or it ended before it took
// clients (its X11 backend or its renderer failed). The message is weston's own.
class WestonUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Weston {
public:
    // Starts weston in a window of the X server on `xDisplay`, on a socket of its own in a runtime
    // directory of its own, and gives that window the X keyboard focus. Returns once the shell is
    // ready for windows. Throws WestonUnavailable when weston cannot start, and std::runtime_error
    // when it started but did not become ready.
    explicit Weston(const std::string& xDisplay, int width = 1024, int height = 768);
    // Ends weston (and with it the helper clients it started) and removes the runtime directory.
    ~Weston();
    Weston(const Weston&) = delete;
    Weston& operator=(const Weston&) = delete;

    // What a Wayland client needs to reach this compositor and nothing else: no X display to fall
    // back to, and no protocol dump of its own on its standard error.
    std::map<std::string, std::optional<std::string>> clientEnvironment() const;

    // Whether weston has last given the keyboard to a client that has a window (a toplevel), as
    // opposed to the shell's own surfaces, and not taken it away since.
    bool aWindowHasTheKeyboard();
    // How many clients have made a window so far.
    std::size_t clientsWithWindows();
    // How many frames (surface commits) the client that has the keyboard has sent since it got
    // it. A new frame after a key that changes what a window shows tells that the client has
    // taken in everything weston told it before the key, the keyboard's arrival included.
    std::size_t framesSinceTheKeyboardCame();

    // Everything weston has written so far: its messages and the protocol dump.
    const std::string& log();

private:
    // Reads what weston appended to its log since the last call, and follows the protocol dump.
    void readLog();
    void follow(const std::string& line);
    void giveWindowTheXFocus(const std::string& xDisplay);
    void shutDown() noexcept;

    std::string runtimeDirectory_;
    std::string socketName_;
    std::string logPath_;
    std::string log_;
    std::size_t parsed_ = 0;
    std::unique_ptr<Subprocess> process_;
    // Weston names each client by its address; a test has few clients, all alive until it ends, so
    // an address is never reused while it matters.
    std::set<std::string> clientsWithWindows_;
    std::optional<std::string> keyboardClient_;
    std::size_t framesSinceTheKeyboardCame_ = 0;
    bool shellReady_ = false;
};

} // namespace receiver_selector::test
