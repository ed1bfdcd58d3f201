// SPDX-License-Identifier: MIT
#include "DisplayLoss.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace receiver_selector::desktop {
namespace {

int statusOnLoss = 1;

// libX11 calls this, on whichever thread noticed, when the connection is gone, and ends the process
// itself should it return. Nothing is left to do: a selection was flushed when it was written, and
// with the display gone, Qt's teardown can only fail or wait.
int endOnLoss(Display* /*display*/)
{
    std::_Exit(statusOnLoss);
}

} // namespace

void endQuietlyOnDisplayLoss(int exitStatus)
{
    statusOnLoss = exitStatus;
    XSetIOErrorHandler(endOnLoss);
}

} // namespace receiver_selector::desktop
