// SPDX-License-Identifier: MIT
// The strict mapping between records and JSON values that every record of the host contract shares:
// declared keys are required and never null, kinds are checked and never converted, members with
// other names are ignored, and the first failure in field order ends the reading.
#pragma once

#include "JsonError.h"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace selector {

template <typename T>
using ReadResult = std::expected<T, ReadError>;
template <typename T>
using WriteResult = std::expected<T, WriteError>;

// Reading of the plain kinds. Records add overloads of their own (found by argument-dependent
// lookup through std::type_identity<Record>).
ReadResult<std::string> readJson(const boost::json::value& value, const JsonPath& path,
                                 std::type_identity<std::string>);
ReadResult<std::int64_t> readJson(const boost::json::value& value, const JsonPath& path,
                                  std::type_identity<std::int64_t>);

template <typename T>
ReadResult<std::vector<T>> readJson(const boost::json::value& value, const JsonPath& path,
                                    std::type_identity<std::vector<T>>)
{
    const boost::json::array* array = value.if_array();
    if (array == nullptr)
        return std::unexpected(ReadError{path.text(), ReadProblem::expectedArray});
    std::vector<T> list;
    list.reserve(array->size());
    for (std::size_t i = 0; i < array->size(); ++i) {
        ReadResult<T> element = readJson((*array)[i], path.element(i), std::type_identity<T>{});
        if (!element)
            return std::unexpected(std::move(element.error()));
        list.push_back(std::move(*element));
    }
    return list;
}

// Reads the declared members of one JSON object in the order the record asks for them. After the
// first failure nothing more is looked at, and `make` never runs, so no partly read record exists.
class ObjectReader {
public:
    // `path` must outlive the reader.
    ObjectReader(const boost::json::value& value, const JsonPath& path);

    template <typename T>
    std::optional<T> read(std::string_view key)
    {
        const boost::json::value* member = find(key);
        if (member == nullptr)
            return std::nullopt;
        ReadResult<T> result = readJson(*member, path_.member(key), std::type_identity<T>{});
        if (!result) {
            failure_ = std::move(result.error());
            return std::nullopt;
        }
        return std::move(*result);
    }

    template <typename Make>
    auto finish(Make&& make) -> ReadResult<decltype(make())>
    {
        if (failure_)
            return std::unexpected(std::move(*failure_));
        return make();
    }

private:
    const boost::json::value* find(std::string_view key);

    const boost::json::object* object_ = nullptr;
    const JsonPath& path_;
    std::optional<ReadError> failure_;
};

// Writing of the plain kinds; texts must be well-formed UTF-8.
WriteResult<boost::json::value> writeJson(const std::string& text, const JsonPath& path);
WriteResult<boost::json::value> writeJson(std::int64_t number, const JsonPath& path);

template <typename T>
WriteResult<boost::json::value> writeJson(const std::vector<T>& list, const JsonPath& path)
{
    boost::json::array array;
    array.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        WriteResult<boost::json::value> element = writeJson(list[i], path.element(i));
        if (!element)
            return std::unexpected(std::move(element.error()));
        array.push_back(std::move(*element));
    }
    return boost::json::value(std::move(array));
}

// Writes the members of one JSON object in the order the record hands them over; the first
// failure is kept and everything after it is skipped.
class ObjectWriter {
public:
    // `path` must outlive the writer.
    explicit ObjectWriter(const JsonPath& path) : path_(path) {}

    template <typename T>
    void write(std::string_view key, const T& value)
    {
        if (failure_)
            return;
        WriteResult<boost::json::value> result = writeJson(value, path_.member(key));
        if (!result) {
            failure_ = std::move(result.error());
            return;
        }
        object_.emplace(key, std::move(*result));
    }

    WriteResult<boost::json::value> finish();

private:
    const JsonPath& path_;
    boost::json::object object_;
    std::optional<WriteError> failure_;
};

} // namespace selector
