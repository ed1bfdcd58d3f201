// SPDX-License-Identifier: MIT
// What the process does when its X display goes away under it.
#pragma once

namespace receiver_selector::desktop {

// From now on, losing the X display ends the process at once with `exitStatus`, silently. It
// replaces, through XSetIOErrorHandler, Qt's handler, which has libX11 write "XIO:  fatal IO
// error ..." on standard error, where only this program's messages go.
void endQuietlyOnDisplayLoss(int exitStatus);

} // namespace receiver_selector::desktop
