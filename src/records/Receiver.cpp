// SPDX-License-Identifier: MIT
#include "receiver-selector/records/JsonRecords.h"

namespace selector {

ReadResult<Receiver> readJson(const boost::json::value& value, const JsonPath& path, std::type_identity<Receiver>)
{
    using enum ReceiverKey;
    ObjectReader object(value, path);
    auto friendlyNameValue = object.read<std::string>(receiverKeys.text(friendlyName));
    auto hostValue = object.read<std::string>(receiverKeys.text(host));
    auto idValue = object.read<std::string>(receiverKeys.text(id));
    auto portValue = object.read<std::int64_t>(receiverKeys.text(port));
    return object.finish([&] {
        return Receiver{.friendlyName = std::move(*friendlyNameValue),
                        .host = std::move(*hostValue),
                        .id = std::move(*idValue),
                        .port = *portValue};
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

} // namespace selector
