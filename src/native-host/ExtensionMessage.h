// SPDX-License-Identifier: MIT
// An extension's messages, one JSON object each: {"open": DOCUMENT}, then a live panel's update
// lines as they are ({"receivers": [...]}, {"castFailed": "..."}, {"close": true}), read by the
// selector's own reader so that the host refuses exactly what the selector would.
#pragma once

#include "receiver-selector/records/InitData.h"
#include "receiver-selector/records/Update.h"

#include <string>
#include <string_view>
#include <variant>

namespace receiver_selector {

// Why the host refuses a message; each has a code of its own, which an extension may test.
enum class RefusalCode {
    notJson,
    notAnObject,
    tooLong,
    notOpen,
    alreadyOpen,
    notAnInputDocument,
    documentTooLong,
    notAnUpdate,
    notLive,
    noCast,
};

// "not-json", "already-open" ...
std::string_view codeText(RefusalCode code);

struct Refusal {
    RefusalCode code;
    // A sentence for the extension's author, in English.
    std::string message;

    friend bool operator==(const Refusal&, const Refusal&) = default;
};

struct OpenRequest {
    InitData initData;

    friend bool operator==(const OpenRequest&, const OpenRequest&) = default;
};

using ExtensionMessage = std::variant<OpenRequest, Update, Refusal>;

// An open when it has an `open` member, whatever else it holds, else an update; its UTF-8 and its
// half-pair escapes (JSON.stringify's for a string cut mid-emoji) are repaired as the selector does.
ExtensionMessage readExtensionMessage(std::string_view text);

} // namespace receiver_selector
