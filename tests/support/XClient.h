// SPDX-License-Identifier: MIT
// The one X client of the tests and the benchmarks.
#pragma once

#include "Subprocess.h"

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

struct _XDisplay; // NOLINT(bugprone-reserved-identifier): Xlib's Display; its header's macros (None, Bool ...) would
                  // clash with the tests'

namespace receiver_selector::test {

// An X window's id, as Xlib's Window.
using Window = unsigned long;

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct WindowMapped {
    Window window;
    Clock::time_point at; // when the event was read off the connection
};

enum class NoWindow { childEnded, timedOut };

// The keys a person presses on the panel: Tab moves the focus, Return presses.
enum class Key { tab, enter };

// What a person sees of a window at one moment.
struct Frame {
    Clock::time_point at; // when these pixels were read
    std::uint64_t pixels; // a digest of the window's pixels: equal frames have equal digests
    bool drawn;           // false while every pixel is of one colour: nothing drawn yet
};

// A client beside the program under test: it finds and reads the program's windows, acts as another
// application or a window manager would, hears windows mapped, types and clicks through XTEST, and
// records a window's frames through DAMAGE.
class XClient {
public:
    // Throws when the server lacks the XTEST or the DAMAGE extension.
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    Rect screen() const;

    // The mapped top-level windows of the process, in stacking order (bottom first).
    std::vector<Window> mappedWindowsOf(pid_t pid);
    // Waits for the process's first mapped window that is managed, not a pop-up list.
    std::optional<Window> waitForWindowOf(pid_t pid, std::chrono::milliseconds timeout = 20s);
    // Waits for the program's panel to be on screen with the keyboard, ready for a person's input;
    // throws, with what the program said on standard error, when it does not come.
    Window waitForPanel(const Subprocess& program) { return waitForPanel(program.pid(), program); }
    // The same for the panel of a selector that `starter` started, a host, whose standard error
    // then says why no panel came.
    Window waitForPanel(pid_t selector, const Subprocess& starter);
    // Waits for a mapped pop-up (override-redirect) window of the process.
    std::optional<Window> waitForPopupOf(pid_t pid, std::chrono::milliseconds timeout = 20s);
    bool isPopup(Window window);
    // Waits for the process's first mapped window that is not a pop-up, wherever a window manager
    // has put it in the tree.
    std::optional<Window> waitForManagedWindowOf(pid_t pid, std::chrono::milliseconds timeout = 20s);
    // The window with everything a window manager put around it: its ancestor below the root.
    Rect frameGeometry(Window window);

    std::string title(Window window);
    Rect geometry(Window window);
    Window focusedWindow();
    // Whether the keyboard focus is on `window` or inside it.
    bool focusIsWithin(Window window);

    // Forgets the maps heard of so far and listens for the next one: waitForMap reports the first
    // top-level window (a child of the root) mapped after this call, whichever client maps it.
    void watchForMap();
    // Waits for that map, or for the child whose pidfd is `childEnd` to end.
    std::expected<WindowMapped, NoWindow> waitForMap(int childEnd, Clock::time_point deadline);

    // A key press or release through XTEST, sent at once.
    void sendKey(Key key, bool press);
    // A click through XTEST in the middle of `window`, made by the server when this returns.
    void clickInto(Window window);
    // Gives `window` the keyboard focus, as a window manager does for a click, by the time this
    // returns.
    void giveFocusTo(Window window);

    // Makes a window of this client's own in the top left corner, clicks into it and gives it the
    // keyboard, as when the user turns to another application.
    void takeFocus();
    // The window manager's request to close: WM_DELETE_WINDOW.
    void requestClose(Window window);
    // A task bar's request to the window manager to minimize a window: ICCCM's WM_CHANGE_STATE to
    // the iconic state.
    void requestMinimize(Window window);
    // A pager's request to the window manager to give a window the focus (_NET_ACTIVE_WINDOW), as
    // another program that takes the focus without a press of the person's.
    void requestActivation(Window window);
    // Pings the client that made `window` (_NET_WM_PING, which Qt answers) and waits for its answer:
    // the client has then handled every event the X server sent it before. False if none came.
    bool roundTripWith(Window window);

    // The 32-bit values of a property of the window, of whatever type; empty when it has none.
    std::vector<unsigned long> property32(Window window, const char* name);
    // The names of the atoms a property of the window lists (_NET_WM_ALLOWED_ACTIONS, say).
    std::vector<std::string> atomNames(Window window, const char* name);
    // The smallest and largest size the window asks for in its WM_NORMAL_HINTS; zero where it
    // names none.
    struct SizeLimits {
        int minimumWidth = 0;
        int minimumHeight = 0;
        int maximumWidth = 0;
        int maximumHeight = 0;
    };
    SizeLimits sizeLimits(Window window);

    // Makes a window of this client's own at `place` and waits until it is on screen, for the user
    // to click into it as into another application's. A window manager may frame it.
    Window openWindow(const Rect& place);
    void closeWindow(Window window);
    // The mapped children of the root window, whoever made them: window managers' frames and the
    // menus they show, and pop-up lists.
    std::vector<Window> mappedTopLevels();
    // The window's children, mapped or not: a window manager's frame holds the client's window.
    std::vector<Window> childrenOf(Window window);

    // The frames of `window` from now until `until`: its pixels as they stand now, then after each
    // change; the last one is taken at `until`, whether or not anything changed just before it.
    // Empty when the window is gone before its pixels could be read.
    std::vector<Frame> recordFrames(Window window, Clock::time_point until);

private:
    // The process that made the window, as its _NET_WM_PID names it.
    std::optional<pid_t> pidOf(Window window);
    std::optional<WindowMapped> firstMapReceived();
    std::optional<Frame> grab(Window window);

    _XDisplay* display_;
    // The shared memory that MIT-SHM reads pixels into, where the server has it: a window's pixels
    // then come without passing through the connection, which for a window as tall as the screen
    // took longer than the frame being watched for.
    struct SharedPixels;
    std::unique_ptr<SharedPixels> shared_;
    Window ownWindow_ = 0;
    long pings_ = 0;
    bool watchingMaps_ = false;
    int damageEventBase_ = 0;
};

// How many pixels of a failed cast's text colour (the live panel's words in the pressed row) the
// screen shows inside `area`, and the highest and lowest row they stand on.
struct Coloured {
    int count = 0;
    int top = 0;
    int bottom = 0;
};
Coloured failureColouredIn(const std::string& display, const Rect& area);

} // namespace receiver_selector::test
