// SPDX-License-Identifier: MIT
// The panel as the resident server serves it: a process that has started Qt before any selector
// asks, waits until the server hands it one, and then is that selector's panel, as if the selector
// had started it.
#pragma once

namespace receiver_selector {

// Readies the panel's process (Qt started, the fonts and the style's drawing warmed by a panel
// drawn off screen), tells the server on `control`, waits for the selector the server hands it,
// and runs that selector's panel; gives the event loop's status. The QApplication must exist.
int serveHandedPanel(int control);

} // namespace receiver_selector
