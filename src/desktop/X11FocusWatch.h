// SPDX-License-Identifier: MIT
// On X11: a press on another window, a key the window manager takes to move the focus, or a grab
// ending with the focus elsewhere. Not a focus following the pointer (i3, sway's XWayland,
// openbox's followMouse), nor a binding that leaves the focus where it was (a volume key).
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>

#include <xcb/xcb.h>

#include <chrono>
#include <vector>

namespace receiver_selector::desktop {

class X11FocusWatch : public QObject, private QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // Watches the X connection of the running QGuiApplication from now on. On an X server that
    // keeps presses elsewhere from us (XWayland: presses on native Wayland windows), a focus that
    // has gone without a press ends the panel unless it comes back within `absence`.
    explicit X11FocusWatch(std::chrono::milliseconds absence, QObject* parent = nullptr);
    ~X11FocusWatch() override;

signals:
    // The person has turned to something else; reported once the event that told it is handled.
    void turnedAway();

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void focusIn(const xcb_focus_in_event_t& event);
    void focusOut(const xcb_focus_out_event_t& event);
    void propertyChanged(const xcb_property_notify_event_t& event);
    // Asks the window manager on the root of `window` a question it answers once it has handled
    // everything it was sent before.
    void askWindowManager(xcb_window_t window);
    void buttonPressed(uint32_t button);
    void keyPressed();
    // Whether the topmost window under the pointer is one of ours: the panel with the window
    // manager's frame around it, or a pop-up list.
    bool pointerOverOurWindows();
    void turnAway();

    xcb_connection_t* connection_;
    std::vector<xcb_window_t> roots_;
    // XInput's major opcode, once its raw presses on the root windows are ours to see.
    uint8_t inputExtension_ = 0;
    bool seesPressesEverywhere_ = false;
    // Started when the focus leaves without a press we could see, where presses can go unseen.
    QTimer absence_;

    // One of our windows has the keyboard focus.
    bool focused_ = false;
    // It has had it at least once: presses and keys before that belong to whatever was there.
    bool everFocused_ = false;
    // Someone else (the window manager, as a rule) holds the keyboard, while the focus stays ours.
    bool grabbed_ = false;
    // A key went down while the focus was ours; it either reaches one of our windows next, or
    // someone's grab takes it.
    bool keyOnItsWay_ = false;
    // The last press went to another window: the person may be turning away, and the focus leaving
    // now is their doing.
    bool pressedElsewhere_ = false;
    // The last key went to a binding of the window manager's, which may yet move the focus: while
    // it holds the keyboard, or as its last step once it has let go (openbox's Alt+Tab).
    bool bindingUnderway_ = false;

    // A window of ours that is never shown, which the window manager answers on: it tells the size
    // of the frame that such a window would get. Made when first needed.
    xcb_window_t answerWindow_ = XCB_WINDOW_NONE;
    xcb_window_t answerRoot_ = XCB_WINDOW_NONE;
    xcb_atom_t requestFrameExtents_ = XCB_ATOM_NONE;
    xcb_atom_t frameExtents_ = XCB_ATOM_NONE;
    // The questions asked since a binding's grab ended that the window manager has yet to answer.
    int unanswered_ = 0;
};

} // namespace receiver_selector::desktop
