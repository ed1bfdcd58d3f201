// SPDX-License-Identifier: MIT
// The dark look of the panel: the application's style and palette, and its text colours.
#pragma once

#include <QColor>
#include <QPalette>

namespace receiver_selector {

// Makes the panel's style and palette the whole application's, its pop-up lists' and tooltips'
// windows included. Once, after the QApplication exists and before any widget does.
void useAppearance();

QPalette panelPalette();

// The colour of ordinary text on the panel.
QColor textColor();
// The colour of text that matters less, such as an address under a name.
QColor dimTextColor();
// The colour of the host's word that a cast did not start.
QColor castFailureColor();

} // namespace receiver_selector
