#include "TruncatingLabel.h"

#include <QPainter>
#include <QResizeEvent>
#include <QStyle>

namespace selector::platform {

TruncatingLabel::TruncatingLabel(QWidget* parent) : QLabel(parent)
{
    // Plain text only: the shortened lines are drawn as text, never read as markup.
    setTextFormat(Qt::PlainText);
}

QSize TruncatingLabel::minimumSizeHint() const
{
    const QSize whole = QLabel::minimumSizeHint();
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + contentsMargins().left() +
                contentsMargins().right(),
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
    const QRect area = contentsRect();
    const QFontMetrics metrics = fontMetrics();
    QStringList lines = text().split(u'\n');
    for (QString& line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), lines.join(u'\n'), foregroundRole());
}

} // namespace selector::platform
