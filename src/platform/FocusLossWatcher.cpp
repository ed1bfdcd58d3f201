// SPDX-License-Identifier: MIT
#include "receiver-selector/platform/FocusLossWatcher.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace selector::platform {

FocusLossWatcher::FocusLossWatcher(QObject* parent) : QObject(parent)
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &FocusLossWatcher::applicationStateChanged);
    // X11 tells a window manager's hold on the keyboard apart from a change of focus, in focus
    // events Qt does not pass on; elsewhere Qt's word is all there is.
    if (QGuiApplication::platformName() == u"xcb")
        qGuiApp->installNativeEventFilter(this);
}

// A window manager grabs the keyboard while it moves or resizes a window or shows its window
// menu, and the X server tells the focused window so with a focus-out whose mode is "grab"; the
// focus itself stays where it was. Qt makes that the application going inactive, which the panel
// must not take for the user turning to another program. When the focus really moves during the
// grab (switching windows with Alt+Tab, say), a further focus-out follows, "while grabbed", but
// Qt, inactive already, reports nothing more: that one is the loss.
bool FocusLossWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const int type = event->response_type & ~0x80; // the high bit marks an event another client sent
    if (type != XCB_FOCUS_IN && type != XCB_FOCUS_OUT)
        return false;
    const auto* focus = static_cast<const xcb_focus_in_event_t*>(message);
    // Those are about the pointer standing over our window while the focus is elsewhere; Qt
    // ignores them too.
    if (focus->detail == XCB_NOTIFY_DETAIL_POINTER)
        return false;
    const bool wasGrabbed = keyboardGrabbed_;
    keyboardGrabbed_ = type == XCB_FOCUS_OUT && focus->mode == XCB_NOTIFY_MODE_GRAB;
    if (wasGrabbed && type == XCB_FOCUS_OUT && !keyboardGrabbed_) {
        // Queued, so that the panel does not close in the middle of Qt's handling of this event.
        // Qt may not have reported the application inactive yet, when the grab was short: then it
        // soon will, and with the grab over that is a loss as always.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (active_ && QGuiApplication::applicationState() != Qt::ApplicationActive)
                    lose();
            },
            Qt::QueuedConnection);
    }
    return false;
}

void FocusLossWatcher::applicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive) {
        active_ = true;
        return;
    }
    // An open pop-up list takes the keyboard into a window of its own; Qt counts that window as
    // the application's, so the application stays active and nothing is reported.
    if (!active_)
        return;
    // The window manager holds the keyboard for a moment, and the focus is still ours: the panel
    // stays, still counted active, until the grab ends or the focus moves on.
    if (keyboardGrabbed_)
        return;
    lose();
}

void FocusLossWatcher::lose()
{
    active_ = false;
    emit focusLost();
}

} // namespace selector::platform
