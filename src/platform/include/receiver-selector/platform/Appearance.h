// SPDX-License-Identifier: MIT
// The dark heads-up look of the selector panel: its palette, its text colours and font sizes.
// Sizes are in logical pixels, which is what the panel's layout measurements mean.
#pragma once

#include <QColor>
#include <QPalette>

namespace selector::platform {

QPalette hudPalette();

// The panel's backdrop and the face of its controls.
QColor backgroundColor();
QColor controlColor();
// The ring around the control that has the keyboard focus: clear against both of those.
QColor focusRingColor();

// The colour of ordinary text on the panel.
QColor textColor();
// The colour of text that matters less, such as an address under a name.
QColor secondaryLabelColor();

// The size of small print; 0 stands for the desktop's standard font size.
inline constexpr double smallSystemFontSize = 11.0;

} // namespace selector::platform
