// SPDX-License-Identifier: MIT
// A private X server (Xvfb) for end-to-end tests and the benchmarks, the real window managers on
// it, and xdotool's keys and clicks; XClient.h is the tests' and the benchmarks' own X client.
#pragma once

#include "Subprocess.h"
#include "UniqueFd.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace receiver_selector::test {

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
