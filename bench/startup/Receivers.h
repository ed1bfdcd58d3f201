// SPDX-License-Identifier: MIT
// The receivers the start-up benchmark lists, and the input documents that carry them.
#pragma once

#include "receiver-selector/records/InitData.h"
#include "receiver-selector/records/MediaType.h"
#include "receiver-selector/records/Receiver.h"

#include <cstddef>
#include <string>
#include <vector>

namespace receiver_selector::bench {

// The pop-up's item at start, and so the media type of a selection made without touching it.
inline constexpr MediaType startMediaType = MediaType::tab;

// `count` receivers as an office or hotel network lists them: room and device names, some in other
// scripts, IPv4 hosts and mDNS names, 16-digit ids, mostly the usual port. The same count always
// gives the same receivers, so that runs and machines compare.
std::vector<Receiver> makeReceivers(std::size_t count);

// The receivers with the texts of the example document and `startMediaType` preselected.
InitData initDataFor(const std::vector<Receiver>& receivers);

// The input document a host passes for these receivers. Ends the benchmark with a message when the
// document would not fit in one command-line argument.
std::string inputDocumentFor(const std::vector<Receiver>& receivers);

// What a row shows below the name.
std::string addressOf(const Receiver& receiver);

} // namespace receiver_selector::bench
