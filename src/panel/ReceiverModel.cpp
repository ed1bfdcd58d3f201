// SPDX-License-Identifier: MIT
#include "ReceiverModel.h"

#include <deque>
#include <string>
#include <unordered_map>

namespace receiver_selector {

// Pairs new rows with old ones by id, then puts back a held row that the list dropped, correcting
// both index maps to match.
ReceiverModel::Change ReceiverModel::update(std::vector<Receiver> receivers, std::optional<std::size_t> held)
{
    const std::vector<Receiver>& before = receivers_;
    std::unordered_map<std::string, std::deque<std::size_t>> rowsById;
    for (std::size_t i = 0; i < before.size(); ++i)
        rowsById[before[i].id].push_back(i);
    Change change{.previous = std::vector<std::optional<std::size_t>>(receivers.size()),
                  .nowAt = std::vector<std::optional<std::size_t>>(before.size())};
    for (std::size_t i = 0; i < receivers.size(); ++i) {
        // An id with no old row left yields an empty queue, so the receiver counts as new.
        std::deque<std::size_t>& rows = rowsById[receivers[i].id];
        if (!rows.empty()) {
            change.previous[i] = rows.front();
            change.nowAt[rows.front()] = i;
            rows.pop_front();
        }
    }

    // `held` must index the old list, or at() throws. With A B C, B held and a new list A C, place
    // is 1 and C moves from 1 to 2.
    if (held && !change.nowAt.at(*held)) {
        std::size_t place = 0;
        for (std::size_t i = *held; i-- > 0;) {
            if (const std::optional<std::size_t> stays = change.nowAt[i]) {
                place = *stays + 1;
                break;
            }
        }
        receivers.insert(receivers.begin() + static_cast<std::ptrdiff_t>(place), before[*held]);
        change.previous.insert(change.previous.begin() + static_cast<std::ptrdiff_t>(place), held);
        // The rows after it moved down by one.
        for (std::optional<std::size_t>& now : change.nowAt) {
            if (now && *now >= place)
                ++*now;
        }
        // Set after the shift, which would otherwise move this entry too.
        change.nowAt[*held] = place;
    }
    // Replaced last, because `before` refers to receivers_.
    receivers_ = std::move(receivers);
    return change;
}

} // namespace receiver_selector
