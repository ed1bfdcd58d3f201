// SPDX-License-Identifier: MIT
// The panel and everything of Qt live in a module of their own, which the executable loads only
// once the document has been read: a refusal then costs what the program itself costs, not what
// loading Qt's libraries does.
#pragma once

#include "receiver-selector/records/InitData.h"

namespace selector {

// The module's one entry point: runs the panel on the document until the application ends and
// gives the process's exit status. The document is moved from.
using RunPanel = int(InitData& initData);
inline constexpr const char* runPanelSymbol = "receiverSelectorRunPanel";

// Loads the module that lies beside the executable and runs the panel; gives its exit status.
int runPanel(InitData initData);

} // namespace selector
