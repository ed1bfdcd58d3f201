// SPDX-License-Identifier: MIT
#include "XClient.h"

#include <X11/Xlib.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <poll.h>
#include <stdexcept>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace receiver_selector::test {
namespace {

// A client message of `type` about `window`, its data still to fill.
XEvent clientMessage(Display* display, Window window, const char* type)
{
    // Starting from all zeroes matters: the senders below fill only some of the five longs in
    // data.l, and the rest go out as 0.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    // Format 32 makes data.l the part of the union that Xlib sends, so callers must fill data.l
    // and not data.b or data.s.
    event.xclient.format = 32;
    return event;
}

} // namespace

// One segment, attached to the server for as long as this client lives, grown when a larger
// window is read; removed at once, so that it goes with the last process to detach it.
struct XClient::SharedPixels {
    Display* display;
    XShmSegmentInfo segment{};
    std::size_t size = 0;

    SharedPixels(Display* server, std::size_t bytes) : display(server), size(bytes)
    {
        // The constructor can throw halfway, and then the destructor does not run. What has been
        // acquired up to a throw must therefore need no cleaning up.
        segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (segment.shmid < 0)
            throw std::runtime_error("no shared memory for the window's pixels");
        void* address = shmat(segment.shmid, nullptr, 0);
        // This must come after shmat: a segment marked for removal while nobody has it attached is
        // destroyed at once. Once attached here it lives on, and Linux still lets the server
        // attach it by its id. Marking it before the address is checked means a failed mapping
        // leaves no segment behind.
        shmctl(segment.shmid, IPC_RMID, nullptr);
        // shmat fails with (void*)-1.
        if (reinterpret_cast<std::intptr_t>(address) == -1)
            throw std::runtime_error("the shared memory for the window's pixels cannot be mapped");
        segment.shmaddr = static_cast<char*>(address);
        // The server writes the pixels into the segment, so it must not attach it read-only.
        segment.readOnly = False;
        XShmAttach(display, &segment);
        // Waits until the server has handled the attach request, so the segment is ready before
        // the first image is asked for.
        XSync(display, False);
    }
    SharedPixels(const SharedPixels&) = delete;
    SharedPixels& operator=(const SharedPixels&) = delete;
    ~SharedPixels()
    {
        // Undoes the constructor in reverse: the server lets go first, the sync waits until it
        // has, and only then is the mapping in this process taken away. The connection must still
        // be open for this.
        XShmDetach(display, &segment);
        XSync(display, False);
        shmdt(segment.shmaddr);
    }
};

XClient::XClient(const std::string& display) : display_(XOpenDisplay(display.c_str()))
{
    if (display_ == nullptr)
        throw std::runtime_error("cannot open display " + display);
    // The program's windows go away whenever it ends, wanted or not: asking about one then must
    // fail the test's expectations, not end the test's process as Xlib's own handler does; nor may
    // a window that vanishes while the benchmark reads it end the benchmark.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor)) {
        // A destructor does not run for a constructor that throws, so each failure from here on
        // closes the connection itself.
        XCloseDisplay(display_);
        throw std::runtime_error("the X server has no XTEST extension");
    }
    // The server assigns an extension's event numbers when it runs. The base is kept because
    // recordFrames recognises a damage event as this base plus XDamageNotify.
    if (!XDamageQueryExtension(display_, &damageEventBase_, &errorBase)) {
        XCloseDisplay(display_);
        throw std::runtime_error("the X server has no DAMAGE extension");
    }
    // The XTEST query wrote its own version into these two. They now carry the DAMAGE version this
    // client asks for, which the protocol wants agreed before any other DAMAGE request.
    major = 1;
    minor = 1;
    XDamageQueryVersion(display_, &major, &minor);
}

XClient::~XClient()
{
    // Detached while the connection is still open.
    shared_.reset();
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
    // A window without the property, or one that has gone, gives an empty list and so no process.
    // Comparing that empty optional with a pid is false, so callers need no check of their own.
    if (values.size() != 1)
        return std::nullopt;
    return static_cast<pid_t>(values.front());
}

