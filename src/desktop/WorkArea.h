// SPDX-License-Identifier: MIT
// The part of a screen left to windows: what the window manager says of it, or, where it says
// nothing, the screen less what its docks and bars reserve for themselves.
#pragma once

#include <QRect>

#include <array>
#include <vector>

class QScreen;

namespace receiver_selector::desktop {

// Qt's available geometry where there is a work area (_NET_WORKAREA, or the platform's own). On X11
// without one (i3's), the screen less every top-level window's _NET_WM_STRUT_PARTIAL or
// _NET_WM_STRUT, as i3bar reserves.
QRect areaForWindows(const QScreen* screen);

// The parts, for the tests: `screen` (in the root window's pixels) less the struts of windows,
// each of _NET_WM_STRUT_PARTIAL's twelve values (a _NET_WM_STRUT's four extended to the whole
// edge), on a root window of `rootSize`.
QRect areaLessStruts(const QRect& screen, const QSize& rootSize, const std::vector<std::array<long, 12>>& struts);

} // namespace receiver_selector::desktop
