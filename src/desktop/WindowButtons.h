// SPDX-License-Identifier: MIT
// What a window asks of the window manager's frame around it: a close button alone.
#pragma once

class QWindow;

namespace receiver_selector::desktop {

// Asks the window manager of an X11 desktop to offer moving and closing the window and nothing
// else: no minimizing, no maximizing, no resizing, no resize handle. Qt's window flags cannot
// say so: whatever they are, Qt asks for a window that may be resized, with a handle to resize it
// by. Call it before the window is mapped, and after Qt has set the window's flags. A window
// manager may still offer more of its own accord (openbox offers minimizing to every window). On
// Wayland there is nothing to ask beyond a fixed size, which Qt passes on as the window's size
// limits.
void offerCloseButtonOnly(QWindow* window);

} // namespace receiver_selector::desktop
