// SPDX-License-Identifier: MIT
// The strict mapping between records and JSON that every record of the host contract shares:
// declared keys are required and never null, kinds are checked and never converted, members with
// other names are ignored, and the first failure in field order ends the reading.
#pragma once

#include "JsonError.h"
#include "JsonReader.h"
#include "KeySet.h"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace receiver_selector::detail {

template <typename T>
using ReadResult = std::expected<T, ReadError>;
template <typename T>
using WriteResult = std::expected<T, WriteError>;

// Each takes the whole value at the reader's front; one of the wrong kind is passed over, so the rest
// is still checked as JSON, and a null fails as null. Records add overloads, found by
// argument-dependent lookup through std::type_identity<Record>.
ReadResult<std::string> readJson(JsonReader& json, const JsonPath& path, std::type_identity<std::string>);
ReadResult<std::int64_t> readJson(JsonReader& json, const JsonPath& path, std::type_identity<std::int64_t>);
ReadResult<bool> readJson(JsonReader& json, const JsonPath& path, std::type_identity<bool>);

// A member a record may go without: read as its kind when it is there (null is no more allowed
// than anywhere else), and no value when it is absent.
template <typename T>
ReadResult<std::optional<T>> readJson(JsonReader& json, const JsonPath& path, std::type_identity<std::optional<T>>)
{
    ReadResult<T> value = readJson(json, path, std::type_identity<T>{});
    if (!value)
        return std::unexpected(std::move(value.error()));
    return std::optional<T>(std::move(*value));
}

template <typename T>
inline constexpr bool isOptionalMember = false;
template <typename T>
inline constexpr bool isOptionalMember<std::optional<T>> = true;

// Passes over a value that is not of the kind a field takes, and says why it is not: null, or
// `expected` and what was there instead.
ReadError passOver(JsonReader& json, const JsonPath& path, ReadProblem expected);

template <typename T>
ReadResult<std::vector<T>> readJson(JsonReader& json, const JsonPath& path, std::type_identity<std::vector<T>>)
{
    if (!json.atArray())
        return std::unexpected(passOver(json, path, ReadProblem::expectedArray));
    std::vector<T> list;
    std::optional<ReadError> failure;
    json.enter();
    for (std::size_t i = 0; json.next(); ++i) {
        // After the first failure the elements are still gone through, as JSON only.
        if (failure) {
            json.skip();
            continue;
        }
        ReadResult<T> element = readJson(json, path.element(i), std::type_identity<T>{});
        if (element)
            list.push_back(std::move(*element));
        else
            failure = std::move(element.error());
    }
    if (failure)
        return std::unexpected(std::move(*failure));
    return list;
}

// Reads `keys`' members, wherever they stand (the last of two equal names counts), as the `Fields`
// in key order, passing over the rest. The first failure in field order is the record's (a key that
// never came is missing, but for a std::optional field); without one, `make` runs on the values.
template <typename... Fields, typename Key, std::size_t N, typename Make>
auto readObject(JsonReader& json, const JsonPath& path, const KeySet<Key, N>& keys, Make make)
    -> ReadResult<std::invoke_result_t<Make, Fields...>>
{
    static_assert(sizeof...(Fields) == N, "one field for each key");
    if (!json.atObject())
        return std::unexpected(passOver(json, path, ReadProblem::expectedObject));

    std::tuple<std::optional<ReadResult<Fields>>...> values;
    const auto readField = [&]<std::size_t I>(std::integral_constant<std::size_t, I>) {
        const JsonPath member = path.member(keys.text(static_cast<Key>(I)));
        using Field = std::tuple_element_t<I, std::tuple<Fields...>>;
        std::get<I>(values) = readJson(json, member, std::type_identity<Field>{});
    };
    json.enter();
    while (json.next()) {
        const std::optional<Key> key = keys.key(json.key());
        if (!key) {
            json.skip();
            continue;
        }
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((static_cast<std::size_t>(*key) == I ? readField(std::integral_constant<std::size_t, I>{}) : void()), ...);
        }(std::index_sequence_for<Fields...>{});
    }

    std::optional<ReadError> failure;
    const auto checkField = [&]<std::size_t I>(std::integral_constant<std::size_t, I>) {
        if (failure)
            return;
        auto& value = std::get<I>(values);
        using Field = std::tuple_element_t<I, std::tuple<Fields...>>;
        if constexpr (isOptionalMember<Field>) {
            if (!value)
                value.emplace(Field());
        }
        if (!value)
            failure = ReadError{path.member(keys.text(static_cast<Key>(I))).text(), ReadProblem::missing};
        else if (!*value)
            failure = std::move(value->error());
    };
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (checkField(std::integral_constant<std::size_t, I>{}), ...);
    }(std::index_sequence_for<Fields...>{});
    if (failure)
        return std::unexpected(std::move(*failure));
    return std::apply([&](auto&... value) { return make(std::move(**value)...); }, values);
}

// Writing of the plain kinds; texts must be well-formed UTF-8.
WriteResult<boost::json::value> writeJson(const std::string& text, const JsonPath& path);
WriteResult<boost::json::value> writeJson(std::int64_t number, const JsonPath& path);
WriteResult<boost::json::value> writeJson(bool flag, const JsonPath& path);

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

} // namespace receiver_selector::detail
