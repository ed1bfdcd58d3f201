// SPDX-License-Identifier: MIT
#include "FocusLossWatcher.h"

#include "WaylandFocusWatch.h"
#include "WindowSystem.h"
#include "X11FocusWatch.h"

#include <QGuiApplication>

namespace receiver_selector::desktop {

FocusLossWatcher::FocusLossWatcher(std::chrono::milliseconds absence, QObject* parent) : QObject(parent)
{
    // Qt's word that the application is inactive comes 100 ms after the focus has left on X11, and
    // on X11 and Wayland it comes whenever the focus leaves, also when it only follows the pointer.
    if (onX11()) {
        auto* watch = new X11FocusWatch(absence);
        connect(watch, &X11FocusWatch::turnedAway, this, &FocusLossWatcher::focusLost);
        windowSystemWatch_.reset(watch);
    } else if (onWayland()) {
        auto* watch = new WaylandFocusWatch(absence);
        connect(watch, &WaylandFocusWatch::turnedAway, this, &FocusLossWatcher::focusLost);
        windowSystemWatch_.reset(watch);
    } else {
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &FocusLossWatcher::applicationStateChanged);
    }
}

FocusLossWatcher::~FocusLossWatcher() = default;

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
    active_ = false;
    emit focusLost();
}

} // namespace receiver_selector::desktop
