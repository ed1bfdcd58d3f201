// SPDX-License-Identifier: MIT
#include "receiver-selector/platform/StackView.h"

#include <QBoxLayout>

namespace selector::platform {

StackView::StackView(const QList<QWidget*>& views, QWidget* parent)
    : QWidget(parent), layout_(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(defaultSpacing);
    // The trailing stretch packs the views at the leading end.
    layout_->addStretch(1);
    for (QWidget* view : views)
        addArrangedSubview(view);
}

// The number of views already added is also the index just past the last of them, so a new view
// lands before the trailing stretch where there is one: with two views in place it goes in at 2
// and the stretch moves to 3.
void StackView::addArrangedSubview(QWidget* view)
{
    layout_->insertWidget(static_cast<int>(arrangedSubviews_.size()), view, 0, itemAlignment(view));
    arrangedSubviews_.append(view);
}

void StackView::setOrientation(Qt::Orientation orientation)
{
    orientation_ = orientation;
    layout_->setDirection(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // The flags name an axis: the Qt::AlignVCenter of a row has to become Qt::AlignHCenter in a
    // column, so they are worked out again from the orientation just stored.
    realign();
}

void StackView::setAlignment(Alignment alignment)
{
    alignment_ = alignment;
    realign();
}

void StackView::setSpacing(double spacing)
{
    // The layout takes whole pixels, so 7.6 becomes 8.
    layout_->setSpacing(qRound(spacing));
}

void StackView::setEdgeInsets(const QMargins& insets)
{
    layout_->setContentsMargins(insets);
}

void StackView::setDistribution(Distribution distribution)
{
    // The layout ends in a stretch exactly while the distribution is not `fill`. Without this
    // return, a second `fill` would take out the last view's item instead, and a repeated
    // gravityAreas would add another stretch.
    if (distribution == distribution_)
        return;
    distribution_ = distribution;
    if (distribution == Distribution::fill)
        delete layout_->takeAt(layout_->count() - 1);
    else
        layout_->addStretch(1);
}

Qt::Alignment StackView::itemAlignment(const QWidget* view) const
{
    const QSizePolicy policy = view->sizePolicy();
    const bool expandsAcross = orientation_ == Qt::Vertical ? policy.horizontalPolicy() & QSizePolicy::ExpandFlag
                                                            : policy.verticalPolicy() & QSizePolicy::ExpandFlag;
    // With no alignment flags the layout gives the view the stack's whole extent across.
    if (expandsAcross)
        return {};
    if (orientation_ == Qt::Vertical)
        return alignment_ == Alignment::leading ? Qt::AlignLeading : Qt::AlignHCenter;
    return alignment_ == Alignment::leading ? Qt::AlignTop : Qt::AlignVCenter;
}

void StackView::realign()
{
    for (QWidget* view : arrangedSubviews_)
        layout_->setAlignment(view, itemAlignment(view));
}

} // namespace selector::platform
