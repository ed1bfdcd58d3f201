// SPDX-License-Identifier: MIT
// Whole documents: text in, record or failure out; record in, compact JSON text or failure out.
#pragma once

#include "JsonRecords.h"
#include "Utf8.h"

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

// As decodeJson, after the repair the selector makes of the bytes a host sends it (Utf8.h): each
// ill-formed sequence and each escape of half a surrogate pair stands for U+FFFD.
template <typename Record>
ReadResult<Record> decodeRepairedJson(std::string_view bytes)
{
    std::string storage;
    return decodeJson<Record>(repairedForReading(bytes, storage));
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
