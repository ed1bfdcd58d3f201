// SPDX-License-Identifier: MIT
// The program once Qt runs: it shows the panel, writes the selection when a row is pressed, closes
// the panel when the person turns away, and ends the event loop with 0 once the panel is closed.
// A live panel also takes the host's updates from standard input as they arrive.
#pragma once

#include "receiver-selector/records/InitData.h"

namespace receiver_selector {

// Runs the panel of `initData`, the input document decoded before Qt started, until it closes, and
// gives the event loop's status. The QApplication must exist.
int runPanel(InitData initData);

} // namespace receiver_selector
