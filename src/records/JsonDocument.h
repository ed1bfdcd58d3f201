// SPDX-License-Identifier: MIT
// Whole documents: text in, record or failure out; record in, compact JSON text or failure out.
#pragma once

#include "JsonRecords.h"

#include <boost/json/serialize.hpp>

#include <string>
#include <string_view>

namespace receiver_selector::detail {

// Strict RFC 8259: no comments, no trailing commas, no invalid UTF-8, nothing after the value, and
// containers nested at most maxJsonDepth deep. Reading takes a stack of fixed size, however deep
// the members a record ignores are nested.
template <typename Record>
ReadResult<Record> decodeJson(std::string_view text)
{
    JsonReader json(text);
    ReadResult<Record> record = readJson(json, JsonPath(), std::type_identity<Record>{});
    // Text that is not JSON fails as such, whatever was read before the fault showed.
    if (!json.finish())
        return std::unexpected(ReadError{"", ReadProblem::notJson});
    return record;
}

template <typename Record>
WriteResult<std::string> encodeJson(const Record& record)
{
    const WriteResult<boost::json::value> value = writeJson(record, JsonPath());
    if (!value)
        return std::unexpected(value.error());
    return boost::json::serialize(*value);
}

} // namespace receiver_selector::detail
