// SPDX-License-Identifier: MIT
#include "receiver-selector/platform/Spinner.h"

#include <QAccessible>
#include <QPainter>
#include <QTimerEvent>

namespace selector::platform {
namespace {

constexpr int spokes = 12;
constexpr int side = 16;                     // the small control size
constexpr int frameInterval = 1000 / spokes; // one turn a second

} // namespace

Spinner::Spinner(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

void Spinner::startAnimation()
{
    timer_.start(frameInterval, this);
    update();
    // A screen reader learns that what the spinner stands for is now under way.
    QAccessible::State busy;
    busy.busy = true;
    QAccessibleStateChangeEvent event(this, busy);
    QAccessible::updateAccessibility(&event);
}

QSize Spinner::sizeHint() const
{
    return {side, side};
}

void Spinner::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timer_.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    step_ = (step_ + 1) % spokes;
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
    for (int i = 0; i < spokes; ++i) {
        const int age = (step_ - i + spokes) % spokes;
        QColor colour = pen.color();
        colour.setAlphaF(1.0f - 0.75f * static_cast<float>(age) / spokes);
        pen.setColor(colour);
        painter.setPen(pen);
        painter.save();
        painter.rotate(360.0 * i / spokes);
        painter.drawLine(QPointF(0, -extent * 0.25), QPointF(0, -extent * 0.45));
        painter.restore();
    }
}

} // namespace selector::platform
