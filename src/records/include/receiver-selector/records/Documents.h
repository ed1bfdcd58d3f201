// SPDX-License-Identifier: MIT
// The documents as a host handles them: the input document it passes to the selector as its only
// argument, the selection line it reads back from the selector's standard output, and the update
// lines it writes to a live panel's standard input.
#pragma once

#include "InitData.h"
#include "ReceiverSelection.h"
#include "Update.h"

#include <optional>
#include <string>
#include <string_view>

namespace receiver_selector {

// The input document for `initData`, as compact JSON. No value when a text is not well-formed
// UTF-8, which a JSON document cannot carry.
std::optional<std::string> writeInputDocument(const InitData& initData);

// The selection that one line of the selector's standard output names, its line feed included or
// not. No value when the line is not a selection document: not JSON, a member missing, null or of
// another kind, or a media type other than 0, 1 and 2.
std::optional<ReceiverSelection> readSelectionLine(std::string_view line);

// The update line for `update`, compact JSON and its line feed. No value when a text is not
// well-formed UTF-8.
std::optional<std::string> writeUpdateLine(const Update& update);

} // namespace receiver_selector
