// SPDX-License-Identifier: MIT
#include "PanelStyle.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace receiver_selector::widgets {

PanelStyle::PanelStyle(const QColor& focusRing, const QColor& hoverFace)
    : QProxyStyle(QStyleFactory::create("Fusion")), focusRing_(focusRing), hoverFace_(hoverFace)
{
}

void PanelStyle::drawFocusRing(QPainter* painter, const QRect& around) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(focusRing_);
    pen.setWidthF(2.0);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(around).adjusted(1, 1, -1, -1), 3, 3);
    painter->restore();
}

const QPalette& PanelStyle::sharedPalette(const QPalette& palette) const
{
    for (const QPalette& seen : palettes_) {
        if (seen == palette)
            return seen;
    }
    return palettes_.emplace_back(palette);
}

void PanelStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    // Fusion caches a button's face under its palette's cacheKey(), every widget's own, and Qt 6.4
    // keeps the name of every face it drops: each new row's button grew memory. One palette for all
    // that are equal lets the buttons of rows that come and go share their faces.
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        element == PE_PanelButtonCommand && button != nullptr) {
        QStyleOptionButton shared(*button);
        // Fusion's own face under the pointer is a shade or two lighter, which nobody sees on the
        // dark panel. A pressed button keeps Fusion's pressed face.
        const bool hovered = (button->state & State_MouseOver) && (button->state & State_Enabled) &&
                             !(button->state & (State_Sunken | State_On));
        if (hovered)
            shared.palette.setColor(QPalette::Button, hoverFace_);
        shared.palette = sharedPalette(shared.palette);
        QProxyStyle::drawPrimitive(element, &shared, painter, widget);
        return;
    }
    if (element != PE_FrameFocusRect) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Buttons and pop-ups get their ring with the control itself, around the whole of it.
    if (qobject_cast<const QAbstractButton*>(widget) != nullptr || qobject_cast<const QComboBox*>(widget) != nullptr)
        return;
    // Fusion's own focus frame is a faint line in the accent colour, too weak on a dark panel, and
    // it shows only once the keyboard has moved the focus; this ring shows from the first frame.
    drawFocusRing(painter, option->rect);
}

void PanelStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    // Fusion marks a focused button by its outline alone, and only after Tab.
    if (element == CE_PushButton && (option->state & State_HasFocus))
        drawFocusRing(painter, option->rect);
}

void PanelStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    // Fusion marks a focused pop-up by its outline alone, and only after Tab.
    if (control == CC_ComboBox && (option->state & State_HasFocus))
        drawFocusRing(painter, option->rect);
}

} // namespace receiver_selector::widgets
