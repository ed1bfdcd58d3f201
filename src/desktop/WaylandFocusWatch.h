// SPDX-License-Identifier: MIT
// Tells, on Wayland, when a person has turned away from the application's windows. A Wayland
// client hears nothing of clicks outside its own surfaces, so the focus leaving is all there is:
// when it leaves with the pointer on the panel (a key binding, another window opening), the person
// has turned away; when the pointer is elsewhere, the focus may only be following it out of the
// panel or across other windows, and the panel waits a moment for it to come back. The seat
// losing its keyboard takes the focus with it, and is not the person turning away at all.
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
