// SPDX-License-Identifier: MIT
// What an extension sends the host, one JSON object a message: {"open": DOCUMENT} to open the
// panel, then a live panel's update lines' objects as they are ({"receivers": [...]},
// {"castFailed": "..."}, {"close": true}). Each is read as the selector reads its argument and its
// update lines, by the same reader, so that the host refuses exactly what the selector would.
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

// A message is an open when it has an `open` member, whatever else it holds, and an update
// otherwise. Its bytes are taken as UTF-8 and escapes of half a surrogate pair (which
// JSON.stringify writes for a string cut in the middle of an emoji) stand for U+FFFD, as the
// selector takes them.
ExtensionMessage readExtensionMessage(std::string_view text);

} // namespace receiver_selector
