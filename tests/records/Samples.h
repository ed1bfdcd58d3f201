// SPDX-License-Identifier: MIT
// Sample records and documents shared by the tests of the records and exchange layers, and how
// gtest prints records when a comparison fails.
#pragma once

#include "receiver-selector/records/JsonRecords.h"

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace selector::test {

inline boost::json::object receiverObject(std::string_view friendlyName, std::string_view host, std::string_view id,
                                          std::int64_t port)
{
    return {{"friendlyName", friendlyName}, {"host", host}, {"id", id}, {"port", port}};
}

// A valid input document with two receivers and `tab` preselected.
inline boost::json::object initDataObject()
{
    return {
        {"receivers", boost::json::array{receiverObject("Living room", "192.168.1.20", "living-room-1", 4711),
                                         receiverObject("Kitchen", "192.168.1.21", "kitchen-1", 8009)}},
        {"defaultMediaType", 1},
        {"i18n_extensionName", "Caster"},
        {"i18n_castButtonTitle", "Cast"},
        {"i18n_mediaTypeApp", "App"},
        {"i18n_mediaTypeTab", "Tab"},
        {"i18n_mediaTypeScreen", "Screen"},
        {"i18n_mediaSelectCastLabel", "Cast"},
        {"i18n_mediaSelectToLabel", "to"},
    };
}

inline boost::json::object selectionObject()
{
    return {{"receiver", receiverObject("Living room", "192.168.1.20", "living-room-1", 4711)}, {"mediaType", 1}};
}

inline std::string text(const boost::json::value& value)
{
    return boost::json::serialize(value);
}

inline InitData sampleInitData(std::vector<Receiver> receivers, MediaType defaultMediaType = MediaType::tab)
{
    return InitData(std::move(receivers), defaultMediaType, "Caster", "Cast", "App", "Tab", "Screen", "Cast", "to");
}

template <typename Key, std::size_t N>
std::vector<std::string> keyTexts(const KeySet<Key, N>& keys)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < N; ++i)
        texts.emplace_back(keys.text(static_cast<Key>(i)));
    return texts;
}

// The member names of an object, sorted, so that sets of names compare whatever the member order.
inline std::vector<std::string> memberNames(const boost::json::object& object)
{
    std::vector<std::string> names;
    for (const auto& member : object)
        names.emplace_back(member.key());
    std::sort(names.begin(), names.end());
    return names;
}

template <typename Key, std::size_t N>
std::vector<std::string> sortedKeyTexts(const KeySet<Key, N>& keys)
{
    std::vector<std::string> texts = keyTexts(keys);
    std::sort(texts.begin(), texts.end());
    return texts;
}

template <typename T>
void expectReadFailure(const ReadResult<T>& result, std::string_view path, ReadProblem problem)
{
    ASSERT_FALSE(result.has_value()) << "read succeeded";
    EXPECT_EQ(result.error().path, path);
    EXPECT_EQ(result.error().problem, problem);
}

} // namespace selector::test

namespace selector {

// A record that compares unequal is shown as the document it would be.
inline void PrintTo(const Receiver& receiver, std::ostream* out)
{
    *out << test::text(test::receiverObject(receiver.friendlyName, receiver.host, receiver.id, receiver.port));
}

inline void PrintTo(const ReceiverSelection& selection, std::ostream* out)
{
    PrintTo(selection.receiver, out);
    *out << " as media type " << rawValue(selection.mediaType);
}

inline void PrintTo(const InitData& initData, std::ostream* out)
{
    *out << "{receivers: [";
    for (const Receiver& receiver : initData.receivers) {
        PrintTo(receiver, out);
        *out << ' ';
    }
    *out << "], defaultMediaType: " << rawValue(initData.defaultMediaType) << ", texts: \""
         << initData.i18n_extensionName << "\" \"" << initData.i18n_castButtonTitle << "\" \""
         << initData.i18n_mediaTypeApp << "\" \"" << initData.i18n_mediaTypeTab << "\" \""
         << initData.i18n_mediaTypeScreen << "\" \"" << initData.i18n_mediaSelectCastLabel << "\" \""
         << initData.i18n_mediaSelectToLabel << "\"}";
}

// Readable failure output for gtest: "receivers[1].port: not a number".
inline void PrintTo(const ReadError& error, std::ostream* out)
{
    *out << '"' << error.path << "\": " << describe(error.problem);
}
inline void PrintTo(ReadProblem problem, std::ostream* out)
{
    *out << describe(problem);
}
inline void PrintTo(MediaType mediaType, std::ostream* out)
{
    *out << "MediaType " << rawValue(mediaType);
}

} // namespace selector
