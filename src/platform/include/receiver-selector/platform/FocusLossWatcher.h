// SPDX-License-Identifier: MIT
// Tells when the person turns away from the program: the application, active before, stops being
// active. A window manager that holds the keyboard for a moment, to move the panel or to show its
// window menu, is not that, and neither is the pop-up's list taking the keyboard into its window.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace selector::platform {

class FocusLossWatcher : public QObject, private QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // Watches the application from now on; it must exist already.
    explicit FocusLossWatcher(QObject* parent = nullptr);

signals:
    // Each time the person turns away.
    void focusLost();

private:
    // Sees the X server's focus events before Qt does (on X11 only).
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void applicationStateChanged(Qt::ApplicationState state);
    void lose();

    bool active_ = false;
    // The X server's last word on our focus was that someone, the window manager as a rule, has
    // grabbed the keyboard while the focus stays with us.
    bool keyboardGrabbed_ = false;
};

} // namespace selector::platform
