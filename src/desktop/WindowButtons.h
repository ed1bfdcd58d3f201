// SPDX-License-Identifier: MIT
// What a window asks of the window manager's frame around it: a close button alone.
#pragma once

class QWindow;

namespace receiver_selector::desktop {

// Asks an X11 window manager to offer moving and closing alone, which Qt's window flags cannot say
// (Qt 6 always asks for a resizable window with a handle). Call after Qt set the flags, before the
// map; openbox still offers minimizing. Wayland needs nothing beyond Qt's fixed-size limits.
void offerCloseButtonOnly(QWindow* window);

} // namespace receiver_selector::desktop