// Looks only at direct children of the root. Under a window manager that puts windows into frames,
// the program's window lies deeper and is not found here; waitForManagedWindowOf searches the
// whole tree for that case.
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
        // A child can vanish between the tree query and this one. The failed call then skips it,
        // just as an unmapped window is skipped.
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
    // A window that has gone counts as no pop-up, because the attributes cannot be read.
    return XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.override_redirect;
}

std::optional<Window> XClient::waitForWindowOf(pid_t pid, std::chrono::milliseconds timeout)
{
    std::optional<Window> found;
    waitUntil(
        [&] {
            // The loop does not stop at a match, so with several candidates the last one wins,
            // which is the highest in the stacking order. Before a match, each poll asks the
            // server for the tree afresh.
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
    // Being mapped is not enough: keys typed before the focus arrives would go to another window.
    // The focus must be on the panel itself here, not on a child of it; focusIsWithin is the
    // looser test.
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
    // The list belongs to Xlib and is freed below, so the ids are copied out first. A failed
    // query, as for a window that has gone, gives an empty result.
    if (XQueryTree(display_, window, &root, &parent, &children, &count) != 0 && children != nullptr)
        result.assign(children, children + count);
    if (children != nullptr)
        XFree(children);
    return result;
}

std::optional<Window> XClient::waitForManagedWindowOf(pid_t pid, std::chrono::milliseconds timeout)
{
    std::optional<Window> found;
    // A lambda cannot name itself, so it is handed itself as `self` to recurse. The walk is depth
    // first: each child is tested before its own children, and once `found` is set every level
    // returns.
    const auto search = [&](const auto& self, Window window) -> void {
        for (Window child : childrenOf(window)) {
            XWindowAttributes attributes{};
            // Leaving out a child that is not viewable leaves out its whole subtree too, and loses
            // nothing: a window is viewable only while all its ancestors are mapped.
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
    // Climbs until the parent is the root. With a client window inside a frame inside the root,
    // the first round moves from the client to the frame, the second finds the root above the
    // frame and stops, and the frame's geometry is returned. Without a frame the first round stops
    // at the window itself.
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
    // The length is counted in 32-bit units, so up to 262144 bytes are read. Only a property of
    // type UTF8_STRING gives its text; one of another type comes back with no items and leaves the
    // title empty.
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
    // The position in a window's attributes is relative to its parent, which may be a window
    // manager's frame. Translating the window's own origin to the root gives screen coordinates,
    // which clickInto relies on.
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

bool XClient::focusIsWithin(Window window)
{
    const Window root = DefaultRootWindow(display_);
    Window focus = focusedWindow();
    // None and PointerRoot are special values and not windows, so they must not be passed to
    // XQueryTree. The walk goes up from the focus, so `window` matches both when it has the focus
    // and when a descendant has it.
    while (focus != None && focus != PointerRoot && focus != root) {
        if (focus == window)
            return true;
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display_, focus, &rootReturn, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            XFree(children);
        focus = parent;
    }
    return false;
}

void XClient::watchForMap()
{
    // Every map of a child of the root, whoever its client, reaches this connection from now on.
    if (!watchingMaps_) {
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        watchingMaps_ = true;
    }
    // Passing True throws away the events already queued, among them maps from before this call,
    // which waitForMap would otherwise report as the next one.
    XSync(display_, True);
}

std::optional<WindowMapped> XClient::firstMapReceived()
{
    // XPending reads what the server has sent; the events Xlib already holds are seen first.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        // The event field tells where the map was heard: the root means a top-level window. Every
        // other event read here is dropped, and later maps stay queued for the next call.
        if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(display_))
            return WindowMapped{event.xmap.window, Clock::now()};
    }
    return std::nullopt;
}

std::expected<WindowMapped, NoWindow> XClient::waitForMap(int childEnd, Clock::time_point deadline)
{
    // Set after poll and acted on one round later, which gives the queue the last look that the
    // check below depends on.
    bool childEnded = false;
    for (;;) {
        if (const std::optional<WindowMapped> mapped = firstMapReceived())
            return *mapped;
        // Checked only after one more look at the queue: a map made just before the end still counts.
        if (childEnded)
            return std::unexpected(NoWindow::childEnded);
        // Rounded up, so that 0.4 ms left becomes a wait of 1 ms. Rounding down would give 0 and
        // report the timeout before the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return std::unexpected(NoWindow::timedOut);
        // Poll sees only what is still in the socket, not what Xlib has already read into its
        // queue. That is why firstMapReceived empties the queue before each wait. The pidfd
        // becomes readable when the child ends.
        pollfd entries[] = {{ConnectionNumber(display_), POLLIN, 0}, {childEnd, POLLIN, 0}};
        if (poll(entries, 2, static_cast<int>(left)) < 0 && errno != EINTR)
            throw std::runtime_error("poll failed");
        childEnded = entries[1].revents != 0;
    }
}

void XClient::sendKey(Key key, bool press)
{
    const KeySym symbol = key == Key::tab ? XK_Tab : XK_Return;
    // One call is one half of a keystroke; the caller sends the release too, or the key stays down
    // on the server. XTEST takes keycodes, so the symbol is looked up in the server's current
    // keyboard map.
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, symbol), press ? True : False, CurrentTime);
    XFlush(display_);
}

void XClient::clickInto(Window window)
{
    const Rect place = geometry(window);
    // The button events happen wherever the pointer is, so the motion comes first. For a window of
    // 200 by 100 at the top left corner the click lands at 100, 50. Whatever covers that point
    // gets the click instead.
    XTestFakeMotionEvent(display_, DefaultScreen(display_), place.x + place.width / 2, place.y + place.height / 2,
                         CurrentTime);
    XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
    XSync(display_, False);
}

void XClient::giveFocusTo(Window window)
{
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
}

void XClient::takeFocus()
{
    // Made once and used again by later calls. The wait matters because the server refuses to
    // focus a window that is not viewable, and the error handler would swallow that refusal.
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
    clickInto(ownWindow_);
    giveFocusTo(ownWindow_);
}

void XClient::requestClose(Window window)
{
    XEvent event = clientMessage(display_, window, "WM_PROTOCOLS");
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the server delivers the message to the client that created the window, so
    // the program itself gets it and decides whether to close.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
}

void XClient::requestMinimize(Window window)
{
    XEvent event = clientMessage(display_, window, "WM_CHANGE_STATE");
    event.xclient.data.l[0] = IconicState;
    // Goes to the root with the masks a window manager listens with, while the window to act on is
    // named inside the event. Without a window manager nothing acts on it.
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display_, False);
}

