#include "JsonMapping.h"

#include "Utf8.h"

#include <cmath>

namespace selector {

ReadResult<std::string> readJson(const boost::json::value& value, const std::string& path,
                                 std::type_identity<std::string>)
{
    const boost::json::string* text = value.if_string();
    if (text == nullptr)
        return std::unexpected(ReadError{path, ReadProblem::expectedString});
    return std::string(text->data(), text->size());
}

ReadResult<std::int64_t> readJson(const boost::json::value& value, const std::string& path,
                                  std::type_identity<std::int64_t>)
{
    switch (value.kind()) {
    case boost::json::kind::int64:
        return value.get_int64();
    case boost::json::kind::uint64:
        // The parser only makes an unsigned number of what does not fit the signed range.
        return std::unexpected(ReadError{path, ReadProblem::outOfRange});
    case boost::json::kind::double_: {
        // Written with a fraction or an exponent (1.0, 1e2), or too large for a 64-bit integer
        // (then it arrives rounded, or as infinity for 1e400). It counts when its value is whole
        // and inside the range: -2^63 is exact as a double, 2^63 is the first value outside.
        const double number = value.get_double();
        if (std::isfinite(number) && std::trunc(number) != number)
            return std::unexpected(ReadError{path, ReadProblem::notWhole});
        if (!(number >= -0x1p63 && number < 0x1p63))
            return std::unexpected(ReadError{path, ReadProblem::outOfRange});
        return static_cast<std::int64_t>(number);
    }
    default:
        return std::unexpected(ReadError{path, ReadProblem::expectedNumber});
    }
}

ObjectReader::ObjectReader(const boost::json::value& value, std::string path)
    : object_(value.if_object()), path_(std::move(path))
{
    if (object_ == nullptr)
        failure_ = ReadError{path_, value.is_null() ? ReadProblem::null : ReadProblem::expectedObject};
}

const boost::json::value* ObjectReader::find(std::string_view key)
{
    if (failure_)
        return nullptr;
    const boost::json::value* member = object_->if_contains(key);
    if (member == nullptr || member->is_null()) {
        failure_ = ReadError{memberPath(path_, key), member == nullptr ? ReadProblem::missing : ReadProblem::null};
        return nullptr;
    }
    return member;
}

WriteResult<boost::json::value> writeJson(const std::string& text, const std::string& path)
{
    // The serializer copies whatever bytes a string holds, so an ill-formed text would leave a
    // document that is not JSON.
    if (!isWellFormedUtf8(text))
        return std::unexpected(WriteError{path});
    return boost::json::value(boost::json::string_view(text.data(), text.size()));
}

WriteResult<boost::json::value> writeJson(std::int64_t number, const std::string& /*path*/)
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
