// SPDX-License-Identifier: MIT
#include "receiver-selector/records/JsonMapping.h"

#include "receiver-selector/records/Utf8.h"

namespace selector {

ReadResult<std::string> readJson(const boost::json::value& value, const JsonPath& path, std::type_identity<std::string>)
{
    const boost::json::string* text = value.if_string();
    if (text == nullptr)
        return std::unexpected(ReadError{path.text(), ReadProblem::expectedString});
    return std::string(text->data(), text->size());
}

ReadResult<std::int64_t> readJson(const boost::json::value& value, const JsonPath& path,
                                  std::type_identity<std::int64_t>)
{
    switch (value.kind()) {
    case boost::json::kind::int64: return value.get_int64();
    case boost::json::kind::uint64:
        // The parser only makes an unsigned number of what does not fit the signed range.
        return std::unexpected(ReadError{path.text(), ReadProblem::outOfRange});
    case boost::json::kind::double_: {
        // The parser makes a double of every number written with a fraction or an exponent, and of
        // every integer too large for 64 bits, and rounds it on the way. Judging that rounded value
        // would take -9223372036854775809 for the smallest integer and 1.0000000000000000001 for 1,
        // so an integer must be written as one.
        const double number = value.get_double();
        const bool inRange = number > -0x1p63 && number < 0x1p63;
        return std::unexpected(ReadError{path.text(), inRange ? ReadProblem::notInteger : ReadProblem::outOfRange});
    }
    default: return std::unexpected(ReadError{path.text(), ReadProblem::expectedNumber});
    }
}

ObjectReader::ObjectReader(const boost::json::value& value, const JsonPath& path)
    : object_(value.if_object()), path_(path)
{
    if (object_ == nullptr)
        failure_ = ReadError{path_.text(), value.is_null() ? ReadProblem::null : ReadProblem::expectedObject};
}

const boost::json::value* ObjectReader::find(std::string_view key)
{
    if (failure_)
        return nullptr;
    const boost::json::value* member = object_->if_contains(key);
    if (member == nullptr || member->is_null()) {
        failure_ = ReadError{path_.member(key).text(), member == nullptr ? ReadProblem::missing : ReadProblem::null};
        return nullptr;
    }
    return member;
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

WriteResult<boost::json::value> ObjectWriter::finish()
{
    if (failure_)
        return std::unexpected(std::move(*failure_));
    return boost::json::value(std::move(object_));
}

} // namespace selector
