// SPDX-License-Identifier: MIT
// Who draws the title bar on Wayland: a compositor speaking xdg-decoration (sway, KWin), or else
// the program, where Qt 6.4's bradient plugin offers minimize and maximize whatever the window's
// flags say (a maximize button that did nothing on a panel that cannot be resized).
#pragma once

namespace receiver_selector::desktop {

// Before the QApplication exists: Qt draws no title bar of its own on Wayland, unless the person
// chose a decoration plugin (QT_WAYLAND_DECORATION), whose title bar then stands.
void drawNoQtTitleBar();

// Whether the panel must draw its own title bar: on Wayland, where neither the compositor nor a
// decoration plugin the person chose draws one. Asks the compositor which protocols it speaks.
bool windowNeedsOwnTitleBar();

} // namespace receiver_selector::desktop
