#include "MakeLabel.h"

#include "QtText.h"

namespace selector {

QLabel* makeLabel(std::string_view text, double size, const QColor& color)
{
    auto* label = new QLabel;
    // QLabel would otherwise guess at markup: a receiver called "<img src=...>" would load an image.
    label->setTextFormat(Qt::PlainText);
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

} // namespace selector
