// SPDX-License-Identifier: MIT
// The application's style: Fusion, whose look the panel's palette already shapes, with a focus
// ring and a button under the pointer that a person can see on the dark panel.
#pragma once

#include <QColor>
#include <QPalette>
#include <QProxyStyle>

#include <vector>

namespace receiver_selector::widgets {

class PanelStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Rings the keyboard focus in `focusRing`, and gives a button under the pointer a face of
    // `hoverFace`.
    PanelStyle(const QColor& focusRing, const QColor& hoverFace);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    void drawFocusRing(QPainter* painter, const QRect& around) const;
    // The one palette of those drawn with so far that equals `palette` in every colour.
    const QPalette& sharedPalette(const QPalette& palette) const;

    QColor focusRing_;
    QColor hoverFace_;
    // Few: every widget's palette is the application's, or a label's with its text colour.
    mutable std::vector<QPalette> palettes_;
};

} // namespace receiver_selector::widgets
