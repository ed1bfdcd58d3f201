// SPDX-License-Identifier: MIT
// The selector as the thin client of a resident panel: where the user runs the resident server,
// the selector hands it the document, its standard streams, its directory and its limits, and
// then only waits, ending as the panel ends. Where no server answers at once, nothing has been
// shown and the selector shows its panel itself.
#pragma once

#include <string>

namespace receiver_selector::resident {

// Gives the document (the first argument as the process received it, already found readable) to
// the resident panel, if one is ready for this user, this environment and this installation's
// panel module (`moduleIdentity`). Returns when the caller must show the panel itself; otherwise
// never returns, and the process ends as the served panel ended.
void offerToResidentPanel(const std::string& document, const std::string& moduleIdentity);

} // namespace receiver_selector::resident
