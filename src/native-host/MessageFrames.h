// SPDX-License-Identifier: MIT
// Native messaging's framing, as Chromium and Firefox speak it on a host's standard input and
// output: each message is a 32-bit length in this machine's byte order, then that many bytes of
// UTF-8 JSON.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace receiver_selector {

// No message the host takes is longer: an input document fits in the 128 KiB of one argument,
// and an update line in the 1 MiB a live panel reads.
inline constexpr std::size_t longestExtensionMessage = std::size_t{1024} * 1024;

// Cuts what arrives on standard input into messages. A message longer than longestExtensionMessage is
// passed over as it arrives, never held.
class MessageFrames {
public:
    struct Frame {
        std::string text; // the message, unless it was too long
        bool tooLong = false;
    };

    // Bytes as they arrived, in any pieces.
    void receive(std::string_view bytes);
    // The next whole message, in order; no value while it is still coming.
    std::optional<Frame> next();
    // Whether what has arrived ends in the middle of a message.
    bool midMessage() const { return !length_.empty() || skipping_ > 0; }

private:
    std::string length_; // the length's bytes, as they come
    std::size_t expected_ = 0;
    std::string body_;
    std::uint64_t skipping_ = 0; // bytes of a long message still to pass over
    std::deque<Frame> ready_;
};

// The message with its length in front, as the browser reads it.
std::string framed(std::string_view json);

} // namespace receiver_selector
