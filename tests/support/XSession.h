// SPDX-License-Identifier: MIT
// A private X server (Xvfb) for end-to-end tests, and a second X client beside the program under
// test: it finds the program's windows, reads their titles and places, takes the focus away as
// another application would, and asks a window to close as a window manager does.
#pragma once

#include "Subprocess.h"
#include "UniqueFd.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// The one way the tests and benchmarks start an X server: Xvfb with one screen of the given size,
// on a display number it picks itself among the free ones (-displayfd), so that nothing here can
// ever reach another server, whoever else runs one on this machine. It keeps its state while no
// client is connected (-noreset): a window manager or a key map set up before the program under
// test connects is still there when it does. TCP is off; local clients only.
class XServer {
public:
    explicit XServer(int width = 1280, int height = 800);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return display_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Ends the server as a session's end does (SIGTERM): it closes every client's connection.
    void end();

private:
    int width_;
    int height_;
    // What Xvfb says on standard error, read only should it fail to start.
    UniqueFd messages_;
    std::unique_ptr<Subprocess> server_;
    std::string display_;
};

// The environment of the real program on `display`: X11 and nothing else, the C locale, and no
// runtime directory, which Qt would complain of on standard error, where nothing may appear.
std::map<std::string, std::optional<std::string>> programEnvironment(const std::string& display);

// Whether a window manager on the display frames a window it is asked to map, within the usual
// wait: it is ready then. The request goes out again until it does, since one made while the
// window manager is still starting may be lost and is never answered.
bool framesWindows(const std::string& display);

// A real window manager on the display, framing, placing and focusing windows as on a desktop.
class WindowManager {
public:
    enum class Kind { openbox, metacity };

    explicit WindowManager(const std::string& display, Kind kind = Kind::openbox);
    ~WindowManager();

    static const char* name(Kind kind);
    // The key (as xdotool names it) that, held down, makes a drag anywhere in a window move it.
    std::string moveModifier() const;

private:
    Kind kind_;
    std::unique_ptr<Subprocess> process_;
};

class XClient {
public:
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

    // Makes a window of this client's own in the top left corner, clicks into it and gives it the
    // keyboard, as when the user turns to another application.
    void takeFocus();
    // The window manager's request to close: WM_DELETE_WINDOW.
    void requestClose(Window window);
    // A task bar's request to the window manager to minimize a window: ICCCM's WM_CHANGE_STATE to
    // the iconic state.
    void requestMinimize(Window window);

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
    // The mapped children of the root window, whoever made them: window managers' frames and the
    // menus they show, and pop-up lists.
    std::vector<Window> mappedTopLevels();
    // The window's children, mapped or not: a window manager's frame holds the client's window.
    std::vector<Window> childrenOf(Window window);

private:
    // The process that made the window, as its _NET_WM_PID names it.
    std::optional<pid_t> pidOf(Window window);

    _XDisplay* display_;
    Window ownWindow_ = 0;
};

// Where a person aims at the cast button of the last row of a panel standing at (x, y) with this
// size: the button is 100 wide at the row's trailing end, 8 from the panel's edge, and the row sits
// 8 above the panel's bottom.
inline std::pair<int, int> lastCastButton(int x, int y, int width, int height)
{
    return {x + width - 8 - 50, y + height - 8 - 18};
}

// Runs an X client (its full path first) against the display and gives what it printed; throws
// when it fails.
std::string runOnDisplay(const std::string& display, const std::vector<std::string>& command);

// Runs xdotool against the display: a real key press or click through the XTEST extension.
void xdotool(const std::string& display, const std::vector<std::string>& arguments);

} // namespace receiver_selector::test
