// SPDX-License-Identifier: MIT
#include "receiver-selector/platform/Appearance.h"

namespace selector::platform {
namespace {

// Holds the dark colour scheme in one place: a palette for Qt's own drawing, and single colours
// for code that paints by itself. Both draw on the same constants, so a change here reaches both.
const QColor background(0x26, 0x26, 0x26);
const QColor control(0x3C, 0x3C, 0x3C);
const QColor text(0xF2, 0xF2, 0xF2);
const QColor disabledText(0x80, 0x80, 0x80);
const QColor accent(0x2F, 0x6F, 0xD6);
// A light blue: about 7:1 against the backdrop and 5:1 against a control's face.
const QColor focusRing(0x8A, 0xB4, 0xF8);

} // namespace

QPalette hudPalette()
{
    QPalette palette(control, background);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    // Darker by 1.2: 0x26 is 38, which becomes about 32, so entry fields look sunken.
    palette.setColor(QPalette::Base, background.darker(120));
    palette.setColor(QPalette::AlternateBase, background);
    palette.setColor(QPalette::ToolTipBase, background);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, accent.lighter(130));
    // These must follow the calls above, since setColor without a group sets the disabled group
    // too and would overwrite them.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, disabledText);
    // About 44, between the background's 38 and an enabled control's 60.
    palette.setColor(QPalette::Disabled, QPalette::Button, background.lighter(115));
    return palette;
}

QColor backgroundColor()
{
    return background;
}

QColor controlColor()
{
    return control;
}

QColor focusRingColor()
{
    return focusRing;
}

QColor textColor()
{
    return text;
}

QColor secondaryLabelColor()
{
    QColor color = text;
    // Alpha goes on a copy; the shared text colour stays opaque.
    color.setAlphaF(0.55f);
    return color;
}

} // namespace selector::platform
