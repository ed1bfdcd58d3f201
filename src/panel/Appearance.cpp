// SPDX-License-Identifier: MIT
#include "Appearance.h"

#include "Numbers.h"
#include "widgets/PanelStyle.h"

#include <QApplication>

namespace receiver_selector {

// Turns the colour constants into the style and palette of the whole application, and into the
// text colours handed to labels. The style gets the focus ring and hover colours, the palette the
// rest; QApplication owns the style once it is set, so nothing here deletes it.
void useAppearance()
{
    // The style first: setting a style puts its own palette in place of one not set yet.
    QApplication::setStyle(new widgets::PanelStyle(QColor(numbers::focusRingColour), QColor(numbers::hoverColour)));
    QApplication::setPalette(panelPalette());
}

QPalette panelPalette()
{
    const QColor background(numbers::backgroundColour);
    const QColor text(numbers::textColour);
    const QColor disabledText(numbers::disabledTextColour);
    const QColor accent(numbers::accentColour);
    // Qt works out the remaining roles from these two colours; the calls below replace the ones
    // that must differ.
    QPalette palette(QColor(numbers::controlColour), background);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    // Divides the brightness by 1.2: the backdrop's 38 becomes about 31.
    palette.setColor(QPalette::Base, background.darker(120));
    palette.setColor(QPalette::AlternateBase, background);
    palette.setColor(QPalette::ToolTipBase, background);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, accent.lighter(130));
    // After the calls above, which name no group and so set the disabled colours too: run earlier,
    // this would be overwritten.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, disabledText);
    // About 43, between the backdrop's 38 and an enabled button's 60.
    palette.setColor(QPalette::Disabled, QPalette::Button, background.lighter(115));
    return palette;
}

QColor textColor()
{
    return QColor(numbers::textColour);
}

QColor dimTextColor()
{
    QColor color = textColor();
    // The text blends with what lies behind it: 242 at 0.55 over the backdrop's 38 shows as about
    // 150.
    color.setAlphaF(static_cast<float>(numbers::addressTextAlpha));
    return color;
}

QColor castFailureColor()
{
    return QColor(numbers::castFailureColour);
}

} // namespace receiver_selector
