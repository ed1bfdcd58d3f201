// SPDX-License-Identifier: MIT
#include "EmptyTitle.h"

#include "WindowSystem.h"
#include "X11Atom.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <dlfcn.h>
#include <xcb/xcb.h>

#include <cstdint>

namespace receiver_selector::desktop {
namespace {

void setEmptyX11Title(QWindow* window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr)
        return;
    xcb_connection_t* connection = x11->connection();
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                        atom(connection, "_NET_WM_NAME"), atom(connection, "UTF8_STRING"), 8, 0, nullptr);
    xcb_flush(connection);
}

void setEmptyWaylandTitle(QWindow* window)
{
    // Qt 6.4 hands out the window's xdg_toplevel, but no way to title it: the raw set_title request
    // goes out as xdg-shell numbers it, through the libwayland-client Qt's plugin has loaded, so that
    // the program need not link it and starts on X11 without it.
    constexpr std::uint32_t setTitleRequest = 2;
    void* toplevel = QGuiApplication::platformNativeInterface()->nativeResourceForWindow("xdg_toplevel", window);
    if (toplevel == nullptr)
        return; // not on screen yet: the title goes out as it is shown
    void* library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr)
        return;
    using Marshal = void* (*)(void* proxy, std::uint32_t opcode, const void* interface, std::uint32_t version,
                              std::uint32_t flags, ...);
    using Version = std::uint32_t (*)(void* proxy);
    const auto marshal = reinterpret_cast<Marshal>(dlsym(library, "wl_proxy_marshal_flags"));
    const auto version = reinterpret_cast<Version>(dlsym(library, "wl_proxy_get_version"));
    if (marshal != nullptr && version != nullptr)
        marshal(toplevel, setTitleRequest, nullptr, version(toplevel), 0, "");
    dlclose(library);
}

} // namespace

void setEmptyTitle(QWindow* window)
{
    if (window == nullptr)
        return;
    if (onX11())
        setEmptyX11Title(window);
    else if (onWayland())
        setEmptyWaylandTitle(window);
}

} // namespace receiver_selector::desktop
