// SPDX-License-Identifier: MIT
// Keeps Qt's own diagnostics off standard error, which carries only the host contract's messages.
#pragma once

namespace receiver_selector::desktop {

// Must run before the QApplication exists: the platform plugin talks while it is being loaded.
// When Qt gives up (it cannot reach a display, say), what it said about why is shown and the
// process ends at once with `fatalExitStatus`, instead of Qt's abort and its core dump.
void installQuietMessageHandler(int fatalExitStatus);

} // namespace receiver_selector::desktop
