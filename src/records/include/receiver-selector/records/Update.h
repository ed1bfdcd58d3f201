// SPDX-License-Identifier: MIT
// What a host tells a live panel while it is open, one line of JSON on the selector's standard
// input each: the receivers as they are now, that the cast just chosen did not start, or that the
// panel is to close.
#pragma once

#include "Receiver.h"

#include <string>
#include <variant>
#include <vector>

namespace receiver_selector {

// {"receivers": [...]}: the list the panel shows from now on. A receiver is the one it was before
// when its id is the same; where ids repeat, the first with an id is the first it was, the second
// the second, and so on.
struct ReceiversUpdate {
    std::vector<Receiver> receivers;

    friend bool operator==(const ReceiversUpdate&, const ReceiversUpdate&) = default;
};

// {"castFailed": "text"}: the cast the panel last reported did not start; `text`, in the user's
// language, says why, in the row that was pressed.
struct CastFailed {
    std::string text;

    friend bool operator==(const CastFailed&, const CastFailed&) = default;
};

// {"close": true}: the panel closes, and the selector ends with status 0.
struct ClosePanel {
    friend bool operator==(const ClosePanel&, const ClosePanel&) = default;
};

using Update = std::variant<ReceiversUpdate, CastFailed, ClosePanel>;

} // namespace receiver_selector
