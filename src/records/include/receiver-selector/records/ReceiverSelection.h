// SPDX-License-Identifier: MIT
// The selector's answer to the host: the receiver whose cast button was pressed and the media
// type selected at that moment.
#pragma once

#include "JsonMapping.h"
#include "KeySet.h"
#include "MediaType.h"
#include "Receiver.h"

namespace selector {

enum class ReceiverSelectionKey { receiver, mediaType };
inline constexpr KeySet<ReceiverSelectionKey, 2> receiverSelectionKeys{{"receiver", "mediaType"}};

struct ReceiverSelection {
    Receiver receiver;
    MediaType mediaType = MediaType::app;

    friend bool operator==(const ReceiverSelection&, const ReceiverSelection&) = default;
};

ReadResult<ReceiverSelection> readJson(const boost::json::value& value, const JsonPath& path,
                                       std::type_identity<ReceiverSelection>);
WriteResult<boost::json::value> writeJson(const ReceiverSelection& selection, const JsonPath& path);

} // namespace selector
