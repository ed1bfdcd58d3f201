// SPDX-License-Identifier: MIT
// The kind of media the host is to cast: written in JSON as its integer value alone.
#pragma once

#include <cstdint>
#include <optional>

namespace receiver_selector {

enum class MediaType : std::int64_t {
    app = 0,
    tab = 1,
    screen = 2,
};

constexpr std::int64_t rawValue(MediaType mediaType)
{
    return static_cast<std::int64_t>(mediaType);
}

// 0, 1 and 2 name a media type; every other integer names none.
constexpr std::optional<MediaType> mediaTypeFromInteger(std::int64_t value)
{
    if (value < rawValue(MediaType::app) || value > rawValue(MediaType::screen))
        return std::nullopt;
    return static_cast<MediaType>(value);
}

} // namespace receiver_selector
