// SPDX-License-Identifier: MIT
// A column of items, each under a separator line, that scrolls once it is taller than the room it
// is given. Items are made only when they are first needed (scrolled into view, or asked for), and
// kept from then on, so that what a long list costs follows what has been shown, not its length.
//
// The scroll range covers every item from the start: an item not made yet counts with the height
// of the first item, and when it is made with another height the range is corrected (keeping what
// is in view where it is).
#pragma once

#include <QScrollArea>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class QFrame;

namespace selector::platform {

class LazyColumn : public QScrollArea {
    Q_OBJECT

public:
    // Makes the item at an index as a child of `parent`, which owns it from then on.
    using ItemFactory = std::function<QWidget*(std::size_t index, QWidget* parent)>;

    LazyColumn(std::size_t count, ItemFactory makeItem, QWidget* parent = nullptr);

    // The room left on either side of the items, where the outline of an item that holds the
    // keyboard focus is drawn.
    static constexpr int sideMargin = 4;

    std::size_t count() const { return items_.size(); }

    // The item at `index`, made now if it does not exist yet.
    QWidget* item(std::size_t index);
    // The item at `index`, or null while it has not been made.
    QWidget* existingItem(std::size_t index) const { return items_.at(index).widget; }
    // The index of the item that is or holds `widget`.
    std::optional<std::size_t> indexOf(const QWidget* widget) const;

    // Makes the leading items that fit in `height`: the most the column could show before it is
    // scrolled. Their heights make the size the column asks for exact when the list is short.
    void makeItemsWithin(int height);

    // How many items one screenful of the column shows.
    std::size_t itemsPerPage() const;

    // Scrolls as little as needed to show the item whole, with its separator.
    void scrollToItem(std::size_t index);

    // As tall as every item; the layout may give less, and the column then scrolls.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // Focus moves through the items without the scroll area's own scrolling, which keeps a
    // margin of its own; the owner scrolls the focused item into view.
    bool focusNextPrevChild(bool next) override;

private:
    struct Slot {
        QWidget* widget = nullptr;
        QFrame* separator = nullptr;
        int height = 0; // 0 until made
    };

    int itemHeight(const Slot& slot) const { return slot.widget != nullptr ? slot.height : estimatedHeight_; }
    // Where slot `index` begins (its separator), in the content's coordinates.
    int slotTop(std::size_t index) const;
    int contentHeight() const;
    void make(std::size_t index);
    void updateTops();
    void placeItems();
    void makeVisibleItems();

    ItemFactory makeItem_;
    std::vector<Slot> items_;
    // slotTops_[i] is where slot i begins; one more entry gives the content's height.
    std::vector<int> slotTops_;
    QWidget* content_;
    // Both known once the first item is made.
    int separatorHeight_ = 0;
    int estimatedHeight_ = 0;
    // Set while items are being made, when a correction of the scroll position must not make more.
    bool making_ = false;
};

} // namespace selector::platform
