// SPDX-License-Identifier: MIT
// Finding a receiver by typing the start of its name, as in a list view: letters typed in quick
// succession gather into one search; after a pause a new search begins.
#pragma once

#include "receiver-selector/records/Receiver.h"

#include <QString>

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

namespace receiver_selector {

class TypeAhead {
public:
    // `receivers` must outlive the search.
    explicit TypeAhead(const std::vector<Receiver>& receivers) : receivers_(receivers) {}

    // Adds `letters`, typed at `now`, and gives the first receiver whose name starts with all typed
    // (case aside), from `current` while a search goes on, after it when one begins; one letter
    // typed again steps through its names. No index when nothing matches.
    std::optional<std::size_t> type(const QString& letters, std::chrono::steady_clock::time_point now,
                                    std::optional<std::size_t> current);

    // As type, but only while a search goes on and only when the letters, added to it, still find
    // a name; otherwise the search stays as it was. A space is taken so, as part of a name typed.
    std::optional<std::size_t> extend(const QString& letters, std::chrono::steady_clock::time_point now,
                                      std::optional<std::size_t> current);

private:
    bool nameBeginsWith(std::size_t index, const QString& prefix) const;

    const std::vector<Receiver>& receivers_;
    QString typed_;
    std::optional<std::chrono::steady_clock::time_point> lastKey_;
};

} // namespace receiver_selector
