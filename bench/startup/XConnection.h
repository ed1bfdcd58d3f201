// SPDX-License-Identifier: MIT
// The benchmark's own connection to its X server: it hears every top-level window being mapped,
// asks where the keyboard focus is, types and clicks through XTEST, and has a window of its own to
// turn to.
#pragma once

#include <chrono>
#include <expected>
#include <optional>
#include <string>

struct _XDisplay; // NOLINT(bugprone-reserved-identifier): Xlib's Display; its header's macros (None, Bool, Status ...)
                  // stay in the .cpp

namespace receiver_selector::bench {

using Clock = std::chrono::steady_clock;

// An X window's id, as Xlib's Window.
using Window = unsigned long;

struct WindowMapped {
    Window window;
    Clock::time_point at; // when the event was read off the connection
};

enum class NoWindow { childEnded, timedOut };

enum class Key { tab, enter };

class XConnection {
public:
    explicit XConnection(const std::string& display);
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    // Drops every event received so far, so that the next map reported happened after this call.
    void discardEvents();
    // Waits for the first map of a top-level window (a child of the root) since discardEvents(), or
    // for the child whose pidfd is `childEnd` to end.
    std::expected<WindowMapped, NoWindow> waitForMap(int childEnd, Clock::time_point deadline);

    // Whether the keyboard focus is on `window` or inside it.
    bool focusIsWithin(Window window);

    // A key press or release through XTEST, sent at once.
    void sendKey(Key key, bool press);

    // A window of this connection's own in the screen's top left corner, mapped: another program's
    // window for a person to turn to.
    Window openOwnWindow();
    void closeOwnWindow(Window window);
    // A click through XTEST in the middle of `window`, made by the server when this returns.
    void clickInto(Window window);
    // Gives `window` the keyboard focus, as a window manager does for a click; the time is when the
    // server has done it.
    Clock::time_point giveFocusTo(Window window);

private:
    std::optional<WindowMapped> firstMapReceived();

    _XDisplay* display_;
    Window root_;
};

} // namespace receiver_selector::bench
