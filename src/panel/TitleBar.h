// SPDX-License-Identifier: MIT
// The panel's own title bar, where nobody else draws one (a Wayland compositor without
// xdg-decoration): the extension's name and a close button alone, as the window manager's frame
// offers on X11. Dragging it moves the panel.
#pragma once

#include <QWidget>

class QToolButton;

namespace receiver_selector {

class TitleBar : public QWidget {
    Q_OBJECT

public:
    // Titled `title`; its close button closes `window`.
    TitleBar(const QString& title, QWidget* window);

    QToolButton* closeButton() const { return closeButton_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* closeButton_;
};

} // namespace receiver_selector
