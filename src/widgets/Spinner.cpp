// SPDX-License-Identifier: MIT
#include "Spinner.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QTimerEvent>

namespace receiver_selector::widgets {
namespace {

// The busy flag is read from the running timer at each query, so there is no second copy to keep
// in step. The cast in state() holds because the constructor takes only a Spinner.
class SpinnerAccessible : public QAccessibleWidget {
public:
    explicit SpinnerAccessible(Spinner* spinner) : QAccessibleWidget(spinner, QAccessible::Animation) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.busy = static_cast<const Spinner*>(widget())->isAnimating();
        return state;
    }
};

QAccessibleInterface* spinnerAccessible(const QString&, QObject* object)
{
    if (auto* spinner = qobject_cast<Spinner*>(object))
        return new SpinnerAccessible(spinner);
    return nullptr;
}

} // namespace

// The division drops the remainder: a turn of 1000 ms with 12 spokes steps every 83 ms, so it
// takes 996 ms. `spokes` must not be zero.
Spinner::Spinner(int side, int spokes, std::chrono::milliseconds turn, QWidget* parent)
    : QWidget(parent), side_(side), spokes_(spokes), stepInterval_(static_cast<int>(turn.count() / spokes))
{
    static const bool accessible = [] {
        QAccessible::installFactory(spinnerAccessible);
        return true;
    }();
    (void)accessible;
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

void Spinner::startAnimation()
{
    timer_.start(stepInterval_, this);
    update();
    // A screen reader learns that what the spinner stands for is now under way.
    tellBusyChanged();
}

void Spinner::stopAnimation()
{
    // Stopping a still spinner returns here, so screen readers hear of no change.
    if (!timer_.isActive())
        return;
    timer_.stop();
    step_ = 0;
    update();
    tellBusyChanged();
}

// The event names the state that changed, not its new value, which a reader gets from state(). The
// timer must therefore be started or stopped before this call.
void Spinner::tellBusyChanged()
{
    QAccessible::State busy;
    busy.busy = true;
    QAccessibleStateChangeEvent event(this, busy);
    QAccessible::updateAccessibility(&event);
}

QSize Spinner::sizeHint() const
{
    return {side_, side_};
}

void Spinner::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timer_.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    step_ = (step_ + 1) % spokes_;
    update();
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double extent = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    QPen pen(palette().color(QPalette::WindowText));
    pen.setWidthF(extent / 10.0);
    pen.setCapStyle(Qt::RoundCap);
    // The spoke at the head of the turn is drawn solid and the ones behind it fade out.
    for (int i = 0; i < spokes_; ++i) {
        // Steps since the head passed spoke i; adding spokes_ keeps it from going negative. With
        // 12 spokes at step 0, spoke 0 has age 0 and is solid, while spoke 1 has age 11 and an
        // alpha of about 0.31.
        const int age = (step_ - i + spokes_) % spokes_;
        QColor colour = pen.color();
        colour.setAlphaF(1.0f - 0.75f * static_cast<float>(age) / static_cast<float>(spokes_));
        pen.setColor(colour);
        painter.setPen(pen);
        painter.save();
        painter.rotate(360.0 * i / spokes_);
        // The round cap adds half the pen's width, 0.05 of the extent, so a spoke ends just at the
        // edge.
        painter.drawLine(QPointF(0, -extent * 0.25), QPointF(0, -extent * 0.45));
        painter.restore();
    }
}

} // namespace receiver_selector::widgets
