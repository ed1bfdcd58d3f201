// SPDX-License-Identifier: MIT
// A small spinning activity indicator, still until started; once started it turns for good.
// Qt Widgets has none of its own.
#pragma once

#include <QBasicTimer>
#include <QWidget>

namespace selector::platform {

class Spinner : public QWidget {
    Q_OBJECT

public:
    explicit Spinner(QWidget* parent = nullptr);

    void startAnimation();
    bool isAnimating() const { return timer_.isActive(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QBasicTimer timer_;
    int step_ = 0;
};

} // namespace selector::platform
