// SPDX-License-Identifier: MIT
#include "JsonMapping.h"

#include "Utf8.h"

namespace receiver_selector::detail {

namespace {

JsonKind kindOf(const JsonScalar& value)
{
    switch (value.kind) {
    case JsonScalar::Kind::null: return JsonKind::null;
    case JsonScalar::Kind::boolean: return value.boolean ? JsonKind::trueValue : JsonKind::falseValue;
    case JsonScalar::Kind::string: return JsonKind::string;
    case JsonScalar::Kind::int64:
    case JsonScalar::Kind::uint64:
    case JsonScalar::Kind::double_: return JsonKind::number;
    }
    return JsonKind::none;
}

// A scalar of another kind than `expected`: null, or what it is.
ReadError refusal(const JsonPath& path, const JsonScalar& value, ReadProblem expected)
{
    const JsonKind found = kindOf(value);
    if (found == JsonKind::null)
        return {path.text(), ReadProblem::null};
    return {path.text(), expected, found};
}

} // namespace

ReadError passOver(JsonReader& json, const JsonPath& path, ReadProblem expected)
{
    if (json.atContainer()) {
        const JsonKind found = json.atObject() ? JsonKind::object : JsonKind::array;
        json.skip();
        return {path.text(), expected, found};
    }
    return refusal(path, json.scalar(false), expected);
}

ReadResult<std::string> readJson(JsonReader& json, const JsonPath& path, std::type_identity<std::string>)
{
    if (json.atContainer())
        return std::unexpected(passOver(json, path, ReadProblem::expectedString));
    JsonScalar& value = json.scalar(true);
    if (value.kind == JsonScalar::Kind::string)
        return std::move(value.text);
    return std::unexpected(refusal(path, value, ReadProblem::expectedString));
}

ReadResult<std::int64_t> readJson(JsonReader& json, const JsonPath& path, std::type_identity<std::int64_t>)
{
    if (json.atContainer())
        return std::unexpected(passOver(json, path, ReadProblem::expectedNumber));
    const JsonScalar& value = json.scalar(false);
    switch (value.kind) {
    case JsonScalar::Kind::int64: return value.int64;
    case JsonScalar::Kind::uint64:
        // The parser only makes an unsigned number of what does not fit the signed range.
        return std::unexpected(ReadError{path.text(), ReadProblem::outOfRange});
    case JsonScalar::Kind::double_: {
        // Boost.JSON rounds a number with a fraction or exponent, or past 64 bits, into a double:
        // judged, that would take -9223372036854775809 for the smallest integer and
        // 1.0000000000000000001 for 1, so an integer must be written as one.
        const bool inRange = value.double_ > -0x1p63 && value.double_ < 0x1p63;
        return std::unexpected(ReadError{path.text(), inRange ? ReadProblem::notInteger : ReadProblem::outOfRange});
    }
    default: return std::unexpected(refusal(path, value, ReadProblem::expectedNumber));
    }
}

ReadResult<bool> readJson(JsonReader& json, const JsonPath& path, std::type_identity<bool>)
{
    if (json.atContainer())
        return std::unexpected(passOver(json, path, ReadProblem::expectedBoolean));
    const JsonScalar& value = json.scalar(false);
    if (value.kind == JsonScalar::Kind::boolean)
        return value.boolean;
    return std::unexpected(refusal(path, value, ReadProblem::expectedBoolean));
}

WriteResult<boost::json::value> writeJson(const std::string& text, const JsonPath& path)
{
    // The serializer copies whatever bytes a string holds, so an ill-formed text would leave a
    // document that is not JSON.
    if (!isWellFormedUtf8(text))
        return std::unexpected(WriteError{path.text()});
    return boost::json::value(boost::json::string_view(text.data(), text.size()));
}

WriteResult<boost::json::value> writeJson(std::int64_t number, const JsonPath& /*path*/)
{
    return boost::json::value(number);
}

WriteResult<boost::json::value> writeJson(bool flag, const JsonPath& /*path*/)
{
    return boost::json::value(flag);
}

WriteResult<boost::json::value> ObjectWriter::finish()
{
    if (failure_)
        return std::unexpected(std::move(*failure_));
    return boost::json::value(std::move(object_));
}

} // namespace receiver_selector::detail
