// SPDX-License-Identifier: MIT
#include "ViewAnchor.h"

#include <algorithm>

namespace receiver_selector::widgets {

std::optional<std::size_t> ViewAnchor::pick(const std::vector<int>& slotTops, const std::vector<bool>& kept, int scroll,
                                            std::optional<int> pointerY)
{
    const std::size_t count = kept.size();
    if (count == 0 || (!pointerY && scroll == 0))
        return std::nullopt;
    // The slot under the pointer, or the first whose top is in view.
    const int y = pointerY ? *pointerY : scroll;
    // The search leaves out the end entry. With tops 0, 50, 100 and the end 150, a y of 70 finds
    // slot 2, the first to begin below it; a pointer there is in slot 1.
    const auto after = std::upper_bound(slotTops.begin(), slotTops.end() - 1, y);
    std::size_t slot = static_cast<std::size_t>(after - slotTops.begin());
    if (pointerY && slot > 0)
        slot -= 1; // the slot that holds y
    slot = std::min(slot, count - 1);
    for (std::size_t i = slot; i < count; ++i) {
        if (kept[i])
            return i;
    }
    for (std::size_t i = slot; i-- > 0;) {
        if (kept[i])
            return i;
    }
    return std::nullopt;
}

void ViewAnchor::keep(Place place, int top, bool held)
{
    // An item at 40 that showed 100 below the view's top needs a scroll of -60, which no scroll
    // bar reaches; 60 of blank room makes up for it while held.
    const int scroll = top - place.offset;
    topGap_ = held && scroll < 0 ? -scroll : 0;
    kept_ = place;
    if (held)
        held_ = place;
    else
        held_.reset();
}

bool ViewAnchor::release()
{
    kept_.reset();
    // Blank room exists only along with a held place, so topGap_ is already 0 here.
    if (!held_)
        return false;
    held_.reset();
    topGap_ = 0;
    return true;
}

} // namespace receiver_selector::widgets
