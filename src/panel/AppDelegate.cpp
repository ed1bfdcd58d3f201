// SPDX-License-Identifier: MIT
#include "receiver-selector/panel/AppDelegate.h"

#include "receiver-selector/exchange/SelectionOutput.h"

#include <QApplication>

namespace selector {

AppDelegate::AppDelegate(InitData initData) : mainWindow_(std::move(initData))
{
    QObject::connect(mainWindow_.viewController(), &ViewController::selectionMade, &mainWindow_,
                     [](const ReceiverSelection& selection) { writeSelection(selection); });
    QObject::connect(&focusLoss_, &platform::FocusLossWatcher::focusLost, &mainWindow_, &QWidget::close);
    // The panel is the program's only window: closing it, by its close button, by Escape or on a
    // loss of focus, ends the event loop with 0, by this connection alone.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &mainWindow_, [] { QCoreApplication::exit(0); });

    mainWindow_.center();
    // On X11 and Wayland an application is active exactly when one of its windows has the
    // keyboard, so giving the panel the keyboard is what activates the application.
    mainWindow_.show();
    mainWindow_.raise();
    mainWindow_.activateWindow();
}

} // namespace selector
