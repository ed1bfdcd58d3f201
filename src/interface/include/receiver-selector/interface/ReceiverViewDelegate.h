// SPDX-License-Identifier: MIT
// How a receiver row reports a press of its cast button.
#pragma once

#include "receiver-selector/records/Receiver.h"

namespace selector {

class ReceiverViewDelegate {
public:
    // `receiver` is the delegate's own copy of the row's receiver.
    virtual void didCast(Receiver receiver) = 0;

protected:
    ~ReceiverViewDelegate() = default;
};

} // namespace selector
