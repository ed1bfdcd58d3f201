// SPDX-License-Identifier: MIT
#include "receiver-selector/records/JsonDocument.h"

namespace selector {

// Parses a whole text with Boost.JSON into the given storage, refusing nesting beyond
// maxJsonDepth; any parse error becomes an empty optional, so the reason is dropped.
std::optional<boost::json::value> parseJson(std::string_view text, boost::json::storage_ptr storage)
{
    boost::json::parse_options options;
    options.max_depth = maxJsonDepth;
    boost::system::error_code error;
    boost::json::value value =
        boost::json::parse(boost::json::string_view(text.data(), text.size()), error, std::move(storage), options);
    if (error)
        return std::nullopt;
    return value;
}

} // namespace selector
