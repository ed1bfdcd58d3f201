// SPDX-License-Identifier: MIT
#include "LazyColumn.h"

#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStyleOptionFrame>

#include <algorithm>
#include <chrono>

namespace receiver_selector::widgets {
namespace {

// The height of a separator line, as QFrame gives an HLine: its line in the middle of 3 pixels.
constexpr int separatorLineHeight = 3;

// Holds the items, draws the separator line above each, as a QFrame of shape HLine draws it
// (one widget fewer per row), and outlines the item that holds the keyboard focus itself (a row
// after a cast, say) in the spacing around it, where the outline touches none of its text.
class Content : public QWidget {
    Q_OBJECT

public:
    Content(int spacing, int sideMargin) : spacing_(spacing), sideMargin_(sideMargin) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            update();
        return QWidget::eventFilter(watched, event);
    }

    void setSeparators(std::vector<QRect> separators)
    {
        if (separators == separators_)
            return;
        separators_ = std::move(separators);
        update();
    }
    const std::vector<QRect>& separators() const { return separators_; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        QStyleOptionFrame line;
        line.initFrom(this);
        line.frameShape = QFrame::HLine;
        line.state |= QStyle::State_Sunken;
        line.lineWidth = 1;
        line.midLineWidth = 0;
        for (const QRect& separator : separators_) {
            if (!separator.intersects(event->rect()))
                continue;
            line.rect = separator;
            style()->drawControl(QStyle::CE_ShapedFrame, &line, &painter, this);
        }

        QWidget* focused = focusWidget();
        if (focused == nullptr || !focused->hasFocus() || focused->parentWidget() != this)
            return;
        QStyleOptionFocusRect option;
        option.initFrom(focused);
        option.rect = focused->geometry().adjusted(-sideMargin_, -spacing_ / 2, sideMargin_, spacing_ / 2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, focused);
    }

private:
    int spacing_;
    int sideMargin_;
    std::vector<QRect> separators_;
};

} // namespace

LazyColumn::LazyColumn(std::size_t count, int spacing, int sideMargin, QWidget* parent)
    : QScrollArea(parent),
      spacing_(spacing),
      sideMargin_(sideMargin),
      items_(count),
      content_(new Content(spacing, sideMargin))
{
    // Nothing of the scroll area's own shows: no frame, no background, no focus stop of its own.
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    viewport()->setAutoFillBackground(false);
    content_->setObjectName("columnContent");
    content_->setAutoFillBackground(false);
    setWidget(content_);
    updateTops();

    inBackground_.setInterval(0);
    connect(&inBackground_, &QTimer::timeout, this, &LazyColumn::makeSomeMissingItems);
    QAccessible::installActivationObserver(this);
    if (QAccessible::isActive())
        inBackground_.start();
}

LazyColumn::~LazyColumn()
{
    QAccessible::removeActivationObserver(this);
}

void LazyColumn::setItem(std::size_t index, QWidget* item)
{
    item->setParent(content_);
    items_.at(index).widget = item;
}

