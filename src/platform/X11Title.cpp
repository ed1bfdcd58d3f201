/*
 * Overwrites a window's title property with empty text by talking to the X server directly, over
 * the connection Qt already holds. The property and its type are named by atoms, each looked up
 * with a round trip to the server; off X11 nothing happens.
 */
#include "X11Title.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace selector::platform {
namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    // The reply is allocated by xcb and is the caller's to free; it is null when the request
    // fails.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

} // namespace

void setEmptyX11Title(quintptr window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr)
        return;
    xcb_connection_t* connection = x11->connection();
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window),
                        atom(connection, "_NET_WM_NAME"), atom(connection, "UTF8_STRING"), 8, 0, nullptr);
    // xcb buffers requests, so the change might otherwise wait unsent.
    xcb_flush(connection);
}

} // namespace selector::platform
