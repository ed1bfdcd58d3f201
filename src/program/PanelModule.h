// SPDX-License-Identifier: MIT
// The panel and everything of Qt live in a module of their own, which the executable loads only
// once the document has been read: a refusal then costs what the program itself costs, not what
// loading Qt's libraries does. The resident server loads the same module for its standby panels.
#pragma once

#include "receiver-selector/records/InitData.h"

#include <string>

namespace receiver_selector {

// Where the module lies, relative to the executable itself, whatever the search path says.
std::string panelModulePath();

// What tells one installed build of the module from another (its file's device, inode, size and
// modification time), so that a selector is never served by a panel of another release; empty
// where the module cannot be found.
std::string panelModuleIdentity();

// Loads the module and gives its entry point named `symbol`; a module that cannot be loaded ends
// the process with a message and the failure status.
void* panelModuleEntry(const char* symbol);

// Loads the module and runs the panel; gives its exit status.
int runPanelModule(InitData initData);

} // namespace receiver_selector