void LazyColumn::rearrange(const std::vector<std::optional<std::size_t>>& previous)
{
    std::vector<bool> kept(items_.size(), false);
    for (const std::optional<std::size_t>& before : previous) {
        if (before)
            kept.at(*before) = true;
    }
    QScrollBar* bar = verticalScrollBar();
    // Where the pointer is now, too: it may have come to rest on an item a moment ago, before the
    // event loop has told of its arrival.
    const QPoint pointer = viewport()->mapFromGlobal(QCursor::pos());
    const bool underPointer = viewport()->underMouse() || viewport()->rect().contains(pointer);
    const std::optional<int> pointerY = underPointer ? std::optional(pointer.y() + bar->value()) : std::nullopt;
    const std::optional<std::size_t> anchored = ViewAnchor::pick(slotTops_, kept, bar->value(), pointerY);
    const int offset = anchored ? slotTop(*anchored) - bar->value() : 0;

    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Slot& slot = items_[i];
        if (kept[i] || slot.widget == nullptr)
            continue;
        // Told while the item is still whole, so that a screen reader can say which one went.
        QAccessibleEvent gone(slot.widget, QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&gone);
        slot.widget->hide();
        // Not deleted at once: the item may be the one whose event is being handled.
        slot.widget->deleteLater();
    }

    std::vector<Slot> items(previous.size());
    std::optional<std::size_t> anchorNow;
    for (std::size_t i = 0; i < previous.size(); ++i) {
        if (const std::optional<std::size_t>& before = previous[i]) {
            items[i] = items_[*before];
            if (before == anchored)
                anchorNow = i;
        } else {
            items[i].announce = true;
        }
    }
    items_ = std::move(items);
    // Children in the order of the list, for screen readers and painting.
    for (const Slot& slot : items_) {
        if (slot.widget != nullptr)
            slot.widget->raise();
    }
    firstMissing_ = 0;
    if (QAccessible::isActive())
        inBackground_.start();

    // The anchor shows at its offset again, by scrolling, and where scrolling cannot do it, by
    // blank room above the items while the pointer rests there.
    anchor_.release();
    updateTops();
    if (anchorNow) {
        anchor_.keep({*anchorNow, offset}, slotTop(*anchorNow), underPointer);
        if (anchor_.topGap() != 0)
            updateTops();
    }
    showScrollBarFor(height());
    placeItems();
    keepAnchor();
    updateGeometry();
}

QWidget* LazyColumn::item(std::size_t index)
{
    if (items_.at(index).widget == nullptr)
        make(index);
    return items_[index].widget;
}

std::optional<std::size_t> LazyColumn::indexOf(const QWidget* widget) const
{
    while (widget != nullptr && widget->parentWidget() != content_)
        widget = widget->parentWidget();
    if (widget == nullptr)
        return std::nullopt;
    const auto found =
        std::find_if(items_.begin(), items_.end(), [&](const Slot& slot) { return slot.widget == widget; });
    if (found == items_.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - items_.begin());
}

void LazyColumn::makeItemsWithin(int height)
{
    for (std::size_t i = 0; i < items_.size() && slotTop(i) < height; ++i)
        item(i);
}

std::size_t LazyColumn::itemsPerPage() const
{
    const int pitch = separatorHeight_ + 2 * spacing_ + estimatedHeight_;
    return static_cast<std::size_t>(std::max(1, viewport()->height() / pitch));
}

void LazyColumn::scrollToItem(std::size_t index)
{
    item(index);
    const int top = slotTop(index);
    const int bottom = slotTop(index) + separatorHeight_ + spacing_ + items_[index].height;
    QScrollBar* bar = verticalScrollBar();
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + viewport()->height())
        bar->setValue(bottom - viewport()->height());
}

QSize LazyColumn::sizeHint() const
{
    int width = 0;
    for (const Slot& slot : items_) {
        if (slot.widget != nullptr)
            width = std::max(width, slot.widget->sizeHint().width());
    }
    // While the pointer rests on the column after a change, tall enough to show everything from
    // the anchor's scroll position down, and no taller: grown by what came above the anchor, it
    // could not scroll that out of view.
    const std::optional<ViewAnchor::Place> held = anchor_.held();
    const int height = held ? contentHeight() - std::max(0, slotTop(held->index) - held->offset) : contentHeight();
    const int bar = barBeside_ ? verticalScrollBar()->sizeHint().width() : 0;
    return {width + 2 * sideMargin_ + bar, height};
}

QSize LazyColumn::minimumSizeHint() const
{
    // One item stays in view however little room there is.
    return {0, std::min(contentHeight(), separatorHeight_ + spacing_ + estimatedHeight_)};
}

bool LazyColumn::event(QEvent* event)
{
    // Before the scroll area lays out its viewport for the new size.
    if (event->type() == QEvent::Resize)
        showScrollBarFor(static_cast<const QResizeEvent*>(event)->size().height());
    return QScrollArea::event(event);
}

