// SPDX-License-Identifier: MIT
// The tests' one set of sample records and documents: a few receivers, the example texts, the
// input document and selection line a host would see, and the same as JSON objects written out by
// hand, for the tests of reading to change member by member. Also what the tests of the records
// share: the member names as a host spells them, a reading failure's checks, and how gtest prints records.
#pragma once

#include "records/JsonRecords.h"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace receiver_selector::test {

Receiver livingRoom();
Receiver kitchen();
Receiver bedroom();

// `count` receivers named "Receiver 1", "Receiver 2" ... on hosts 10.0.x.y.
std::vector<Receiver> numberedReceivers(std::size_t count);

// The example texts ("Beam Lantern", "Cast", "App" ...) with the given receivers and preselected
// media type.
InitData initDataWith(std::vector<Receiver> receivers, MediaType defaultMediaType = MediaType::tab);

// The input document for `initData`, as a host would pass it.
std::string documentFor(const InitData& initData);

// The input document for `initData` with an ignored member before all others, which nests arrays so
// that the whole document is `depth` levels deep (4096 is the deepest the program accepts).
std::string documentNestedTo(const InitData& initData, std::size_t depth);

// The selection line the program writes for a cast of `receiver` with `mediaType`.
std::string selectionLineFor(const Receiver& receiver, MediaType mediaType);

// The records as JSON objects, member by member as the documents spell them, without the code
// under test.
boost::json::object receiverObject(std::string_view friendlyName, std::string_view host, std::string_view id,
                                   std::int64_t port);
boost::json::object receiverObject(const Receiver& receiver);
boost::json::object initDataObject(const InitData& initData);
// The input document of the living room and the kitchen with `tab` preselected.
boost::json::object initDataObject();
// The selection of the living room with `tab`.
boost::json::object selectionObject();

// Compact JSON.
std::string text(const boost::json::value& value);

// The member names as a host spells them, in field order. They are the contract, so they are written
// out here rather than taken from the records' own tables: a misspelt table then fails the tests.
inline const std::vector<std::string> receiverNames{"friendlyName", "host", "id", "port"};
inline const std::vector<std::string> initDataNames{
    "receivers",
    "defaultMediaType",
    "i18n_extensionName",
    "i18n_castButtonTitle",
    "i18n_mediaTypeApp",
    "i18n_mediaTypeTab",
    "i18n_mediaTypeScreen",
    "i18n_mediaSelectCastLabel",
    "i18n_mediaSelectToLabel",
};
inline const std::vector<std::string> selectionNames{"receiver", "mediaType"};

inline std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// The member names of an object, sorted, so that sets of names compare whatever the member order.
std::vector<std::string> memberNames(const boost::json::object& object);

template <typename T>
void expectReadFailure(const detail::ReadResult<T>& result, std::string_view path, detail::ReadProblem problem)
{
    ASSERT_FALSE(result.has_value()) << "read succeeded";
    EXPECT_EQ(result.error().path, path);
    EXPECT_EQ(result.error().problem, problem);
}

} // namespace receiver_selector::test

namespace receiver_selector {

// A record that compares unequal is shown as the document it would be.
void PrintTo(const Receiver& receiver, std::ostream* out);
void PrintTo(const ReceiverSelection& selection, std::ostream* out);
void PrintTo(const InitData& initData, std::ostream* out);
void PrintTo(MediaType mediaType, std::ostream* out);

} // namespace receiver_selector

namespace receiver_selector::detail {

// Readable failure output for gtest: "receivers[1].port: not a number".
void PrintTo(const ReadError& error, std::ostream* out);
void PrintTo(ReadProblem problem, std::ostream* out);

} // namespace receiver_selector::detail
