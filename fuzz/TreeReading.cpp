// SPDX-License-Identifier: MIT
#include "TreeReading.h"

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>

#include <optional>
#include <tuple>
#include <utility>

namespace receiver_selector::fuzz {

using namespace receiver_selector::detail;
namespace {

using boost::json::value;

// For problems that need no further word on what was found: the error's found kind is left at its
// default, and only mismatch fills it in.
std::unexpected<ReadError> failure(const JsonPath& path, ReadProblem problem)
{
    return std::unexpected(ReadError{path.text(), problem});
}

// A value of another kind than `expected`: null, or what it is.
std::unexpected<ReadError> mismatch(const value& json, const JsonPath& path, ReadProblem expected)
{
    // Boost.JSON has three number kinds, int64, uint64 and double, which all fall to the default
    // branch and keep this start value.
    JsonKind found = JsonKind::number;
    switch (json.kind()) {
    // Null is a problem of its own whatever was expected, so a null port fails as null and not as
    // expectedNumber.
    case boost::json::kind::null: return failure(path, ReadProblem::null);
    case boost::json::kind::object: found = JsonKind::object; break;
    case boost::json::kind::array: found = JsonKind::array; break;
    case boost::json::kind::string: found = JsonKind::string; break;
    case boost::json::kind::bool_: found = json.get_bool() ? JsonKind::trueValue : JsonKind::falseValue; break;
    default: break;
    }
    return std::unexpected(ReadError{path.text(), expected, found});
}

// The last parameter carries no data: it picks the overload by the type wanted, as a return type
// cannot, so the templates below can call fromTree for whatever field or element type they hold.
ReadResult<std::string> fromTree(const value& json, const JsonPath& path, std::type_identity<std::string>)
{
    if (!json.is_string())
        return mismatch(json, path, ReadProblem::expectedString);
    return std::string(json.get_string());
}

ReadResult<std::int64_t> fromTree(const value& json, const JsonPath& path, std::type_identity<std::int64_t>)
{
    switch (json.kind()) {
    case boost::json::kind::int64: return json.get_int64();
    // The parser uses uint64 only for a whole number too big for int64, such as
    // 9223372036854775808, so this kind alone proves the number out of range.
    case boost::json::kind::uint64: return failure(path, ReadProblem::outOfRange);
    case boost::json::kind::double_: {
        const double number = json.get_double();
        // A double comes from a fraction, an exponent or a whole number beyond 64 bits. 1.5 and
        // 1e2 are notInteger, the second although its value is whole; 1e19 is outOfRange. The
        // bounds are exclusive because -9223372036854775809 rounds to exactly -2^63 as a double
        // and must still count as out of range.
        return failure(path, number > -0x1p63 && number < 0x1p63 ? ReadProblem::notInteger : ReadProblem::outOfRange);
    }
    default: return mismatch(json, path, ReadProblem::expectedNumber);
    }
}

ReadResult<bool> fromTree(const value& json, const JsonPath& path, std::type_identity<bool>)
{
    if (!json.is_bool())
        return mismatch(json, path, ReadProblem::expectedBoolean);
    return json.get_bool();
}

ReadResult<MediaType> fromTree(const value& json, const JsonPath& path, std::type_identity<MediaType>)
{
    // Reading as an integer first keeps the failures apart: a string or 1.5 fails as it would for
    // a port, and only a whole number without a media type becomes unknownMediaType.
    const ReadResult<std::int64_t> number = fromTree(json, path, std::type_identity<std::int64_t>{});
    if (!number)
        return std::unexpected(number.error());
    if (const std::optional<MediaType> mediaType = mediaTypeFromInteger(*number))
        return *mediaType;
    return failure(path, ReadProblem::unknownMediaType);
}

// Declared ahead of the list template, whose call for each element finds only the overloads of
// this unnamed namespace that were declared before it.
ReadResult<Receiver> fromTree(const value& json, const JsonPath& path, std::type_identity<Receiver>);

template <typename T>
ReadResult<std::vector<T>> fromTree(const value& json, const JsonPath& path, std::type_identity<std::vector<T>>)
{
    if (!json.is_array())
        return mismatch(json, path, ReadProblem::expectedArray);
    std::vector<T> list;
    // Elements are read in order and the first bad one ends the list, so its index is in the path:
    // a bad port in the second receiver is reported at receivers[1].port.
    for (std::size_t i = 0; i < json.get_array().size(); ++i) {
        ReadResult<T> element = fromTree(json.get_array()[i], path.element(i), std::type_identity<T>{});
        if (!element)
            return std::unexpected(std::move(element.error()));
        list.push_back(std::move(*element));
    }
    return list;
}

template <typename T>
ReadResult<std::optional<T>> fromTree(const value& json, const JsonPath& path, std::type_identity<std::optional<T>>)
{
    // Never gives an empty optional: recordFromTree settles absence before it calls this. A member
    // that is present must read as a T, so null is a failure here and not another way to leave it
    // out.
    ReadResult<T> present = fromTree(json, path, std::type_identity<T>{});
    if (!present)
        return std::unexpected(std::move(present.error()));
    return std::optional<T>(std::move(*present));
}

// The declared members one after the other, in field order, until the first that fails; a member
// whose field is a std::optional may be absent.
template <typename Record, typename... Fields, typename Key, std::size_t N, typename Make>
ReadResult<Record> recordFromTree(const value& json, const JsonPath& path, const KeySet<Key, N>& keys, Make make)
{
    if (!json.is_object())
        return mismatch(json, path, ReadProblem::expectedObject);
    // An empty slot means not read yet. For a member that may be absent the slot is an optional
    // within an optional: the outer one says it was dealt with, the inner one whether it was
    // there.
    std::tuple<std::optional<Fields>...> values;
    std::optional<ReadError> failed;
    const auto readField = [&]<std::size_t I>(std::integral_constant<std::size_t, I>) {
        // The first failure in field order wins, not the first in the text: a receiver that lacks
        // its first member and has a bad port reports the missing member.
        if (failed)
            return;
        // The index doubles as the key, so Fields must be listed in the order of Key's
        // enumerators.
        const JsonPath member = path.member(keys.text(static_cast<Key>(I)));
        // Only declared keys are looked up, so other members are ignored. Of a repeated key the
        // parser has kept the last value.
        const value* found = json.get_object().if_contains(keys.text(static_cast<Key>(I)));
        using Field = std::tuple_element_t<I, std::tuple<Fields...>>;
        if constexpr (isOptionalMember<Field>) {
            if (found == nullptr) {
                // Fills the outer optional with an empty inner one; left unfilled, it would be
                // dereferenced empty when make is called.
                std::get<I>(values) = Field();
                return;
            }
        }
        if (found == nullptr) {
            failed = ReadError{member.text(), ReadProblem::missing};
            return;
        }
        ReadResult<Field> field = fromTree(*found, member, std::type_identity<Field>{});
        if (field)
            std::get<I>(values) = std::move(*field);
        else
            failed = std::move(field.error());
    };
    // A fold over the comma operator runs left to right, which is what guarantees the field order.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (readField(std::integral_constant<std::size_t, I>{}), ...);
    }(std::index_sequence_for<Fields...>{});
    if (failed)
        return std::unexpected(std::move(*failed));
    // Without a failure every slot has been filled, so each dereference holds.
    return std::apply([&](auto&... field) { return make(std::move(*field)...); }, values);
}

ReadResult<Receiver> fromTree(const value& json, const JsonPath& path, std::type_identity<Receiver>)
{
    return recordFromTree<Receiver, std::string, std::string, std::string, std::int64_t>(
        json, path, receiverKeys, [](std::string friendlyName, std::string host, std::string id, std::int64_t port) {
            return Receiver{
                .friendlyName = std::move(friendlyName), .host = std::move(host), .id = std::move(id), .port = port};
        });
}

ReadResult<InitData> fromTree(const value& json, const JsonPath& path, std::type_identity<InitData>)
{
    using Text = std::string;
    // The types here, the keys and the lambda's parameters must keep one order. Seven members in a
    // row are texts, so swapping two of them would still compile.
    return recordFromTree<InitData, std::vector<Receiver>, MediaType, Text, Text, Text, Text, Text, Text, Text,
                          std::optional<bool>>(
        json, path, initDataKeys,
        [](std::vector<Receiver> receivers, MediaType defaultMediaType, Text extensionName, Text castButtonTitle,
           Text mediaTypeApp, Text mediaTypeTab, Text mediaTypeScreen, Text mediaSelectCastLabel,
           Text mediaSelectToLabel, std::optional<bool> liveUpdates) {
            return InitData{.receivers = std::move(receivers),
                            .defaultMediaType = defaultMediaType,
                            .i18n_extensionName = std::move(extensionName),
                            .i18n_castButtonTitle = std::move(castButtonTitle),
                            .i18n_mediaTypeApp = std::move(mediaTypeApp),
                            .i18n_mediaTypeTab = std::move(mediaTypeTab),
                            .i18n_mediaTypeScreen = std::move(mediaTypeScreen),
                            .i18n_mediaSelectCastLabel = std::move(mediaSelectCastLabel),
                            .i18n_mediaSelectToLabel = std::move(mediaSelectToLabel),
                            .liveUpdates = liveUpdates.value_or(false)};
        });
}

ReadResult<ReceiverSelection> fromTree(const value& json, const JsonPath& path, std::type_identity<ReceiverSelection>)
{
    return recordFromTree<ReceiverSelection, Receiver, MediaType>(
        json, path, receiverSelectionKeys, [](Receiver receiver, MediaType mediaType) {
            return ReceiverSelection{.receiver = std::move(receiver), .mediaType = mediaType};
        });
}

ReadResult<Update> fromTree(const value& json, const JsonPath& path, std::type_identity<Update>)
{
    // Two layers of result: the outer fails when the text is no object or a member is malformed,
    // the inner when the members read well but do not make one update.
    ReadResult<ReadResult<Update>> update = recordFromTree<ReadResult<Update>, std::optional<std::vector<Receiver>>,
                                                           std::optional<std::string>, std::optional<bool>>(
        json, path, updateKeys,
        [&](std::optional<std::vector<Receiver>> receivers, std::optional<std::string> castFailed,
            std::optional<bool> close) -> ReadResult<Update> {
            // An empty object counts 0, and receivers together with close counts 2; both fail at
            // the record's own path. A malformed member is reported before this count is made.
            const int kinds = int(receivers.has_value()) + int(castFailed.has_value()) + int(close.has_value());
            if (kinds != 1)
                return failure(path, ReadProblem::notOneUpdate);
            if (receivers)
                return ReceiversUpdate{.receivers = std::move(*receivers)};
            if (castFailed)
                return CastFailed{.text = std::move(*castFailed)};
            // With exactly one kind present and the other two ruled out, close must hold a value.
            // False reads well as a boolean but is refused here.
            if (!*close)
                return failure(path.member("close"), ReadProblem::expectedTrue);
            return ClosePanel{};
        });
    if (!update)
        return std::unexpected(std::move(update.error()));
    return std::move(*update);
}

template <typename Record>
ReadResult<Record> documentFromTree(std::string_view text)
{
    boost::json::parse_options options;
    // Nesting deeper than this makes the parse itself fail, which comes out as notJson.
    options.max_depth = maxJsonDepth;
    // Declared before the tree, whose memory it holds, so that it is destroyed after it. The
    // records copy their strings out and outlive both.
    boost::json::monotonic_resource arena;
    boost::system::error_code error;
    const value json = boost::json::parse(boost::json::string_view(text.data(), text.size()), error, &arena, options);
    // Empty text, trailing characters and ill-formed UTF-8 all end here too, with an empty path
    // because the fault is the whole text's.
    if (error)
        return std::unexpected(ReadError{"", ReadProblem::notJson});
    return fromTree(json, JsonPath(), std::type_identity<Record>{});
}

} // namespace

ReadResult<InitData> readInitDataFromTree(std::string_view text)
{
    return documentFromTree<InitData>(text);
}

ReadResult<ReceiverSelection> readSelectionFromTree(std::string_view text)
{
    return documentFromTree<ReceiverSelection>(text);
}

// Sets no bound on the line's length; longestUpdateLine plays no part here.
ReadResult<Update> readUpdateFromTree(std::string_view text)
{
    return documentFromTree<Update>(text);
}

} // namespace receiver_selector::fuzz
