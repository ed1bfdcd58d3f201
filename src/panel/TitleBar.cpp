// SPDX-License-Identifier: MIT
#include "TitleBar.h"

#include "MakeLabel.h"
#include "Numbers.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

namespace receiver_selector {

TitleBar::TitleBar(const QString& title, QWidget* window) : QWidget(window)
{
    setObjectName("titleBar");
    auto* label = makeLabel(title.toStdString());
    closeButton_ = new QToolButton;
    closeButton_->setObjectName("closeButton");
    closeButton_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    closeButton_->setAutoRaise(true);
    // Escape closes the panel from the keyboard; the button is for the pointer, as a frame's is.
    closeButton_->setFocusPolicy(Qt::NoFocus);
    connect(closeButton_, &QToolButton::clicked, window, &QWidget::close);

    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(numbers::edgeInset, numbers::titleBarInset, numbers::titleBarInset,
                             numbers::titleBarInset);
    line->setSpacing(numbers::spacing);
    line->addWidget(label, 1);
    line->addWidget(closeButton_, 0, Qt::AlignVCenter);
}

void TitleBar::mousePressEvent(QMouseEvent* event)
{
    // The compositor moves the window, as it does by a title bar of its own.
    if (event->button() == Qt::LeftButton && window()->windowHandle() != nullptr &&
        window()->windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(numbers::titleBarColour));
}

} // namespace receiver_selector
