#include "Application.h"

#include <QApplication>

namespace selector::platform {

Application::Application(QApplication& application, ApplicationDelegate& delegate)
    : application_(application), delegate_(delegate)
{
}

int Application::run()
{
    // The delegate decides, when the moment comes, whether the last closed window ends the process.
    application_.setQuitOnLastWindowClosed(false);
    connect(&application_, &QGuiApplication::lastWindowClosed, this, &Application::lastWindowClosed);
    connect(&application_, &QGuiApplication::applicationStateChanged, this, &Application::applicationStateChanged);
    QMetaObject::invokeMethod(this, [this] { delegate_.applicationDidFinishLaunching(); }, Qt::QueuedConnection);
    return application_.exec();
}

void Application::applicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive) {
        active_ = true;
        return;
    }
    // An open pop-up list takes the keyboard into a window of its own; Qt counts that window as
    // the application's, so the application stays active and nothing is reported.
    if (!active_)
        return;
    active_ = false;
    delegate_.applicationDidResignActive();
}

void Application::lastWindowClosed()
{
    if (delegate_.applicationShouldTerminateAfterLastWindowClosed())
        QCoreApplication::exit(0);
}

} // namespace selector::platform
