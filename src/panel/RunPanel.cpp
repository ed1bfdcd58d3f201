// SPDX-License-Identifier: MIT
#include "RunPanel.h"

#include "Numbers.h"
#include "OutputReaderWatch.h"
#include "Panel.h"
#include "UpdateReader.h"
#include "desktop/FocusLossWatcher.h"
#include "exchange/ProcessContract.h"
#include "exchange/SelectionOutput.h"

#include <QApplication>

#include <unistd.h>

#include <memory>

namespace receiver_selector {

int runPanel(InitData initData)
{
    desktop::FocusLossWatcher focusLoss(numbers::focusAbsence);
    const bool live = initData.liveUpdates;
    Panel panel(std::move(initData));
    QObject::connect(panel.content(), &PanelContent::selectionMade, &panel, writeSelection);
    QObject::connect(&focusLoss, &desktop::FocusLossWatcher::focusLost, &panel, &QWidget::close);
    // The panel is the program's only window: closing it, by its close button, by Escape or on a
    // loss of focus, ends the event loop with 0, by this connection alone.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &panel, [] { QCoreApplication::exit(0); });
    // A host that has gone reads no choice, and a person must not be left to cast into nothing:
    // the selector ends at once, silently, with 1, since 0 would tell the person closed the panel.
    OutputReaderWatch output;
    QObject::connect(&output, &OutputReaderWatch::readerGone, &panel,
                     [] { QCoreApplication::exit(failureExitStatus); });

    // Only a live panel reads standard input.
    std::unique_ptr<UpdateReader> updates;
    if (live) {
        updates = std::make_unique<UpdateReader>(STDIN_FILENO);
        panel.follow(*updates);
    }

    panel.center();
    // On X11 and Wayland an application is active exactly when one of its windows has the
    // keyboard, so giving the panel the keyboard is what activates the application.
    panel.show();
    panel.raise();
    panel.activateWindow();
    return QApplication::exec();
}

} // namespace receiver_selector
