// SPDX-License-Identifier: MIT
#include "X11FocusWatch.h"

#include "X11Atom.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <xcb/xinput.h>

namespace receiver_selector::desktop {
namespace {

// Xwayland names its outputs so; it sees presses on X windows only, never on Wayland's.
bool onXwayland()
{
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->name().startsWith(u"XWAYLAND"))
            return true;
    }
    return false;
}

} // namespace

X11FocusWatch::X11FocusWatch(std::chrono::milliseconds absence, QObject* parent) : QObject(parent)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    connection_ = x11->connection();
    for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)); screen.rem > 0; xcb_screen_next(&screen))
        roots_.push_back(screen.data->root);

    // Raw events come from every device wherever the pointer is and whoever has the focus, without
    // a grab and without changing what anyone else receives. Qt has already agreed XInput 2 with
    // the server on this connection, for the events of its own windows.
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection_, &xcb_input_id);
    if (input != nullptr && input->present != 0) {
        struct {
            xcb_input_event_mask_t head;
            uint32_t bits;
        } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
               XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
        bool selected = true;
        for (const xcb_window_t root : roots_) {
            const xcb_void_cookie_t cookie = xcb_input_xi_select_events_checked(connection_, root, 1, &mask.head);
            if (auto error = ownReply(xcb_request_check(connection_, cookie)))
                selected = false;
        }
        if (selected)
            inputExtension_ = input->major_opcode;
    }
    seesPressesEverywhere_ = inputExtension_ != 0 && !onXwayland();

    absence_.setSingleShot(true);
    absence_.setInterval(absence);
    connect(&absence_, &QTimer::timeout, this, &X11FocusWatch::turnAway);
    qGuiApp->installNativeEventFilter(this);
}

X11FocusWatch::~X11FocusWatch()
{
    qGuiApp->removeNativeEventFilter(this);
    if (answerWindow_ != XCB_WINDOW_NONE)
        xcb_destroy_window(connection_, answerWindow_);
}

bool X11FocusWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & ~0x80) { // the high bit marks an event another client sent
    case XCB_FOCUS_IN: focusIn(*static_cast<const xcb_focus_in_event_t*>(message)); break;
    case XCB_FOCUS_OUT: focusOut(*static_cast<const xcb_focus_out_event_t*>(message)); break;
    case XCB_PROPERTY_NOTIFY: propertyChanged(*static_cast<const xcb_property_notify_event_t*>(message)); break;
    case XCB_KEY_PRESS:
        // Only our own windows hear of keys as such: this one came to us, as the person meant.
        keyOnItsWay_ = false;
        pressedElsewhere_ = false;
        bindingUnderway_ = false;
        break;
    case XCB_GE_GENERIC: {
        const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
        if (inputExtension_ == 0 || generic->extension != inputExtension_)
            break;
        switch (generic->event_type) {
        case XCB_INPUT_RAW_BUTTON_PRESS:
            buttonPressed(static_cast<const xcb_input_raw_button_press_event_t*>(message)->detail);
            break;
        case XCB_INPUT_RAW_KEY_PRESS: keyPressed(); break;
        default: break;
        }
        break;
    }
    default: break;
    }
    return false;
}

void X11FocusWatch::focusIn(const xcb_focus_in_event_t& event)
{
    // Those are about the pointer standing over our window while the focus is elsewhere; Qt
    // ignores them too.
    if (event.detail == XCB_NOTIFY_DETAIL_POINTER)
        return;
    focused_ = true;
    everFocused_ = true;
    // A focus-in ends a grab someone else held, or starts one of ours: a pop-up list takes the
    // keyboard into its own window.
    grabbed_ = false;
    absence_.stop();
    // The grab ended with the focus here, but a window manager may move it as the binding's last
    // step after letting go (openbox's Alt+Tab); it answers a question asked now only after that.
    if (event.mode == XCB_NOTIFY_MODE_UNGRAB && bindingUnderway_)
        askWindowManager(event.event);
}

// A window manager's grab (moving a window, its menu, a binding) comes as a "grab" focus-out, the
// focus staying put until the "ungrab" focus-in. A focus that really moves meanwhile (Alt+Tab)
// brings a further focus-out: that one is the person turning away.
void X11FocusWatch::focusOut(const xcb_focus_out_event_t& event)
{
    if (event.detail == XCB_NOTIFY_DETAIL_POINTER || event.detail == XCB_NOTIFY_DETAIL_INFERIOR)
        return;
    switch (event.mode) {
    case XCB_NOTIFY_MODE_GRAB:
        grabbed_ = true;
        // The key that went down last was taken by the grab: a binding of the window manager's,
        // whose end may move the focus, even once the key is up again.
        if (keyOnItsWay_)
            bindingUnderway_ = true;
        keyOnItsWay_ = false;
        return;
    case XCB_NOTIFY_MODE_UNGRAB:
        // The window that had held the grab gives the focus back to where it was.
        return;
    default: break;
    }
    const bool duringGrab = grabbed_;
    focused_ = false;
    grabbed_ = false;
    keyOnItsWay_ = false;
    if (duringGrab || pressedElsewhere_ || bindingUnderway_) {
        turnAway();
        return;
    }
    // No press and no key: the focus followed the pointer, or another program took it. The person
    // has not turned away; the panel stays until they do, or the focus comes back.
    if (!seesPressesEverywhere_)
        absence_.start();
}

