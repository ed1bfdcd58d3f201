// SPDX-License-Identifier: MIT
// What a scrolling column keeps where it shows while its items change, so that nothing a person
// aims at moves: the item under the pointer stays under it, whatever comes or goes above it, until
// the pointer leaves; a column scrolled down keeps its first item in view where it was. Where
// scrolling cannot keep it there (items above it went, and the column is at its top), blank room
// above the items does, while the pointer rests on them. No widgets: the column asks and obeys.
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

    // The item, by its index before the change, to keep in place: the one under the pointer
    // (`pointerY`, in the content's coordinates, while the pointer rests on the column), or else the
    // first whose top is in view in a column scrolled to `scroll`; of those `kept`, the nearest at
    // or after it, or else the nearest before it. None in a column at its top with the pointer
    // elsewhere. `slotTops` holds where each item begins, and one more entry, where the last ends.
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
