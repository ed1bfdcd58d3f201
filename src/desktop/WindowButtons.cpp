// SPDX-License-Identifier: MIT
#include "WindowButtons.h"

#include "WindowSystem.h"
#include "X11Atom.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>

namespace receiver_selector::desktop {
namespace {

// The Motif window manager hints, which X11 window managers read for the functions and
// decorations a window wants: a flags word naming which of the next words are given, then the
// functions, the decorations, the input mode and a status.
constexpr std::uint32_t hintsGiveFunctions = 1U << 0;
constexpr std::uint32_t hintsGiveDecorations = 1U << 1;
constexpr std::uint32_t functionMove = 1U << 2;
constexpr std::uint32_t functionClose = 1U << 5;
constexpr std::uint32_t decorationBorder = 1U << 1;
constexpr std::uint32_t decorationTitle = 1U << 3;
// The window menu stays: a keyboard moves the panel through it.
constexpr std::uint32_t decorationMenu = 1U << 4;

} // namespace

void offerCloseButtonOnly(QWindow* window)
{
    if (!onX11())
        return;
    xcb_connection_t* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_atom_t hints = atom(connection, "_MOTIF_WM_HINTS");
    const std::array<std::uint32_t, 5> closeOnly{hintsGiveFunctions | hintsGiveDecorations,
                                                 functionMove | functionClose,
                                                 decorationBorder | decorationTitle | decorationMenu, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), hints, hints, 32,
                        static_cast<std::uint32_t>(closeOnly.size()), closeOnly.data());
    xcb_flush(connection);
}

} // namespace receiver_selector::desktop
