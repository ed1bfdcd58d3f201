// SPDX-License-Identifier: MIT
#include "Samples.h"

#include "receiver-selector/records/Documents.h"
#include "records/JsonDocument.h"

#include <boost/json/array.hpp>
#include <boost/json/serialize.hpp>

#include <optional>
#include <stdexcept>

namespace receiver_selector::test {

using namespace receiver_selector::detail;

// Supplies sample records in three forms: as structs, as the text the program's own writers make
// of them, and as JSON objects put together here. The receivers feed initDataWith; from its result
// documentFor encodes the text, while initDataObject builds the object without those writers. The
// PrintTo functions at the end give gtest readable text for records and reading errors, a
// receiver's by way of its JSON object.
Receiver livingRoom()
{
    return {.friendlyName = "Living room", .host = "192.168.1.20", .id = "living-room-1", .port = 4711};
}
Receiver kitchen()
{
    return {.friendlyName = "Kitchen", .host = "192.168.1.31", .id = "kitchen-1", .port = 7300};
}
Receiver bedroom()
{
    return {.friendlyName = "Bedroom", .host = "fe80::1", .id = "bedroom-1", .port = 6420};
}

std::vector<Receiver> numberedReceivers(std::size_t count)
{
    std::vector<Receiver> receivers;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string number = std::to_string(i + 1);
        receivers.push_back({.friendlyName = "Receiver " + number,
                             .host = "10.0." + std::to_string(i / 250) + '.' + std::to_string(i % 250),
                             .id = "receiver-" + number,
                             .port = 7300});
    }
    return receivers;
}

InitData initDataWith(std::vector<Receiver> receivers, MediaType defaultMediaType)
{
    return {.receivers = std::move(receivers),
            .defaultMediaType = defaultMediaType,
            .i18n_extensionName = "Beam Lantern",
            .i18n_castButtonTitle = "Cast",
            .i18n_mediaTypeApp = "App",
            .i18n_mediaTypeTab = "Tab",
            .i18n_mediaTypeScreen = "Screen",
            .i18n_mediaSelectCastLabel = "Cast",
            .i18n_mediaSelectToLabel = "to"};
}

std::string documentFor(const InitData& initData)
{
    const std::optional<std::string> document = writeInputDocument(initData);
    // An empty result means that some text could not be written; throwing stops the test here
    // instead of letting it go on without a document.
    if (!document)
        throw std::invalid_argument("test document is not well-formed UTF-8");
    return *document;
}

std::string documentNestedTo(const InitData& initData, std::size_t depth)
{
    std::string document = documentFor(initData);
    // The document's own object is the first level, so depth - 1 arrays follow: depth 4 inserts
    // "deep":[[[]]], right after the opening brace. The depth must be at least 2 for the member to
    // have a value, and at least 3 when there are receivers, whose objects already lie on the
    // third level.
    document.insert(1, "\"deep\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + ",");
    return document;
}

std::string selectionLineFor(const Receiver& receiver, MediaType mediaType)
{
    WriteResult<std::string> text = encodeJson(ReceiverSelection{.receiver = receiver, .mediaType = mediaType});
    if (!text)
        throw std::invalid_argument("test receiver is not well-formed UTF-8");
    // The newline ends the line and is not part of the JSON, so it is added after encoding.
    return *text + '\n';
}

// The port is a 64-bit integer, which lets a test also write a number that no port can have, such
// as 70000.
boost::json::object receiverObject(std::string_view friendlyName, std::string_view host, std::string_view id,
                                   std::int64_t port)
{
    return {{"friendlyName", friendlyName}, {"host", host}, {"id", id}, {"port", port}};
}

boost::json::object receiverObject(const Receiver& receiver)
{
    return receiverObject(receiver.friendlyName, receiver.host, receiver.id, receiver.port);
}

boost::json::object initDataObject(const InitData& initData)
{
    boost::json::array receivers;
    // The order is kept, since a reading error names a receiver by its index, as in
    // receivers[1].port.
    for (const Receiver& receiver : initData.receivers)
        receivers.emplace_back(receiverObject(receiver));
    return {
        {"receivers", std::move(receivers)},
        {"defaultMediaType", rawValue(initData.defaultMediaType)},
        {"i18n_extensionName", initData.i18n_extensionName},
        {"i18n_castButtonTitle", initData.i18n_castButtonTitle},
        {"i18n_mediaTypeApp", initData.i18n_mediaTypeApp},
        {"i18n_mediaTypeTab", initData.i18n_mediaTypeTab},
        {"i18n_mediaTypeScreen", initData.i18n_mediaTypeScreen},
        {"i18n_mediaSelectCastLabel", initData.i18n_mediaSelectCastLabel},
        {"i18n_mediaSelectToLabel", initData.i18n_mediaSelectToLabel},
    };
}

boost::json::object initDataObject()
{
    return initDataObject(initDataWith({livingRoom(), kitchen()}, MediaType::tab));
}

boost::json::object selectionObject()
{
    return {{"receiver", receiverObject(livingRoom())}, {"mediaType", rawValue(MediaType::tab)}};
}

std::string text(const boost::json::value& value)
{
    return boost::json::serialize(value);
}

std::vector<std::string> memberNames(const boost::json::object& object)
{
    std::vector<std::string> names;
    // The keys are views into the object; emplace_back copies them, so the names may outlive it.
    for (const auto& member : object)
        names.emplace_back(member.key());
    // The same order as sorted() in the header gives the expected names, so the two lists can be
    // compared directly.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace receiver_selector::test

namespace receiver_selector {

// gtest finds PrintTo by argument-dependent lookup, so each overload has to stand in the namespace
// of the type it prints. Elsewhere gtest would fall back to its own rendering, without an error.
void PrintTo(const Receiver& receiver, std::ostream* out)
{
    *out << test::text(test::receiverObject(receiver));
}

void PrintTo(const ReceiverSelection& selection, std::ostream* out)
{
    PrintTo(selection.receiver, out);
    *out << " as media type " << rawValue(selection.mediaType);
}

void PrintTo(const InitData& initData, std::ostream* out)
{
    *out << "{receivers: [";
    // A space follows each receiver, the last one too; an empty list prints as [].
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

void PrintTo(MediaType mediaType, std::ostream* out)
{
    *out << "MediaType " << rawValue(mediaType);
}

} // namespace receiver_selector

namespace receiver_selector::detail {

// The quotes keep an empty path visible in the output.
void PrintTo(const ReadError& error, std::ostream* out)
{
    *out << '"' << error.path << "\": " << describe(error.problem);
}

void PrintTo(ReadProblem problem, std::ostream* out)
{
    *out << describe(problem);
}

} // namespace receiver_selector::detail
