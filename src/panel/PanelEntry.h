// SPDX-License-Identifier: MIT
// The one entry point of the panel module, which the executable loads with dlopen once it has read
// the document, and the one symbol the module exports. Nothing of Qt crosses here.
#pragma once

#include "receiver-selector/records/InitData.h"

// Runs the panel on the document until the application ends and gives the process's exit status.
// The document is moved from.
extern "C" __attribute__((visibility("default"))) int receiverSelectorRunPanel(receiver_selector::InitData& initData);

namespace receiver_selector {

// The entry point as the executable finds it in the module.
using RunPanel = decltype(receiverSelectorRunPanel);
inline constexpr const char* runPanelSymbol = "receiverSelectorRunPanel";

} // namespace receiver_selector
