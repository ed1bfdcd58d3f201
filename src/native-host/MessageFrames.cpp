// SPDX-License-Identifier: MIT
#include "MessageFrames.h"

#include <algorithm>
#include <cstring>

namespace receiver_selector {

namespace {

constexpr std::size_t lengthSize = sizeof(std::uint32_t);

} // namespace

void MessageFrames::receive(std::string_view bytes)
{
    // One call may bring parts of several messages. Say a 5-byte message arrives as 3 bytes and
    // then 10: the first call keeps 3 bytes of the length; the second takes the fourth, the 5 of
    // the body, and the 4 of the next length.
    while (!bytes.empty()) {
        if (skipping_ > 0) {
            const auto passed = static_cast<std::size_t>(std::min<std::uint64_t>(skipping_, bytes.size()));
            skipping_ -= passed;
            bytes.remove_prefix(passed);
            if (skipping_ == 0) {
                // Queued only when the last byte has passed, so that the refusal keeps its place
                // among the messages.
                ready_.push_back({.text = {}, .tooLong = true});
                length_.clear();
            }
            continue;
        }
        if (length_.size() < lengthSize) {
            const std::size_t taken = std::min(lengthSize - length_.size(), bytes.size());
            length_.append(bytes.substr(0, taken));
            bytes.remove_prefix(taken);
            if (length_.size() < lengthSize)
                return;
            std::uint32_t length = 0;
            std::memcpy(&length, length_.data(), lengthSize);
            if (length > longestExtensionMessage) {
                skipping_ = length;
                continue;
            }
            expected_ = length;
            body_.clear();
        }
        // Reached in the same pass as the length's last byte, even with no bytes left: a length of
        // 0 thus yields an empty frame at once.
        const std::size_t taken = std::min(expected_ - body_.size(), bytes.size());
        body_.append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
        if (body_.size() == expected_) {
            ready_.push_back({.text = std::move(body_), .tooLong = false});
            body_.clear();
            // An empty length_ marks the boundary between messages, here and in midMessage().
            length_.clear();
        }
    }
}

std::optional<MessageFrames::Frame> MessageFrames::next()
{
    if (ready_.empty())
        return std::nullopt;
    Frame frame = std::move(ready_.front());
    ready_.pop_front();
    return frame;
}

std::string framed(std::string_view json)
{
    // Every message written is far shorter than 4 GiB (see HostMessages.h).
    const auto length = static_cast<std::uint32_t>(json.size());
    std::string frame(lengthSize, '\0');
    std::memcpy(frame.data(), &length, lengthSize);
    frame.append(json);
    return frame;
}

} // namespace receiver_selector
