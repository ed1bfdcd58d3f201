// SPDX-License-Identifier: MIT
// Tiling desktops where the focus follows the pointer, for end-to-end tests: i3 on a private X
// server with the configuration its wizard generates, and sway on wlroots' headless backend with
// the configuration Debian installs, driven by a pointer and a keyboard of the test's own.
#pragma once

#include "Subprocess.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/types.h>
#include <vector>

namespace receiver_selector::test {

// The desktop cannot run on this machine at all (not installed, or it ended at once); the message
// says why.
class DesktopUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// i3 on the X server `display`, with the keysym configuration `i3-config-wizard -m alt` writes
// into a home directory of its own: Alt as the modifier, the focus following the pointer, and the
// volume keys bound to nothing.
class I3 {
public:
    explicit I3(const std::string& display);
    ~I3();
    I3(const I3&) = delete;
    I3& operator=(const I3&) = delete;

private:
    std::string home_;
    std::unique_ptr<Subprocess> process_;
};

struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// sway without input devices or a display, its Wayland socket in a runtime directory of its own.
// Run by root, as CI is, it runs as nobody: sway refuses to start as root.
class Sway {
public:
    Sway();
    ~Sway();
    Sway(const Sway&) = delete;
    Sway& operator=(const Sway&) = delete;

    // What a Wayland client needs to reach this compositor and nothing else.
    std::map<std::string, std::optional<std::string>> clientEnvironment() const;

    // The output's size, the extent of the virtual pointer's moves.
    Box output();
    // The part of the output sway leaves to windows: all of it but its bar.
    Box workspaceArea();
    // Where the window of the process stands (its border included, the title bar above it not),
    // all of it with the title bar, and its content.
    std::optional<Box> frameOf(pid_t pid);
    std::optional<Box> wholeWindowOf(pid_t pid);
    std::optional<Box> contentOf(pid_t pid);
    // The process whose window has the focus, if any.
    std::optional<pid_t> focusedProcess();
    // Whether any pixel of `area` on the output has the colour `rgb` (0xRRGGBB), as the output
    // shows it now (a screenshot through wlroots' screen copy, by grim).
    bool shows(const Box& area, std::uint32_t rgb);

    const std::string& log();

private:
    std::string ipc(const std::vector<std::string>& arguments);

    std::string runtimeDirectory_;
    std::string socket_;
    std::string ipcSocket_;
    std::string logPath_;
    std::string log_;
    std::unique_ptr<Subprocess> process_;
};

// A pointer and a keyboard of their own on a wlroots compositor's seat (the virtual-input helper).
class VirtualInput {
public:
    explicit VirtualInput(const std::map<std::string, std::optional<std::string>>& environment, Box extent);
    ~VirtualInput();
    VirtualInput(const VirtualInput&) = delete;
    VirtualInput& operator=(const VirtualInput&) = delete;

    void moveTo(int x, int y);
    void click();
    // Adds a keyboard to the seat, or takes it away, as plugging or unplugging one.
    void plugKeyboard();
    void unplugKeyboard();
    // Types KEYS ("Tab", "super+space") on the keyboard.
    void key(const std::string& keys);

private:
    void command(const std::string& line);

    Box extent_;
    std::unique_ptr<Subprocess> process_;
    // Its standard input, one command a line.
    UniqueFd toChild_;
    std::size_t commands_ = 0;
};

} // namespace receiver_selector::test
