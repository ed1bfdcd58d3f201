// SPDX-License-Identifier: MIT
// The application's style: Fusion, whose look the panel's palette already shapes, with a focus
// ring a person can see on the dark panel.
#pragma once

#include <QColor>
#include <QProxyStyle>

namespace receiver_selector::widgets {

class PanelStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Rings the keyboard focus in `focusRing`.
    explicit PanelStyle(const QColor& focusRing);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    void drawFocusRing(QPainter* painter, const QRect& around) const;

    QColor focusRing_;
};

} // namespace receiver_selector::widgets
