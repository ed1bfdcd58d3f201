// SPDX-License-Identifier: MIT
// The panel's backdrop: a plain widget that paints the dark heads-up background behind its children.
#pragma once

#include <QWidget>

namespace selector::platform {

class VisualEffectView : public QWidget {
    Q_OBJECT

public:
    explicit VisualEffectView(QWidget* parent = nullptr);
};

} // namespace selector::platform