void XClient::requestActivation(Window window)
{
    XEvent event = clientMessage(display_, window, "_NET_ACTIVE_WINDOW");
    event.xclient.data.l[0] = 2; // the source: a pager
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display_, False);
}

bool XClient::roundTripWith(Window window)
{
    const Window root = DefaultRootWindow(display_);
    // The answer goes to the root window, to those that listen for its structure.
    XSelectInput(display_, root, StructureNotifyMask);
    XEvent ping = clientMessage(display_, window, "WM_PROTOCOLS");
    const Atom pingAtom = XInternAtom(display_, "_NET_WM_PING", False);
    ping.xclient.data.l[0] = static_cast<long>(pingAtom);
    // A stamp of its own, told apart from anyone else's pings.
    const long stamp = ++pings_;
    // The client sends the message back with only its window field changed to the root, so the
    // stamp survives the trip. Stamps count up from 1, so a late answer to ping 1 cannot pass for
    // the answer to ping 2.
    ping.xclient.data.l[1] = stamp;
    ping.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(display_, window, False, NoEventMask, &ping);
    XSync(display_, False);
    const bool answered = waitUntil([&] {
        XEvent event{};
        // Takes only client messages addressed to the root, without blocking, and leaves other
        // events queued. Messages that do not match, such as late answers, are used up on the way.
        while (XCheckTypedWindowEvent(display_, root, ClientMessage, &event)) {
            if (static_cast<Atom>(event.xclient.data.l[0]) == pingAtom && event.xclient.data.l[1] == stamp)
                return true;
        }
        return false;
    });
    XSelectInput(display_, root, NoEventMask);
    return answered;
}

std::vector<unsigned long> XClient::property32(Window window, const char* name)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    // Reads at most 1024 values; a longer list is cut there. The format check matters because
    // 8-bit or 16-bit data is laid out differently and would be misread as longs.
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
        // An atom the server does not know has no name and is left out, so the result can be
        // shorter than the property.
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
    // The fields mean something only when their flag is set, so each pair is copied only then and
    // otherwise keeps its zeroes.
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
    // Mapping is only a request: a window manager may take it over, frame the window and map it
    // later. The sync above therefore does not prove that it is on screen.
    waitUntil([&] {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, window, &attributes);
        return attributes.map_state == IsViewable;
    });
    return window;
}

