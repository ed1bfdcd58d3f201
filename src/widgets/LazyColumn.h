// SPDX-License-Identifier: MIT
// A scrolling column of items under separator lines, each made when first needed and kept, so a
// long list costs what has been shown. For a running screen reader, which reads the accessibility
// tree, the rest are made in the background, a few at a time.
// - The scroll range covers every item from the start, one not made yet counting the first's
//   height, corrected as it is made without moving what is in view.
// - rearrange() changes the items without moving what a person aims at (ViewAnchor).
#pragma once

#include "ViewAnchor.h"

#include <QAccessible>
#include <QScrollArea>
#include <QTimer>

#include <cstddef>
#include <optional>
#include <vector>

namespace receiver_selector::widgets {

class LazyColumn : public QScrollArea, private QAccessible::ActivationObserver {
    Q_OBJECT

public:
    // `count` items, `spacing` apart from their separators, with `sideMargin` on either side of
    // them, where the outline of an item that holds the keyboard focus is drawn.
    LazyColumn(std::size_t count, int spacing, int sideMargin, QWidget* parent = nullptr);
    ~LazyColumn() override;

    std::size_t count() const { return items_.size(); }

    // Hands in the item at `index`, asked for by itemNeeded; the column owns it from then on.
    void setItem(std::size_t index, QWidget* item);

    // Item i becomes the one at previous[i], or a new one, made when needed, where that is empty;
    // items no entry names are destroyed, having passed on any keyboard focus before. Screen
    // readers hear of the items that come and go.
    void rearrange(const std::vector<std::optional<std::size_t>>& previous);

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

    // The separator lines drawn above the items made, in the coordinates of widget(), the
    // column's content.
    std::vector<QRect> separators() const;

    // Scrolls as little as needed to show the item whole, with its separator.
    void scrollToItem(std::size_t index);

    // As tall as every item; the layout may give less, and the column then scrolls.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Whether the scroll bar stands beside the items, having come while the pointer rested on
    // them: the column is then as much wider as the bar, so that the items keep their width.
    bool isBarBeside() const { return barBeside_; }

signals:
    // The item at `index` is needed now; whoever fills the column answers with setItem at once.
    void itemNeeded(std::size_t index);
    // The scroll bar came beside the items, or its room beside them went: the column asks for
    // another width.
    void barBesideChanged(bool beside);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // Focus moves through the items without the scroll area's own scrolling, which keeps a
    // margin of its own; the owner scrolls the focused item into view.
    bool focusNextPrevChild(bool next) override;

private:
    struct Slot {
        QWidget* widget = nullptr;
        int height = 0; // 0 until made
        // Came with a rearrangement: screen readers are told of it once it is made.
        bool announce = false;
    };

    // As tall as it asks to be at the width the column gives its items.
    int heightOf(const QWidget& item) const;
    int itemHeight(const Slot& slot) const { return slot.widget != nullptr ? slot.height : estimatedHeight_; }
    // Where slot `index` begins (its separator), in the content's coordinates.
    int slotTop(std::size_t index) const;
    int contentHeight() const;
    void make(std::size_t index);
    // Scrolls so that the anchor shows where it did.
    void keepAnchor();
    // The pointer has left: the room held for it goes.
    void release();
    void remeasure(std::size_t index);
    // Lays the items out again once the slot at `index` has grown by `change` (shrunk, when it is
    // negative), its tops not yet counted again.
    void layOutResized(std::size_t index, int change);
    void updateTops();
    void placeItems();
    void setBarBeside(bool beside);
    // Draws a separator line above each item made, where it now stands.
    void showSeparators();
    // The items' width: the viewport's less the side margins, or what it was before the bar came.
    int itemWidth() const;
    void makeVisibleItems();
    // Shows the scroll bar when the items are taller than `height`, and hides it otherwise.
    void showScrollBarFor(int height);

    void accessibilityActiveChanged(bool active) override;
    void makeSomeMissingItems();

    int spacing_;
    int sideMargin_;
    std::vector<Slot> items_;
    // slotTops_[i] is where slot i begins; one more entry gives the content's height.
    std::vector<int> slotTops_;
    QWidget* content_;
    // Both known once the first item is made.
    int separatorHeight_ = 0;
    int estimatedHeight_ = 0;
    // Set while items are being made, when a correction of the scroll position must not make more.
    bool making_ = false;
    // What stays where it shows while the items change.
    ViewAnchor anchor_;
    // Set while the column scrolls to keep the anchor in place, which is not a person scrolling.
    bool keepingAnchor_ = false;
    bool barBeside_ = false;
    // The items' width before the bar came beside them.
    int itemWidth_ = 0;
    // Makes the items not made yet while a screen reader runs. The items above this one all exist.
    QTimer inBackground_;
    std::size_t firstMissing_ = 0;
};

} // namespace receiver_selector::widgets
