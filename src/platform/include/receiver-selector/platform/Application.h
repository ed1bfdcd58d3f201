// SPDX-License-Identifier: MIT
// Runs Qt's event loop and turns what Qt reports into the delegate's callbacks.
#pragma once

#include "receiver-selector/platform/ApplicationDelegate.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

class QApplication;

namespace selector::platform {

class Application : public QObject, private QAbstractNativeEventFilter {
    Q_OBJECT

public:
    Application(QApplication& application, ApplicationDelegate& delegate);

    // Returns the exit status once the event loop has ended.
    int run();

private:
    // Sees the X server's focus events before Qt does (on X11 only).
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void applicationStateChanged(Qt::ApplicationState state);
    void lastWindowClosed();
    void resignActive();

    QApplication& application_;
    ApplicationDelegate& delegate_;
    bool active_ = false;
    // The X server's last word on our focus was that someone, the window manager as a rule, has
    // grabbed the keyboard while the focus stays with us.
    bool keyboardGrabbed_ = false;
};

} // namespace selector::platform
