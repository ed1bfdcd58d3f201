// SPDX-License-Identifier: MIT
// Input documents for tests, made from records so that a test states only what it is about.
#pragma once

#include "receiver-selector/records/InitData.h"

#include <string>
#include <vector>

namespace selector::testing {

Receiver livingRoom();
Receiver kitchen();
Receiver bedroom();

// `count` receivers named "Receiver 1", "Receiver 2" ... on hosts 10.0.x.y.
std::vector<Receiver> numberedReceivers(std::size_t count);

// The example texts with the given receivers and preselected media type.
InitData initDataWith(std::vector<Receiver> receivers, MediaType defaultMediaType = MediaType::tab);

// The input document for `initData`, as a host would pass it.
std::string documentFor(const InitData& initData);

// The input document for `initData` with an ignored member before all others, which nests arrays so
// that the whole document is `depth` levels deep (4096 is the deepest the program accepts).
std::string documentNestedTo(const InitData& initData, std::size_t depth);

// The selection line the program writes for a cast of `receiver` with `mediaType`.
std::string selectionLineFor(const Receiver& receiver, MediaType mediaType);

} // namespace selector::testing
