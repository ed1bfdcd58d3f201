// Keeps Qt's own diagnostics off standard error, which carries only the host contract's messages.
#pragma once

namespace selector::platform {

// Must run before the QApplication exists: the platform plugin talks while it is being loaded.
void installQuietMessageHandler();

} // namespace selector::platform
