// SPDX-License-Identifier: MIT
// Native messaging's framing as a browser speaks it to a host: a 32-bit length in this machine's
// byte order, then the JSON. For the tests that speak it to the native host, directly or through a
// browser.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace receiver_selector::test {

inline std::string framedMessage(std::string_view json)
{
    const auto length = static_cast<std::uint32_t>(json.size());
    std::string frame(sizeof length, '\0');
    std::memcpy(frame.data(), &length, sizeof length);
    frame.append(json);
    return frame;
}

// The whole messages at the front of `bytes`, in order.
inline std::vector<std::string> framedMessagesIn(std::string_view bytes)
{
    std::vector<std::string> messages;
    std::uint32_t length = 0;
    while (bytes.size() >= sizeof length) {
        std::memcpy(&length, bytes.data(), sizeof length);
        if (bytes.size() - sizeof length < length)
            break;
        messages.emplace_back(bytes.substr(sizeof length, length));
        bytes.remove_prefix(sizeof length + length);
    }
    return messages;
}

} // namespace receiver_selector::test
