// SPDX-License-Identifier: MIT
#include "XConnection.h"

#include <X11/Xlib.h>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cerrno>
#include <poll.h>
#include <stdexcept>

namespace receiver_selector::bench {
namespace {

// A window can vanish between the benchmark's learning of it and asking about it (a program ending,
// a pop-up closing); Xlib's default handler would end the benchmark for that.
int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

XConnection::XConnection(const std::string& display) : display_(XOpenDisplay(display.c_str()))
{
    if (display_ == nullptr)
        throw std::runtime_error("cannot open display " + display);
    XSetErrorHandler(ignoreError);
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display_);
        throw std::runtime_error("the X server has no XTEST extension");
    }
    root_ = DefaultRootWindow(display_);
    // Every map of a child of the root, whoever its client, reaches this connection.
    XSelectInput(display_, root_, SubstructureNotifyMask);
    XSync(display_, False);
}

XConnection::~XConnection()
{
    XCloseDisplay(display_);
}

void XConnection::discardEvents()
{
    XSync(display_, True);
}

std::optional<WindowMapped> XConnection::firstMapReceived()
{
    // XPending reads what the server has sent; the events Xlib already holds are seen first.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == MapNotify && event.xmap.event == root_)
            return WindowMapped{event.xmap.window, Clock::now()};
    }
    return std::nullopt;
}

std::expected<WindowMapped, NoWindow> XConnection::waitForMap(int childEnd, Clock::time_point deadline)
{
    bool childEnded = false;
    for (;;) {
        if (const std::optional<WindowMapped> mapped = firstMapReceived())
            return *mapped;
        // Checked only after one more look at the queue: a map made just before the end still counts.
        if (childEnded)
            return std::unexpected(NoWindow::childEnded);
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return std::unexpected(NoWindow::timedOut);
        pollfd entries[] = {{ConnectionNumber(display_), POLLIN, 0}, {childEnd, POLLIN, 0}};
        if (poll(entries, 2, static_cast<int>(left)) < 0 && errno != EINTR)
            throw std::runtime_error("poll failed");
        childEnded = entries[1].revents != 0;
    }
}

bool XConnection::focusIsWithin(Window window)
{
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(display_, &focus, &revertTo);
    while (focus != None && focus != PointerRoot && focus != root_) {
        if (focus == window)
            return true;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display_, focus, &root, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            XFree(children);
        focus = parent;
    }
    return false;
}

void XConnection::sendKey(Key key, bool press)
{
    const KeySym symbol = key == Key::tab ? XK_Tab : XK_Return;
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, symbol), press ? True : False, CurrentTime);
    XFlush(display_);
}

Window XConnection::openOwnWindow()
{
    constexpr unsigned int side = 100;
    const Window window = XCreateSimpleWindow(display_, root_, 0, 0, side, side, 0, 0, 0);
    XMapWindow(display_, window);
    XSync(display_, False);
    return window;
}

void XConnection::closeOwnWindow(Window window)
{
    XDestroyWindow(display_, window);
    XSync(display_, False);
}

void XConnection::clickInto(Window window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), attributes.x + attributes.width / 2,
                         attributes.y + attributes.height / 2, CurrentTime);
    XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
    XSync(display_, False);
}

Clock::time_point XConnection::giveFocusTo(Window window)
{
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
    return Clock::now();
}

} // namespace receiver_selector::bench
