// SPDX-License-Identifier: MIT
// The application's style: Fusion, whose look the panel's palette already shapes, with a focus
// ring a person can see on the dark panel.
#pragma once

#include <QProxyStyle>

namespace selector::platform {

class HudStyle : public QProxyStyle {
    Q_OBJECT

public:
    HudStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

// Makes HudStyle the application's style, once.
void useHudStyle();

} // namespace selector::platform
