// SPDX-License-Identifier: MIT
// What a window manager reads to tell whose window opens and whether it may take the focus, made
// that of the launch a resident panel serves rather than of the process that started long before.
#pragma once

#include <string>
#include <sys/types.h>

namespace receiver_selector::desktop {

// From now on, windows this process shows are those of the launch of `selector`: on X11 their
// _NET_WM_PID names the selector (a window manager that kills an unresponsive window's process
// kills the selector, and its panel goes with it), their user time is now, when the user asked
// for the panel, as a process started now would have it, and the launch's startup notification
// (`startupId`) ends with the first one shown; on Wayland the first one shown is activated with
// the launch's token (`activationToken`). Empty texts are no id and no token.
void adoptLaunch(pid_t selector, const std::string& startupId, const std::string& activationToken);

} // namespace receiver_selector::desktop
