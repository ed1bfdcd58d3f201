// SPDX-License-Identifier: MIT
#include "receiver-selector/platform/VisualEffectView.h"

#include "receiver-selector/platform/Appearance.h"

namespace selector::platform {

VisualEffectView::VisualEffectView(QWidget* parent) : QWidget(parent)
{
    // Translucency needs a compositor, which many X11 desktops lack; a solid dark backdrop looks
    // the same everywhere.
    setPalette(hudPalette());
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
}

} // namespace selector::platform
