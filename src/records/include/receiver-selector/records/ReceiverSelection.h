// SPDX-License-Identifier: MIT
// The selector's answer to the host: the receiver whose cast button was pressed and the media
// type selected at that moment.
#pragma once

#include "MediaType.h"
#include "Receiver.h"

namespace receiver_selector {

struct ReceiverSelection {
    Receiver receiver;
    MediaType mediaType = MediaType::app;

    friend bool operator==(const ReceiverSelection&, const ReceiverSelection&) = default;
};

} // namespace receiver_selector
