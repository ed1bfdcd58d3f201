// SPDX-License-Identifier: MIT
#include "MakeLabel.h"

#include "QtText.h"

namespace receiver_selector {

widgets::ElidingLabel* makeLabel(std::string_view text, double size, const QColor& color)
{
    // Plain text: QLabel would otherwise guess at markup, and a receiver called "<img src=...>"
    // would load an image.
    auto* label = new widgets::ElidingLabel;
    label->setText(toQString(text));
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    if (size > 0) {
        QFont font = label->font();
        font.setPixelSize(qRound(size));
        label->setFont(font);
    }
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace receiver_selector
