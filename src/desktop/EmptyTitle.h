// SPDX-License-Identifier: MIT
// What Qt will not do: give a window an empty title. Qt 6.4 puts the application's name in its
// place (QWindow::setTitle, on X11 and on Wayland alike) whenever it hands a title to the desktop;
// this goes once Qt leaves an empty title empty.
#pragma once

class QWindow;

namespace receiver_selector::desktop {

// Sets the title the desktop shows for the window again, empty: _NET_WM_NAME on X11, the
// toplevel's title on Wayland. Elsewhere Qt's own title stands.
void setEmptyTitle(QWindow* window);

} // namespace receiver_selector::desktop
