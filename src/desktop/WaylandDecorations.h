// SPDX-License-Identifier: MIT
// Who draws a window's title bar on Wayland. A compositor that speaks xdg-decoration draws it
// itself (sway, KWin); one that does not (weston, mutter) leaves it to the program, and Qt 6.4's
// own title bar (its bradient plugin) offers minimize and maximize whatever the window's flags
// say: a panel that cannot be resized showed a maximize button that did nothing.
#pragma once

namespace receiver_selector::desktop {

// Before the QApplication exists: Qt draws no title bar of its own on Wayland, unless the person
// chose a decoration plugin (QT_WAYLAND_DECORATION), whose title bar then stands.
void drawNoQtTitleBar();

// Whether the panel must draw its own title bar: on Wayland, where neither the compositor nor a
// decoration plugin the person chose draws one. Asks the compositor which protocols it speaks.
bool windowNeedsOwnTitleBar();

} // namespace receiver_selector::desktop
