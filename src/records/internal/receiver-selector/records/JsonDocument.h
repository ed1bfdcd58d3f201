// SPDX-License-Identifier: MIT
// Whole documents: text in, record or failure out; record in, compact JSON text or failure out.
#pragma once

#include "JsonRecords.h"

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace selector {

// Members that a record ignores may nest deeper than the parser's default of 32 levels. The parser
// descends recursively, so the limit is what keeps the stack safe: 4096 levels take about 1 MiB of
// stack even in a sanitizer build, and a deeper document is refused as not JSON instead of
// crashing the process.
inline constexpr std::size_t maxJsonDepth = 4096;

// Strict RFC 8259: no comments, no trailing commas, no invalid UTF-8, nothing after the value.
std::optional<boost::json::value> parseJson(std::string_view text, boost::json::storage_ptr storage);

template <typename Record>
ReadResult<Record> decodeJson(std::string_view text)
{
    // The parsed tree lives only while the record is read; a monotonic arena makes building it
    // cheap and freeing it a single release. Sized by the text from the start, it seldom has to
    // grow.
    boost::json::monotonic_resource arena(std::max<std::size_t>(1024, text.size() * 2));
    const std::optional<boost::json::value> value = parseJson(text, &arena);
    if (!value)
        return std::unexpected(ReadError{"", ReadProblem::notJson});
    return readJson(*value, JsonPath(), std::type_identity<Record>{});
}

template <typename Record>
WriteResult<std::string> encodeJson(const Record& record)
{
    const WriteResult<boost::json::value> value = writeJson(record, JsonPath());
    if (!value)
        return std::unexpected(value.error());
    return boost::json::serialize(*value);
}

} // namespace selector
