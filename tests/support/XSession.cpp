// SPDX-License-Identifier: MIT
#include "XSession.h"

#include <csignal>

#include <X11/Xlib.h>

#include <X11/Xatom.h>

#include <stdexcept>
#include <unistd.h>

namespace receiver_selector::test {

XServer::XServer(int width, int height) : width_(width), height_(height), messages_(unnamedFile())
{
    // Xvfb writes the number it picked to the descriptor -displayfd names once it takes
    // connections; that is the child's standard output, a pipe. Its standard error goes to a file,
    // which never fills however much it says during a long run.
    ProcessOptions options;
    options.standardErrorDescriptor = messages_.get();
    server_ = std::make_unique<Subprocess>(
        std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0",
                                 std::to_string(width) + 'x' + std::to_string(height) + "x24", "-nolisten", "tcp",
                                 "-noreset"},
        options);
    const std::optional<std::string> number = server_->waitForStandardOutputLine(30s);
    if (!number)
        throw std::runtime_error("Xvfb did not start: " + contentsOf(messages_));
    display_ = ':' + number->substr(0, number->find('\n'));
}

XServer::~XServer() = default;

void XServer::end()
{
    server_->sendSignal(SIGTERM);
    server_->waitForExit();
}

std::map<std::string, std::optional<std::string>> programEnvironment(const std::string& display)
{
    return {{"DISPLAY", display},
            {"QT_QPA_PLATFORM", "xcb"},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"XDG_RUNTIME_DIR", std::nullopt},
            {"LC_ALL", "C"},
            {"LANG", "C"}};
}

bool framesWindows(const std::string& display)
{
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr)
        return false;
    const Window root = DefaultRootWindow(x);
    const Window probe = XCreateSimpleWindow(x, root, 0, 0, 1, 1, 0, 0, 0);
    const bool framing = waitUntil([&] {
        XMapWindow(x, probe);
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        const bool queried = XQueryTree(x, probe, &rootReturn, &parent, &children, &count) != 0;
        if (children != nullptr)
            XFree(children);
        return queried && parent != root;
    });
    XDestroyWindow(x, probe);
    XCloseDisplay(x);
    return framing;
}

WindowManager::WindowManager(const std::string& display, Kind kind) : kind_(kind)
{
    // The server's first key press through XTEST gives its keyboard XTEST's key map; a window
    // manager told of the change reloads its key bindings and may miss the very key that caused
    // it (openbox misses Alt+Tab so, now and then). The change is made before it starts.
    xdotool(display, {"key", "shift"});
    ProcessOptions options;
    options.environment = {{"DISPLAY", display}};
    std::vector<std::string> command;
    if (kind == Kind::openbox) {
        command = {"/usr/bin/openbox"};
    } else {
        // Metacity reads its settings through GSettings: in memory they are its defaults, whatever
        // the machine's user has set, and nothing is written. Without a session manager to talk
        // to it starts at once and says nothing.
        options.environment["GSETTINGS_BACKEND"] = "memory";
        options.environment["SESSION_MANAGER"] = std::nullopt;
        command = {"/usr/bin/metacity", "--sm-disable"};
    }
    process_ = std::make_unique<Subprocess>(command, options);
    // The window manager announces itself on the root window when it takes the screen over.
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr)
        throw std::runtime_error("cannot open display " + display);
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    const bool announced = waitUntil([&] {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        const bool found = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format,
                                              &count, &remaining, &data) == Success &&
                           count == 1;
        if (data != nullptr)
            XFree(data);
        return found;
    });
    XCloseDisplay(x);
    // It announces itself early in its start, though, and openbox loses a window mapped at that
    // moment.
    const bool framing = announced && framesWindows(display);
    if (!framing)
        throw std::runtime_error(std::string(name(kind)) + " did not start: " + process_->standardError());
}

const char* WindowManager::name(Kind kind)
{
    return kind == Kind::openbox ? "openbox" : "metacity";
}

std::string WindowManager::moveModifier() const
{
    // Metacity's default, like GNOME's, leaves Alt+click to the applications.
    return kind_ == Kind::openbox ? "alt" : "super";
}

WindowManager::~WindowManager() = default;

std::string runOnDisplay(const std::string& display, const std::vector<std::string>& command)
{
    ProcessOptions options;
    options.environment = {{"DISPLAY", display}};
    const Completed result = runToCompletion(command, options);
    if (!result.exit.exited || result.exit.status != 0)
        throw std::runtime_error(command.front() + " failed: " + result.standardError);
    return result.standardOutput;
}

void xdotool(const std::string& display, const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{"/usr/bin/xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    runOnDisplay(display, command);
}

} // namespace receiver_selector::test
