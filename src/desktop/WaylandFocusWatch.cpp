// SPDX-License-Identifier: MIT
#include "WaylandFocusWatch.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

namespace receiver_selector::desktop {

WaylandFocusWatch::WaylandFocusWatch(std::chrono::milliseconds absence, QObject* parent) : QObject(parent)
{
    absence_.setSingleShot(true);
    absence_.setInterval(absence);
    connect(&absence_, &QTimer::timeout, this, &WaylandFocusWatch::turnedAway);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &WaylandFocusWatch::stateChanged);
    qGuiApp->installEventFilter(this);
}

bool WaylandFocusWatch::eventFilter(QObject* watched, QEvent* event)
{
    // The compositor's word on the pointer reaches the window it is about as Enter and Leave.
    if (watched->isWindowType() && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        pointerInside_ = event->type() == QEvent::Enter;
        // The pointer back on the panel while the focus is away: the compositor gives the focus
        // back where it follows the pointer, and where it does not the panel is still in use.
        if (pointerInside_)
            absence_.stop();
    }
    return false;
}

void WaylandFocusWatch::stateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive) {
        active_ = true;
        absence_.stop();
        return;
    }
    // An open pop-up list takes the keyboard into a window of its own; Qt counts that window as
    // the application's, so the application stays active and nothing is reported.
    if (!active_)
        return;
    active_ = false;
    // Qt reports the focus gone when the keyboard itself goes (a wireless one asleep, a KVM
    // switch), while the compositor's focus stays on the panel.
    if (!seatHasKeyboard())
        return;
    if (pointerInside_)
        emit turnedAway();
    else
        absence_.start();
}

bool WaylandFocusWatch::seatHasKeyboard()
{
    // Qt answers for the compositor's first seat, which every compositor offers.
    return QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("wl_keyboard") != nullptr;
}

} // namespace receiver_selector::desktop
