// SPDX-License-Identifier: MIT
// One cast receiver as the host knows it. Nothing beyond the JSON kinds is checked: texts may be
// empty, the port may be any 64-bit value, and ids need not be unique.
#pragma once

#include <cstdint>
#include <string>

namespace receiver_selector {

// A value: a host names what it sets, Receiver{.friendlyName = "Kitchen", .host = ..., ...}.
struct Receiver {
    std::string friendlyName;
    std::string host;
    std::string id;
    std::int64_t port = 0;

    friend bool operator==(const Receiver&, const Receiver&) = default;
};

} // namespace receiver_selector
