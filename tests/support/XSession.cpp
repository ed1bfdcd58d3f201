// SPDX-License-Identifier: MIT
#include "XSession.h"

#include <csignal>

#include <X11/Xlib.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <stdexcept>
#include <unistd.h>

namespace receiver_selector::test {
namespace {

// A client message of `type` about `window`, its data still to fill.
XEvent clientMessage(Display* display, Window window, const char* type)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    return event;
}

} // namespace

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

XClient::XClient(const std::string& display) : display_(XOpenDisplay(display.c_str()))
{
    if (display_ == nullptr)
        throw std::runtime_error("cannot open display " + display);
    // The program's windows go away whenever it ends, wanted or not: asking about one then must
    // fail the test's expectations, not end the test's process as Xlib's own handler does.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

XClient::~XClient()
{
    XCloseDisplay(display_);
}

Rect XClient::screen() const
{
    const int number = DefaultScreen(display_);
    return {0, 0, DisplayWidth(display_, number), DisplayHeight(display_, number)};
}

std::optional<pid_t> XClient::pidOf(Window window)
{
    const std::vector<unsigned long> values = property32(window, "_NET_WM_PID");
    if (values.size() != 1)
        return std::nullopt;
    return static_cast<pid_t>(values.front());
}

std::vector<Window> XClient::mappedWindowsOf(pid_t pid)
{
    XSync(display_, False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> windows;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0)
        return windows;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;
        if (pidOf(children[i]) == pid)
            windows.push_back(children[i]);
    }
    if (children != nullptr)
        XFree(children);
    return windows;
}

bool XClient::isPopup(Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.override_redirect;
}

std::optional<Window> XClient::waitForWindowOf(pid_t pid, std::chrono::milliseconds timeout)
{
    std::optional<Window> found;
    waitUntil(
        [&] {
            for (Window window : mappedWindowsOf(pid)) {
                if (!isPopup(window))
                    found = window;
            }
            return found.has_value();
        },
        timeout);
    return found;
}

Window XClient::waitForPanel(pid_t selector, const Subprocess& starter)
{
    const std::optional<Window> panel = waitForWindowOf(selector);
    if (!panel)
        throw std::runtime_error("no panel appeared; standard error: " + starter.standardError());
    if (!waitUntil([&] { return focusedWindow() == *panel; }))
        throw std::runtime_error("the panel did not get the keyboard");
    return *panel;
}

std::optional<Window> XClient::waitForPopupOf(pid_t pid, std::chrono::milliseconds timeout)
{
    std::optional<Window> found;
    waitUntil(
        [&] {
            for (Window window : mappedWindowsOf(pid)) {
                if (isPopup(window))
                    found = window;
            }
            return found.has_value();
        },
        timeout);
    return found;
}

std::vector<Window> XClient::childrenOf(Window window)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree(display_, window, &root, &parent, &children, &count) != 0 && children != nullptr)
        result.assign(children, children + count);
    if (children != nullptr)
        XFree(children);
    return result;
}

std::optional<Window> XClient::waitForManagedWindowOf(pid_t pid, std::chrono::milliseconds timeout)
{
    std::optional<Window> found;
    const auto search = [&](const auto& self, Window window) -> void {
        for (Window child : childrenOf(window)) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display_, child, &attributes) == 0 || attributes.map_state != IsViewable)
                continue;
            if (!attributes.override_redirect && pidOf(child) == pid) {
                found = child;
                return;
            }
            self(self, child);
            if (found)
                return;
        }
    };
    waitUntil(
        [&] {
            XSync(display_, False);
            search(search, DefaultRootWindow(display_));
            return found.has_value();
        },
        timeout);
    return found;
}

Rect XClient::frameGeometry(Window window)
{
    const Window root = DefaultRootWindow(display_);
    for (;;) {
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display_, window, &rootReturn, &parent, &children, &count) == 0)
            break;
        if (children != nullptr)
            XFree(children);
        if (parent == root || parent == 0)
            break;
        window = parent;
    }
    return geometry(window);
}