void LazyColumn::showScrollBarFor(int height)
{
    // Decided as the column is sized: Qt::ScrollBarAsNeeded decides in a queued call, so a tall
    // list's first frame would lack the bar, its rows full width, and jump a frame later.
    const bool needed = contentHeight() > height;
    // While the pointer rests on changed items their width holds, lest what it points at move
    // sideways: a bar now needed comes beside them (the column asks for more), one no longer needed
    // stays until the pointer leaves.
    if (anchor_.held()) {
        if (needed && verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOn) {
            setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            setBarBeside(true);
        }
        return;
    }
    const Qt::ScrollBarPolicy policy = needed ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != policy)
        setVerticalScrollBarPolicy(policy);
}

bool LazyColumn::eventFilter(QObject* watched, QEvent* event)
{
    // An item that shows more or less than before (a line added to it, say) takes the room it needs.
    if (event->type() == QEvent::LayoutRequest && watched->isWidgetType()) {
        if (const std::optional<std::size_t> index = indexOf(static_cast<QWidget*>(watched));
            index && items_[*index].widget == watched)
            remeasure(*index);
    }
    return QScrollArea::eventFilter(watched, event);
}

bool LazyColumn::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave)
        release();
    return QScrollArea::viewportEvent(event);
}

void LazyColumn::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // An item whose text wraps is as tall as its text is at the new width.
    if (event->size().width() != event->oldSize().width()) {
        bool changed = false;
        for (Slot& slot : items_) {
            if (slot.widget == nullptr || !slot.widget->hasHeightForWidth())
                continue;
            const int height = heightOf(*slot.widget);
            changed = changed || height != slot.height;
            slot.height = height;
        }
        if (changed) {
            updateTops();
            updateGeometry();
        }
    }
    placeItems();
    // The panel takes its new size after the items have changed: the anchor stays where it was.
    keepAnchor();
    makeVisibleItems();
}

void LazyColumn::scrollContentsBy(int dx, int dy)
{
    // Scrolled by a person, or to show the focus: what shows now is theirs to keep.
    if (!keepingAnchor_ && !making_)
        anchor_.forget();
    // The items coming into view are made before the content moves, so that nothing is painted
    // without them.
    makeVisibleItems();
    QScrollArea::scrollContentsBy(dx, dy);
}

void LazyColumn::keepAnchor()
{
    const std::optional<ViewAnchor::Place> kept = anchor_.kept();
    if (!kept)
        return;
    keepingAnchor_ = true;
    verticalScrollBar()->setValue(slotTop(kept->index) - kept->offset);
    keepingAnchor_ = false;
}

void LazyColumn::release()
{
    if (!anchor_.release())
        return;
    setBarBeside(false);
    updateTops();
    showScrollBarFor(height());
    placeItems();
    updateGeometry();
}

void LazyColumn::remeasure(std::size_t index)
{
    Slot& slot = items_[index];
    const int height = heightOf(*slot.widget);
    if (height == slot.height)
        return;
    const int before = slot.height;
    slot.height = height;
    layOutResized(index, height - before);
}

void LazyColumn::layOutResized(std::size_t index, int change)
{
    // What is in view stays where it is when an item above it turns out taller or shorter.
    QScrollBar* bar = verticalScrollBar();
    const bool above = bar->value() > 0 && slotTop(index) < bar->value();
    updateTops();
    showScrollBarFor(height());
    placeItems();
    if (above)
        bar->setValue(bar->value() + change);
    updateGeometry();
}

bool LazyColumn::focusNextPrevChild(bool next)
{
    // QScrollArea's own scrolls with its margin, which is what this skips.
    return QWidget::focusNextPrevChild(next); // NOLINT(bugprone-parent-virtual-call)
}

int LazyColumn::heightOf(const QWidget& item) const
{
    const int width = itemWidth();
    return item.hasHeightForWidth() && width > 0 ? item.heightForWidth(width) : item.sizeHint().height();
}

int LazyColumn::slotTop(std::size_t index) const
{
    return slotTops_[index];
}

int LazyColumn::contentHeight() const
{
    // The last item has no spacing after it.
    return items_.empty() ? 0 : slotTops_.back() - spacing_;
}

