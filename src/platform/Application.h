// Runs Qt's event loop and turns what Qt reports into the delegate's callbacks.
#pragma once

#include "ApplicationDelegate.h"

#include <QObject>

class QApplication;

namespace selector::platform {

class Application : public QObject {
    Q_OBJECT

public:
    Application(QApplication& application, ApplicationDelegate& delegate);

    // Returns the exit status once the event loop has ended.
    int run();

private:
    void applicationStateChanged(Qt::ApplicationState state);
    void lastWindowClosed();

    QApplication& application_;
    ApplicationDelegate& delegate_;
    bool active_ = false;
};

} // namespace selector::platform
