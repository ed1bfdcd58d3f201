// SPDX-License-Identifier: MIT
// What the host sends the extension, one JSON object a message: {"selection": SELECTION} for each
// choice, {"error": {"code": ..., "message": ...}} for a message it refused, and {"ended": {...}},
// last, for how the selector ended.
//
// Each stays far below the 1 MiB at which both browsers drop the port: a selection is at most
// the 128 KiB of the document's one argument and its own few bytes, an end carries at most the
// 64 KiB of standard error the host library keeps (each byte of it six at most, escaped), and a
// refusal's sentence names at most a path into the message and a few words.
#pragma once

#include "ExtensionMessage.h"

#include "receiver-selector/host/SelectorProcess.h"
#include "receiver-selector/records/ReceiverSelection.h"

#include <string>

namespace receiver_selector {

// {"selection": ...}, the selection document exactly as the selector wrote it.
std::string selectionMessage(const ReceiverSelection& selection);

// {"ended": {"exitStatus": 0, "signal": null, "message": "", "error": null}}: the exit status or
// the signal's name ("SIGTERM"), what the selector wrote on standard error (as UTF-8, each
// ill-formed sequence a U+FFFD), and the error the host library names, as its errno name
// ("ENOENT", "EBADMSG"). `ending` is the end SelectorProcess gives, closed or failed.
std::string endedMessage(const SelectorOutcome& ending);

// {"error": {"code": "not-json", "message": "..."}}.
std::string errorMessage(const Refusal& refusal);

} // namespace receiver_selector
