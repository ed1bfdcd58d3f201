// SPDX-License-Identifier: MIT
// The selector as a resident panel's thin client: it hands the server the document, its standard
// streams, directory and limits, then waits and ends as the panel ends. Where no server answers at
// once, nothing was shown and the selector shows its panel itself.
#pragma once

#include <string>

namespace receiver_selector::resident {

// Gives the document (the first argument as received, already read) to a panel ready for this
// user, environment and panel module (`moduleIdentity`), and never returns but by ending as that
// panel ended; returns when the caller must show the panel itself.
void offerToResidentPanel(const std::string& document, const std::string& moduleIdentity);

} // namespace receiver_selector::resident
