// SPDX-License-Identifier: MIT
// The entry points of the panel module, which the executable loads with dlopen once it has read
// the document, and the resident server for its standby panels; the only symbols the module
// exports. Nothing of Qt crosses here.
#pragma once

#include "receiver-selector/records/InitData.h"

// Runs the panel on the document until the application ends and gives the process's exit status.
// The document is moved from.
extern "C" __attribute__((visibility("default"))) int receiverSelectorRunPanel(receiver_selector::InitData& initData);

// Starts Qt and waits, as a standby panel, until the resident server hands it a selector on its
// control socket `control`; then runs that selector's panel until the application ends and gives
// the process's exit status.
extern "C" __attribute__((visibility("default"))) int receiverSelectorServePanel(int control);

namespace receiver_selector {

// The entry points as the executables find them in the module.
using RunPanel = decltype(receiverSelectorRunPanel);
inline constexpr const char* runPanelSymbol = "receiverSelectorRunPanel";
using ServePanel = decltype(receiverSelectorServePanel);
inline constexpr const char* servePanelSymbol = "receiverSelectorServePanel";

} // namespace receiver_selector
