// SPDX-License-Identifier: MIT
// What a scrolling column keeps in place as its items change: the item under the pointer until the
// pointer leaves, else the first in view of a column scrolled down; at the top, blank room above
// the items does it while the pointer rests. No widgets: the column asks and obeys.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace receiver_selector::widgets {

class ViewAnchor {
public:
    // An item, and how far below the top of the view it shows.
    struct Place {
        std::size_t index;
        int offset;
    };

    // The index before the change of the item to keep: under `pointerY` (content coordinates), else
    // the first whose top is in view at `scroll`, taken as the nearest `kept` at or after it, else
    // before it; none at the top with the pointer away. `slotTops` has one more entry, the end.
    static std::optional<std::size_t> pick(const std::vector<int>& slotTops, const std::vector<bool>& kept, int scroll,
                                           std::optional<int> pointerY);

    // From now on, `place` (by the item's index after the change) is where it shows; `held` while
    // the pointer rests on the column. `top` is where the item begins without blank room above.
    void keep(Place place, int top, bool held);
    // The person scrolled: what shows now is theirs to keep. Blank room held stays until the
    // pointer leaves.
    void forget() { kept_.reset(); }
    // The pointer has left: nothing is kept, and the blank room goes. True when there was some held.
    bool release();

    // The place to scroll to, where an item is kept.
    std::optional<Place> kept() const { return kept_; }
    // The item under the pointer, while it rests on the column after the items changed.
    std::optional<Place> held() const { return held_; }
    // Blank room above the items.
    int topGap() const { return topGap_; }

private:
    std::optional<Place> kept_;
    std::optional<Place> held_;
    int topGap_ = 0;
};

} // namespace receiver_selector::widgets
