// SPDX-License-Identifier: MIT
// The host's messages: {"selection": SELECTION} per choice, {"error": {"code", "message"}} per
// refusal, {"ended": {...}} last; each far below the browsers' 1 MiB limit (a selection 128 KiB and
// a few bytes, an end six escaped bytes at most for each of 64 KiB, a refusal a path and a sentence).
#pragma once

#include "ExtensionMessage.h"

#include "receiver-selector/host/SelectorProcess.h"
#include "receiver-selector/records/ReceiverSelection.h"

#include <string>

namespace receiver_selector {

// {"selection": ...}, the selection document exactly as the selector wrote it.
std::string selectionMessage(const ReceiverSelection& selection);

// {"ended": {"exitStatus": 0, "signal": null, "message": "", "error": null}} for SelectorProcess's
// end: the status or signal name ("SIGTERM"), standard error (ill-formed UTF-8 as U+FFFD), and the
// host library's error by its errno name ("ENOENT").
std::string endedMessage(const SelectorOutcome& ending);

// {"error": {"code": "not-json", "message": "..."}}.
std::string errorMessage(const Refusal& refusal);

} // namespace receiver_selector