std::string XClient::title(Window window)
{
    const Atom netWmName = XInternAtom(display_, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display_, window, netWmName, 0, 1 << 16, False, utf8, &type, &format, &count, &remaining,
                           &data) == Success &&
        data != nullptr)
        text.assign(reinterpret_cast<char*>(data), count);
    if (data != nullptr)
        XFree(data);
    return text;
}

Rect XClient::geometry(Window window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

Window XClient::focusedWindow()
{
    Window window = 0;
    int revert = 0;
    XGetInputFocus(display_, &window, &revert);
    return window;
}

void XClient::takeFocus()
{
    if (ownWindow_ == 0) {
        ownWindow_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 200, 100, 0, 0, 0);
        XMapWindow(display_, ownWindow_);
        XSync(display_, False);
        waitUntil([&] {
            XWindowAttributes attributes{};
            XGetWindowAttributes(display_, ownWindow_, &attributes);
            return attributes.map_state == IsViewable;
        });
    }
    // A person clicks into the other window, and the focus moves there: without a window manager
    // nobody moves it for the click, so the client takes it.
    xdotool(DisplayString(display_), {"mousemove", "--sync", "100", "50", "click", "1"});
    XSetInputFocus(display_, ownWindow_, RevertToParent, CurrentTime);
    XSync(display_, False);
}

void XClient::requestClose(Window window)
{
    XEvent event = clientMessage(display_, window, "WM_PROTOCOLS");
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
}

void XClient::requestMinimize(Window window)
{
    XEvent event = clientMessage(display_, window, "WM_CHANGE_STATE");
    event.xclient.data.l[0] = IconicState;
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display_, False);
}

std::vector<unsigned long> XClient::property32(Window window, const char* name)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 1024, False, AnyPropertyType, &type,
                           &format, &count, &remaining, &data) == Success &&
        data != nullptr && format == 32) {
        // Xlib hands 32-bit values over as longs.
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        values.assign(longs, longs + count);
    }
    if (data != nullptr)
        XFree(data);
    return values;
}

std::vector<std::string> XClient::atomNames(Window window, const char* name)
{
    std::vector<std::string> names;
    for (const unsigned long atom : property32(window, name)) {
        char* atomName = XGetAtomName(display_, atom);
        if (atomName != nullptr) {
            names.emplace_back(atomName);
            XFree(atomName);
        }
    }
    return names;
}

XClient::SizeLimits XClient::sizeLimits(Window window)
{
    XSizeHints hints{};
    long supplied = 0;
    SizeLimits limits;
    if (XGetWMNormalHints(display_, window, &hints, &supplied) == 0)
        return limits;
    if ((hints.flags & PMinSize) != 0) {
        limits.minimumWidth = hints.min_width;
        limits.minimumHeight = hints.min_height;
    }
    if ((hints.flags & PMaxSize) != 0) {
        limits.maximumWidth = hints.max_width;
        limits.maximumHeight = hints.max_height;
    }
    return limits;
}

Window XClient::openWindow(const Rect& place)
{
    const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), place.x, place.y,
                                              static_cast<unsigned int>(place.width),
                                              static_cast<unsigned int>(place.height), 0, 0, 0xffffff);
    // Asked for where it is, as a user's placement, so that a window manager leaves it there; and
    // willing to take the keyboard when clicked.
    XSizeHints sizeHints{};
    sizeHints.flags = USPosition | USSize;
    sizeHints.x = place.x;
    sizeHints.y = place.y;
    sizeHints.width = place.width;
    sizeHints.height = place.height;
    XSetWMNormalHints(display_, window, &sizeHints);
    XWMHints wmHints{};
    wmHints.flags = InputHint;
    wmHints.input = True;
    XSetWMHints(display_, window, &wmHints);
    XStoreName(display_, window, "another application");
    XMapWindow(display_, window);
    XSync(display_, False);
    waitUntil([&] {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, window, &attributes);
        return attributes.map_state == IsViewable;
    });
    return window;
}

std::vector<Window> XClient::mappedTopLevels()
{
    XSync(display_, False);
    std::vector<Window> windows;
    for (Window window : childrenOf(DefaultRootWindow(display_))) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable)
            windows.push_back(window);
    }
    return windows;
}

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