void XClient::closeWindow(Window window)
{
    XDestroyWindow(display_, window);
    XSync(display_, False);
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

std::optional<Frame> XClient::grab(Window window)
{
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    // A window that has gone fails these calls, and the error is ignored.
    if (XGetGeometry(display_, window, &root, &x, &y, &width, &height, &border, &depth) == 0 ||
        XTranslateCoordinates(display_, window, root, 0, 0, &rootX, &rootY, &child) == 0)
        return std::nullopt;
    // The server reads only what is on the screen: the part of the window there is what is seen.
    XWindowAttributes screen;
    if (XGetWindowAttributes(display_, root, &screen) == 0)
        return std::nullopt;
    // Clips to the screen in the window's own coordinates. A window 300 wide whose left edge is 50
    // beyond the left of a 1024 wide screen has rootX -50: left is 50, right is min(300, 1074) =
    // 300, and 250 columns are read. Reading beyond the screen would make the request fail.
    const int left = std::max(0, -rootX);
    const int top = std::max(0, -rootY);
    const int right = std::min(static_cast<int>(width), screen.width - rootX);
    const int bottom = std::min(static_cast<int>(height), screen.height - rootY);
    if (right <= left || bottom <= top)
        return std::nullopt;
    const auto columns = static_cast<unsigned int>(right - left);
    const auto rows = static_cast<unsigned int>(bottom - top);
    XImage* image = nullptr;
    if (XShmQueryExtension(display_) != False) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, window, &attributes) == 0)
            return std::nullopt;
        const std::size_t bytes = std::size_t{4} * columns * rows;
        // Reused while it is large enough, so that most frames of a recording need no new segment.
        // The old one is released before the new one is made; if that throws, `shared_` is empty
        // and the next call starts afresh.
        if (!shared_ || shared_->size < bytes) {
            shared_.reset();
            shared_ = std::make_unique<SharedPixels>(display_, bytes);
        }
        image = XShmCreateImage(display_, attributes.visual, static_cast<unsigned int>(attributes.depth), ZPixmap,
                                shared_->segment.shmaddr, &shared_->segment, columns, rows);
        // At most 32 bits a pixel, as X has them, the segment holds the image.
        if (image != nullptr && XShmGetImage(display_, window, image, left, top, AllPlanes) == False) {
            XDestroyImage(image);
            return std::nullopt;
        }
    } else {
        image = XGetImage(display_, window, left, top, columns, rows, AllPlanes, ZPixmap);
    }
    // Taken once the pixels have arrived but before the digest is worked out, so the hashing time
    // does not count towards the frame's moment.
    const Clock::time_point at = Clock::now();
    if (image == nullptr)
        return std::nullopt;
    // FNV-1a over the colour of every pixel, row by row, leaving out what is not the picture: the
    // padding at the end of each row and, at 32 bits a pixel, the byte beyond a depth of 24. Read
    // from memory where the layout is that one, so that a frame is taken before the next is drawn.
    std::uint64_t digest = 14695981039346656037ULL;
    // A depth of 24 gives 0xFFFFFF. Depth 32 has a case of its own because shifting by the full
    // width of an unsigned long, where that is 32 bits, is undefined.
    const unsigned long mask = depth >= 32 ? 0xFFFFFFFFUL : (1UL << depth) - 1;
    const unsigned long first = XGetPixel(image, 0, 0) & mask;
    // The fast path needs four bytes a pixel with the lowest first. Other layouts go through
    // XGetPixel, which gives the same value more slowly, so the digest does not depend on the path
    // taken.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    bool drawn = false;
    for (int row = 0; row < image->height; ++row) {
        const auto* line =
            reinterpret_cast<const unsigned char*>(image->data) + std::ptrdiff_t{row} * image->bytes_per_line;
        for (int column = 0; column < image->width; ++column) {
            const unsigned char* bytes = line + std::ptrdiff_t{4} * column;
            const unsigned long pixel =
                (direct ? bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<unsigned long>(bytes[3]) << 24
                        : XGetPixel(image, column, row)) &
                mask;
            drawn = drawn || pixel != first;
            // Always feeds four bytes, lowest first. At depth 24 the fourth is 0 after the mask,
            // but it still takes part in the multiplication.
            for (int shift = 0; shift < 32; shift += 8) {
                digest ^= (pixel >> shift) & 0xFF;
                digest *= 1099511628211ULL;
            }
        }
    }
    // For a shared image this frees only Xlib's description of it; the segment stays with
    // `shared_` for the next frame.
    XDestroyImage(image);
    return Frame{at, digest, drawn};
}

