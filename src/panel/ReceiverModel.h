// SPDX-License-Identifier: MIT
// The receivers a panel lists, in its order, and what becomes of each row when a live panel's host
// sends a new list: which row stays (the same receiver, by its id), which comes and which goes.
// No widgets: the content makes and moves its rows by what this says.
#pragma once

#include "receiver-selector/records/Receiver.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace receiver_selector {

class ReceiverModel {
public:
    // What a new list did to the rows, both ways.
    struct Change {
        // For each row now, the row it was before; none for a receiver that came with the list.
        std::vector<std::optional<std::size_t>> previous;
        // For each row before, the row it is now; none for a receiver that went.
        std::vector<std::optional<std::size_t>> nowAt;
    };

    explicit ReceiverModel(std::vector<Receiver> receivers) : receivers_(std::move(receivers)) {}

    const std::vector<Receiver>& receivers() const { return receivers_; }
    std::size_t size() const { return receivers_.size(); }
    const Receiver& at(std::size_t row) const { return receivers_.at(row); }

    // Takes the host's new list: the same id is the same receiver, repeated ids matched in order.
    // The row `held` (being cast to, until the outcome) stays whatever the list says, right after
    // the row before it that stays, or first.
    Change update(std::vector<Receiver> receivers, std::optional<std::size_t> held = std::nullopt);

private:
    std::vector<Receiver> receivers_;
};

} // namespace receiver_selector