void LazyColumn::make(std::size_t index)
{
    Slot& slot = items_[index];
    // Answered with setItem before the signal returns.
    emit itemNeeded(index);
    slot.widget->installEventFilter(content_);
    slot.widget->installEventFilter(this);
    // Children stay in the order of the list, as screen readers and the paint order expect it.
    for (std::size_t next = index + 1; next < items_.size(); ++next) {
        if (items_[next].widget != nullptr) {
            slot.widget->stackUnder(items_[next].widget);
            break;
        }
    }
    slot.height = heightOf(*slot.widget);

    const int before = estimatedHeight_;
    if (estimatedHeight_ == 0) {
        // The first item made stands for all those not made yet.
        separatorHeight_ = separatorLineHeight;
        estimatedHeight_ = slot.height;
    }
    if (slot.height != before) {
        layOutResized(index, slot.height - before);
    } else {
        const int width = content_->width() - 2 * sideMargin_;
        slot.widget->setGeometry(sideMargin_, slotTop(index) + separatorHeight_ + spacing_, width, slot.height);
        showSeparators();
    }
    slot.widget->show();
    if (slot.announce) {
        QAccessibleEvent added(slot.widget, QAccessible::ObjectCreated);
        QAccessible::updateAccessibility(&added);
    }
}

void LazyColumn::updateTops()
{
    slotTops_.resize(items_.size() + 1);
    int top = anchor_.topGap();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        slotTops_[i] = top;
        top += separatorHeight_ + spacing_ + itemHeight(items_[i]) + spacing_;
    }
    slotTops_[items_.size()] = top;
    // The wheel and the arrows of the scroll bar move by whole items, as in a list view.
    verticalScrollBar()->setSingleStep(std::max(1, separatorHeight_ + 2 * spacing_ + estimatedHeight_));
}

void LazyColumn::setBarBeside(bool beside)
{
    if (beside == barBeside_)
        return;
    barBeside_ = beside;
    updateGeometry();
    emit barBesideChanged(beside);
}

int LazyColumn::itemWidth() const
{
    // Until the column has the width it asked for, the items keep theirs.
    const int width = viewport()->width() - 2 * sideMargin_;
    return barBeside_ ? std::max(width, itemWidth_) : width;
}

void LazyColumn::placeItems()
{
    const int width = itemWidth();
    if (!barBeside_)
        itemWidth_ = width;
    content_->resize(width + 2 * sideMargin_, contentHeight());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Slot& slot = items_[i];
        if (slot.widget == nullptr)
            continue;
        slot.widget->setGeometry(sideMargin_, slotTop(i) + separatorHeight_ + spacing_, width, slot.height);
    }
    showSeparators();
}

void LazyColumn::showSeparators()
{
    const int width = content_->width() - 2 * sideMargin_;
    std::vector<QRect> lines;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].widget != nullptr)
            lines.emplace_back(sideMargin_, slotTop(i), width, separatorHeight_);
    }
    static_cast<Content*>(content_)->setSeparators(std::move(lines));
}

std::vector<QRect> LazyColumn::separators() const
{
    return static_cast<const Content*>(content_)->separators();
}

void LazyColumn::makeVisibleItems()
{
    if (making_)
        return;
    making_ = true;
    const auto firstAfter = [&](int y) {
        return static_cast<std::size_t>(std::upper_bound(slotTops_.begin(), slotTops_.end() - 1, y) -
                                        slotTops_.begin());
    };
    const int top = verticalScrollBar()->value();
    for (std::size_t i = firstAfter(top) > 0 ? firstAfter(top) - 1 : 0;
         i < items_.size() && slotTop(i) < verticalScrollBar()->value() + viewport()->height(); ++i) {
        if (items_[i].widget == nullptr)
            make(i);
    }
    making_ = false;
}

void LazyColumn::accessibilityActiveChanged(bool active)
{
    if (active)
        inBackground_.start();
}

void LazyColumn::makeSomeMissingItems()
{
    // A slice of a frame at a time, so that input is never kept waiting.
    constexpr auto slice = std::chrono::milliseconds(4);
    const auto until = std::chrono::steady_clock::now() + slice;
    while (firstMissing_ < items_.size() && std::chrono::steady_clock::now() < until)
        item(firstMissing_++);
    if (firstMissing_ == items_.size())
        inBackground_.stop();
}

} // namespace receiver_selector::widgets

#include "LazyColumn.moc"