std::vector<Frame> XClient::recordFrames(Window window, Clock::time_point until)
{
    std::vector<Frame> frames;
    // Compares only with the last frame kept: a redraw that changes nothing adds no entry, while a
    // picture that changes and then changes back gives three. A failed grab is passed over, so a
    // window that goes away ends the list without an error.
    const auto keep = [&frames](const std::optional<Frame>& frame) {
        if (frame && (frames.empty() || frames.back().pixels != frame->pixels))
            frames.push_back(*frame);
    };
    // Each change from here on is reported once until it is subtracted, and it is subtracted just
    // before the pixels are read: what changes during the read is reported again.
    const Damage damage = XDamageCreate(display_, window, XDamageReportNonEmpty);
    XDamageSubtract(display_, damage, None, None);
    keep(grab(window));
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0)
            break;
        bool damaged = false;
        // Empties the queue before deciding, so that several damage events lead to one grab.
        // Events of other kinds are dropped here, maps included.
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            damaged = damaged || event.type == damageEventBase_ + XDamageNotify;
        }
        if (damaged) {
            XDamageSubtract(display_, damage, None, None);
            keep(grab(window));
            // Goes back to the deadline and the queue without waiting, because the grab may have
            // read new events into Xlib's queue, where poll would not see them.
            continue;
        }
        pollfd entry{ConnectionNumber(display_), POLLIN, 0};
        if (poll(&entry, 1, static_cast<int>(left)) < 0 && errno != EINTR)
            throw std::runtime_error("poll failed");
    }
    // Catches a change whose event had not been read when the time ran out. It adds an entry only
    // if the pixels differ from the last ones kept.
    keep(grab(window));
    XDamageDestroy(display_, damage);
    // Also throws away damage events still queued, so the next recording does not take them for
    // its own.
    XSync(display_, True);
    return frames;
}

Coloured failureColouredIn(const std::string& display, const Rect& area)
{
    // Uses a connection of its own, so it needs no XClient. The area is in screen coordinates and
    // must lie wholly on the screen; otherwise the server refuses the read, and a null image gives
    // a count of 0.
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr)
        throw std::runtime_error("cannot open " + display);
    XImage* image =
        XGetImage(connection, DefaultRootWindow(connection), area.x, area.y, static_cast<unsigned>(area.width),
                  static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    Coloured found;
    for (int y = 0; image != nullptr && y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            // The text's own colour, 0xFF8A80, and the shades its antialiased edges leave on the
            // dark backdrop: red well above green and blue, which nothing else of the panel shows.
            const unsigned long pixel = XGetPixel(image, x, y);
            // Takes red from bits 16 to 23 and green from bits 8 to 15. For 0xFF8A80 that is 255
            // and 138: 255 is above 128 and the difference of 117 is above 64, so it counts. A
            // grey such as 0xC0C0C0 has a difference of 0 and does not.
            const int red = static_cast<int>((pixel >> 16) & 0xFF);
            const int green = static_cast<int>((pixel >> 8) & 0xFF);
            if (red > 0x80 && red - green > 0x40) {
                // Rows are scanned downwards, so the first hit fixes the top and the latest one
                // moves the bottom. With the area at y 100 and hits in its rows 5 to 14, they
                // become 105 and 114. With no hit both stay 0, so look at the count first.
                found.top = found.count == 0 ? area.y + y : found.top;
                found.bottom = area.y + y;
                ++found.count;
            }
        }
    }
    if (image != nullptr)
        XDestroyImage(image);
    XCloseDisplay(connection);
    return found;
}

} // namespace receiver_selector::test
