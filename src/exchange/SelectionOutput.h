// SPDX-License-Identifier: MIT
// The selection goes to the host as one line of compact JSON on standard output, flushed at once,
// while the panel stays open.
#pragma once

#include "receiver-selector/records/ReceiverSelection.h"

namespace receiver_selector {

// Ends the process with its message and status when the selection cannot be encoded, or when the
// line cannot be written whole (the host closed its end, or the disk is full); a regular file is
// then left as it was. A non-blocking standard output is waited on until it takes the whole line.
void writeSelection(const ReceiverSelection& selection);

} // namespace receiver_selector
