// SPDX-License-Identifier: MIT
// Every line of read-only text on the panel comes from here, so that all labels share one look.
#pragma once

#include "Appearance.h"
#include "widgets/ElidingLabel.h"

#include <QColor>

#include <string_view>

namespace receiver_selector {

// A new label, without a parent yet. `size` is in logical pixels; 0 keeps the desktop's standard
// size. The text is shown exactly as given: never read as markup, line breaks kept.
widgets::ElidingLabel* makeLabel(std::string_view text, double size = 0, const QColor& color = textColor());

} // namespace receiver_selector
