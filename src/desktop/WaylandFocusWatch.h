// SPDX-License-Identifier: MIT
// On Wayland, which tells a client nothing of clicks elsewhere: a focus leaving with the pointer on
// the panel is the person turning away; with the pointer elsewhere it may follow the pointer, and
// gets a moment to come back. The seat losing its keyboard takes the focus, and is no turning away.
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

namespace receiver_selector::desktop {

class WaylandFocusWatch : public QObject {
    Q_OBJECT

public:
    // `absence`: how long the panel waits for a focus that left while the pointer was elsewhere.
    explicit WaylandFocusWatch(std::chrono::milliseconds absence, QObject* parent = nullptr);

signals:
    void turnedAway();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stateChanged(Qt::ApplicationState state);
    static bool seatHasKeyboard();

    QTimer absence_;
    bool active_ = false;
    // The pointer is over one of our windows: the compositor has said it entered and not that it
    // left.
    bool pointerInside_ = false;
};

} // namespace receiver_selector::desktop