void X11FocusWatch::propertyChanged(const xcb_property_notify_event_t& event)
{
    if (event.window != answerWindow_ || event.atom != frameExtents_ || event.state != XCB_PROPERTY_NEW_VALUE ||
        unanswered_ == 0)
        return;
    // The window manager has handled the end of every grab asked about: the focus it left with us
    // is the person's, whatever follows. A grab begun since is asked about when it ends.
    if (--unanswered_ == 0 && !grabbed_)
        bindingUnderway_ = false;
}

// The question: _NET_REQUEST_FRAME_EXTENTS, which openbox, metacity and i3 answer, as EWMH asks, for
// a window they do not manage, by setting its _NET_FRAME_EXTENTS, and which changes nothing. Where a
// window manager never answers, a binding's end stays armed, as if nothing had been asked.
void X11FocusWatch::askWindowManager(xcb_window_t window)
{
    if (answerWindow_ == XCB_WINDOW_NONE) {
        auto tree = ownReply(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
        // A pop-up list may be gone already.
        if (tree == nullptr)
            return;
        requestFrameExtents_ = atom(connection_, "_NET_REQUEST_FRAME_EXTENTS");
        frameExtents_ = atom(connection_, "_NET_FRAME_EXTENTS");
        answerWindow_ = xcb_generate_id(connection_);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, answerWindow_, tree->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        answerRoot_ = tree->root;
    }
    xcb_client_message_event_t question{};
    question.response_type = XCB_CLIENT_MESSAGE;
    question.format = 32;
    question.window = answerWindow_;
    question.type = requestFrameExtents_;
    xcb_send_event(connection_, 0, answerRoot_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&question));
    xcb_flush(connection_);
    ++unanswered_;
}

void X11FocusWatch::buttonPressed(uint32_t button)
{
    // The wheel (buttons 4 to 7) scrolls whatever is under the pointer: reading another window is
    // not a click into it.
    if (!everFocused_ || (button >= 4 && button <= 7))
        return;
    // During a window manager's grab the press is the window manager's: the end of the grab tells.
    if (focused_ && grabbed_)
        return;
    if (pointerOverOurWindows()) {
        pressedElsewhere_ = false;
        bindingUnderway_ = false;
        return;
    }
    if (!focused_) {
        // The focus is elsewhere already, and the person has now clicked there.
        turnAway();
        return;
    }
    // A click-to-focus window manager moves the focus next; a press that moves nothing (the
    // desktop, a bar) still marks the focus's next move as the person's doing.
    pressedElsewhere_ = true;
}

void X11FocusWatch::keyPressed()
{
    // Keys typed into another window while the focus is elsewhere are for that window; only a key
    // that takes the focus from us counts, and that one goes down while the focus is ours.
    if (focused_ && !grabbed_)
        keyOnItsWay_ = true;
}

bool X11FocusWatch::pointerOverOurWindows()
{
    for (const xcb_window_t root : roots_) {
        auto pointer = ownReply(xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root), nullptr));
        if (pointer == nullptr || pointer->same_screen == 0)
            continue;
        if (pointer->child == XCB_WINDOW_NONE)
            return false;
        for (const QWindow* window : QGuiApplication::allWindows()) {
            if (!window->isVisible() || window->handle() == nullptr)
                continue;
            // Our window, or the frame a window manager put it in: its ancestor below the root.
            auto ancestor = static_cast<xcb_window_t>(window->winId());
            for (;;) {
                auto tree = ownReply(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, ancestor), nullptr));
                if (tree == nullptr || tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
                    break;
                ancestor = tree->parent;
            }
            if (ancestor == pointer->child)
                return true;
        }
        return false;
    }
    return false;
}

void X11FocusWatch::turnAway()
{
    absence_.stop();
    pressedElsewhere_ = false;
    bindingUnderway_ = false;
    // Queued, so that the panel does not close in the middle of Qt's handling of this event.
    QMetaObject::invokeMethod(this, &X11FocusWatch::turnedAway, Qt::QueuedConnection);
}

} // namespace receiver_selector::desktop
