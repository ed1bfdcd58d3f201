// SPDX-License-Identifier: MIT
// The panel and everything of Qt live in a module of their own, which the executable loads only
// once the document has been read: a refusal then costs what the program itself costs, not what
// loading Qt's libraries does.
#pragma once

#include "receiver-selector/records/InitData.h"

namespace receiver_selector {

// Loads the module that lies beside the executable and runs the panel; gives its exit status.
int runPanelModule(InitData initData);

} // namespace receiver_selector
