// SPDX-License-Identifier: MIT
// Which window system Qt's platform plugin speaks to, where the panel has to act differently.
#pragma once

#include <QGuiApplication>

namespace receiver_selector::desktop {

// Wayland, through any of Qt's Wayland plugins ("wayland", "wayland-egl", ...).
inline bool onWayland()
{
    return QGuiApplication::platformName().startsWith(u"wayland");
}

// An X server, through Qt's xcb plugin.
inline bool onX11()
{
    return QGuiApplication::platformName() == u"xcb";
}

} // namespace receiver_selector::desktop
