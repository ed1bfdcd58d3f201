// SPDX-License-Identifier: MIT
// Tells when the person turns away from the program: a click on another window, a key or a window
// manager's binding that moves the focus elsewhere. The focus merely following the pointer out of
// the panel or across other windows (i3, sway, openbox's followMouse) is not that, nor a window
// manager that holds the keyboard for a moment to move the panel or show its window menu, nor the
// pop-up's list taking the keyboard into its window, nor the keyboard itself going away.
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
