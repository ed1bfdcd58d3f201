// SPDX-License-Identifier: MIT
// What the process does when its X display goes away under it.
#pragma once

namespace receiver_selector::desktop {

// From now on, the loss of the X display (its server killed or gone) ends the process at once
// with `exitStatus` and writes nothing. Qt's own handler, which it sets when it opens the display,
// has libX11 say so on standard error ("XIO:  fatal IO error ..."), which carries this program's
// messages alone; this one replaces it.
void endQuietlyOnDisplayLoss(int exitStatus);

} // namespace receiver_selector::desktop
