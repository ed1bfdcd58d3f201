// SPDX-License-Identifier: MIT
#include "receiver-selector/records/JsonRecords.h"

namespace selector {

ReadResult<ReceiverSelection> readJson(const boost::json::value& value, const JsonPath& path,
                                       std::type_identity<ReceiverSelection>)
{
    using enum ReceiverSelectionKey;
    ObjectReader object(value, path);
    auto receiverValue = object.read<Receiver>(receiverSelectionKeys.text(receiver));
    auto mediaTypeValue = object.read<MediaType>(receiverSelectionKeys.text(mediaType));
    return object.finish(
        [&] { return ReceiverSelection{.receiver = std::move(*receiverValue), .mediaType = *mediaTypeValue}; });
}

WriteResult<boost::json::value> writeJson(const ReceiverSelection& selection, const JsonPath& path)
{
    using enum ReceiverSelectionKey;
    ObjectWriter object(path);
    object.write(receiverSelectionKeys.text(receiver), selection.receiver);
    object.write(receiverSelectionKeys.text(mediaType), selection.mediaType);
    return object.finish();
}

} // namespace selector
