// SPDX-License-Identifier: MIT
// Tells when the person turns away: a click on another window, or a key or binding that moves the
// focus elsewhere. Not a focus following the pointer (i3, sway, openbox's followMouse), a window
// manager's brief keyboard grab, the pop-up's list taking the keyboard, or the keyboard going away.
#pragma once

#include <QObject>

#include <chrono>
#include <memory>

namespace receiver_selector::desktop {

class FocusLossWatcher : public QObject {
    Q_OBJECT

public:
    // Watches the application from now on; it must exist already. Where the presses that tell a
    // person turning away cannot be seen (Wayland, Xwayland), a focus that left while the pointer
    // was off the panel ends it unless it comes back within `absence`.
    explicit FocusLossWatcher(std::chrono::milliseconds absence, QObject* parent = nullptr);
    ~FocusLossWatcher() override;

signals:
    // Each time the person turns away.
    void focusLost();

private:
    void applicationStateChanged(Qt::ApplicationState state);

    // On X11 and Wayland, the watch of the window system's own events; elsewhere Qt's word that
    // the application, active before, is no longer active is all there is.
    std::unique_ptr<QObject> windowSystemWatch_;
    bool active_ = false;
};

} // namespace receiver_selector::desktop
