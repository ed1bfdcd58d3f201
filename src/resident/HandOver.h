// SPDX-License-Identifier: MIT
// The standby panel's side of the hand-over: the server passes it a selector's connection, and it
// becomes, for that selector, the process a selector would have been: the selector's standard
// streams on its own 0, 1 and 2, its directory, its limits and its file mode mask.
#pragma once

#include "Wire.h"

#include <string>
#include <sys/types.h>

namespace receiver_selector::resident {

struct HandedSelector {
    Descriptor connection;
    pid_t pid = 0;
    // The first argument, as the selector received it.
    std::string document;
    // The launch's startup notification id and Wayland activation token, empty where none was set.
    std::string startupId;
    std::string activationToken;
};

// The forwarded selector, taken from the server's control socket `control`, with everything of its
// process taken on. Nothing where it cannot all be taken on: the caller then ends without a word,
// and the selector, never told its panel is ready, shows the panel itself.
std::optional<HandedSelector> takeOverSelector(int control);

// Tells the selector its panel is ready and waits for it to go on; false when it gave up meanwhile.
bool confirmReady(int connection);

// From now on a thread tells the selector every heartbeatInterval that this process lives, and
// ends the process at once when the selector is gone (killed, say): its panel goes with it. Owns
// `connection` from then on.
void keepSelectorInformed(Descriptor connection);

// What the server sends a standby panel with a selector's connection: the selector's process id.
std::string forwardedSelector(pid_t pid);

} // namespace receiver_selector::resident
