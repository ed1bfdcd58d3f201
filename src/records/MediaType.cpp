// SPDX-License-Identifier: MIT
#include "JsonRecords.h"

namespace receiver_selector::detail {

// Maps a media type to and from a plain JSON integer, leaving the number itself to the
// std::int64_t overloads.
ReadResult<MediaType> readJson(JsonReader& json, const JsonPath& path, std::type_identity<MediaType>)
{
    const ReadResult<std::int64_t> number = readJson(json, path, std::type_identity<std::int64_t>{});
    if (!number)
        return std::unexpected(number.error());
    // An integer outside 0 to 2 is a failure, not a default: 3 ends in unknownMediaType.
    if (const std::optional<MediaType> mediaType = mediaTypeFromInteger(*number))
        return *mediaType;
    return std::unexpected(ReadError{path.text(), ReadProblem::unknownMediaType});
}

WriteResult<boost::json::value> writeJson(MediaType mediaType, const JsonPath& path)
{
    return writeJson(rawValue(mediaType), path);
}

} // namespace receiver_selector::detail
