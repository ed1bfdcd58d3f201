// SPDX-License-Identifier: MIT
// What a window manager reads to tell whose window opens and whether it may take the focus, made
// that of the launch a resident panel serves rather than of the process that started long before.
#pragma once

#include <string>
#include <sys/types.h>

namespace receiver_selector::desktop {

// Windows shown from now on are the launch of `selector`'s. X11: _NET_WM_PID names the selector, so
// a window manager killing a hung window kills it; the user time is now; the first window ends
// `startupId`'s notification. Wayland: the first is activated with `activationToken`. Empty is none.
void adoptLaunch(pid_t selector, const std::string& startupId, const std::string& activationToken);

} // namespace receiver_selector::desktop
