// SPDX-License-Identifier: MIT
#include "JsonRecords.h"

namespace receiver_selector::detail {

// Reads and writes one receiver as a JSON object, with receiverKeys giving both directions the
// same member names.
ReadResult<Receiver> readJson(JsonReader& json, const JsonPath& path, std::type_identity<Receiver>)
{
    // The types, the keys and the lambda's parameters must keep one order: three are strings, so
    // swapping host and id would still compile and silently mix them up.
    return readObject<std::string, std::string, std::string, std::int64_t>(
        json, path, receiverKeys, [](std::string friendlyName, std::string host, std::string id, std::int64_t port) {
            return Receiver{
                .friendlyName = std::move(friendlyName), .host = std::move(host), .id = std::move(id), .port = port};
        });
}

WriteResult<boost::json::value> writeJson(const Receiver& receiver, const JsonPath& path)
{
    using enum ReceiverKey;
    ObjectWriter object(path);
    object.write(receiverKeys.text(friendlyName), receiver.friendlyName);
    object.write(receiverKeys.text(host), receiver.host);
    object.write(receiverKeys.text(id), receiver.id);
    object.write(receiverKeys.text(port), receiver.port);
    return object.finish();
}

} // namespace receiver_selector::detail
