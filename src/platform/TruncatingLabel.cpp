// SPDX-License-Identifier: MIT
#include "receiver-selector/platform/TruncatingLabel.h"

#include <QPainter>
#include <QResizeEvent>
#include <QStyle>

namespace selector::platform {

TruncatingLabel::TruncatingLabel(QWidget* parent) : QLabel(parent)
{
    // Plain text only: the shortened lines are drawn as text, never read as markup.
    setTextFormat(Qt::PlainText);
}

void TruncatingLabel::setElideMode(Qt::TextElideMode mode)
{
    elideMode_ = mode;
    update();
}

QSize TruncatingLabel::minimumSizeHint() const
{
    const QSize whole = QLabel::minimumSizeHint();
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + contentsMargins().left() + contentsMargins().right(),
            whole.height()};
}

bool TruncatingLabel::isTruncated() const
{
    return sizeHint().width() > width();
}

void TruncatingLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    setToolTip(isTruncated() ? text() : QString());
}

void TruncatingLabel::paintEvent(QPaintEvent*)
{
    // Always drawn here, never by QLabel: a label that labels a control would take an "&" in its
    // text for a mnemonic and hide it.
    QPainter painter(this);
    // The text's own direction orders its letters; the label's layout decides where it stands.
    painter.setLayoutDirection(text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    style()->drawItemText(&painter, contentsRect(),
                          static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), shownText(), foregroundRole());
}

QString TruncatingLabel::shownText() const
{
    const QFontMetrics metrics = fontMetrics();
    QStringList lines = text().split(u'\n');
    for (QString& line : lines)
        line = metrics.elidedText(line, elideMode_, contentsRect().width());
    return lines.join(u'\n');
}

} // namespace selector::platform
