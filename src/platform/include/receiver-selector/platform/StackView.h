// SPDX-License-Identifier: MIT
// A row or column of views, shown in the order they were added.
//
// Across the stacking direction each view keeps its preferred size and is placed by the stack's
// alignment, unless it asks to expand in that direction (QSizePolicy::Expanding), in which case it
// spans the stack. Along the direction, the default distribution packs the views at the leading
// end; `fill` lets them take the whole length, the expanding ones growing.
#pragma once

#include <QList>
#include <QMargins>
#include <QWidget>

class QBoxLayout;

namespace selector::platform {

class StackView : public QWidget {
    Q_OBJECT

public:
    enum class Alignment { centre, leading };
    enum class Distribution { gravityAreas, fill };

    // The spacing a stack starts with between neighbouring views.
    static constexpr int defaultSpacing = 8;

    // A horizontal stack of `views`, centred across.
    explicit StackView(const QList<QWidget*>& views = {}, QWidget* parent = nullptr);

    void addArrangedSubview(QWidget* view);
    const QList<QWidget*>& arrangedSubviews() const { return arrangedSubviews_; }

    void setOrientation(Qt::Orientation orientation);
    void setAlignment(Alignment alignment);
    void setSpacing(double spacing);
    void setEdgeInsets(const QMargins& insets);
    void setDistribution(Distribution distribution);

private:
    Qt::Alignment itemAlignment(const QWidget* view) const;
    void realign();

    QBoxLayout* layout_;
    QList<QWidget*> arrangedSubviews_;
    Qt::Orientation orientation_ = Qt::Horizontal;
    Alignment alignment_ = Alignment::centre;
    Distribution distribution_ = Distribution::gravityAreas;
};

} // namespace selector::platform
