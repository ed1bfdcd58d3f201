// SPDX-License-Identifier: MIT
// A small spinning activity indicator, still until started, turning until stopped. Qt Widgets has
// none of its own. To a screen reader it is an animation, busy while it turns.
#pragma once

#include <QBasicTimer>
#include <QWidget>

#include <chrono>

namespace receiver_selector::widgets {

class Spinner : public QWidget {
    Q_OBJECT

public:
    // A square `side` wide with `spokes` spokes, which turns once in `turn`.
    Spinner(int side, int spokes, std::chrono::milliseconds turn, QWidget* parent = nullptr);

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return timer_.isActive(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void tellBusyChanged();

    int side_;
    int spokes_;
    int stepInterval_;
    QBasicTimer timer_;
    int step_ = 0;
};

} // namespace receiver_selector::widgets
