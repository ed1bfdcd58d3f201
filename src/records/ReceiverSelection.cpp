// SPDX-License-Identifier: MIT
#include "JsonRecords.h"

namespace receiver_selector::detail {

// Nests a receiver and a media type in one JSON object, each converted by the overloads for its
// own type.
ReadResult<ReceiverSelection> readJson(JsonReader& json, const JsonPath& path, std::type_identity<ReceiverSelection>)
{
    return readObject<Receiver, MediaType>(
        json, path, receiverSelectionKeys, [](Receiver receiver, MediaType mediaType) {
            return ReceiverSelection{.receiver = std::move(receiver), .mediaType = mediaType};
        });
}

WriteResult<boost::json::value> writeJson(const ReceiverSelection& selection, const JsonPath& path)
{
    using enum ReceiverSelectionKey;
    ObjectWriter object(path);
    object.write(receiverSelectionKeys.text(receiver), selection.receiver);
    object.write(receiverSelectionKeys.text(mediaType), selection.mediaType);
    // write returns nothing, so a member's failure, such as ill-formed UTF-8 in the receiver's
    // host, reaches the caller only through finish.
    return object.finish();
}

} // namespace receiver_selector::detail
