// SPDX-License-Identifier: MIT
#include "AppDelegate.h"

#include "exchange/SelectionOutput.h"

#include <QApplication>

#include <unistd.h>

#include <variant>

namespace receiver_selector {

AppDelegate::AppDelegate(InitData initData) : mainWindow_(std::move(initData))
{
    QObject::connect(mainWindow_.content(), &PanelContent::selectionMade, &mainWindow_,
                     [](const ReceiverSelection& selection) { writeSelection(selection); });
    QObject::connect(&focusLoss_, &desktop::FocusLossWatcher::focusLost, &mainWindow_, &QWidget::close);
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

    // Read as the event loop finds something there, never waited for.
    if (mainWindow_.content()->initData().liveUpdates) {
        updateInput_ = std::make_unique<UpdateInput>(STDIN_FILENO);
        updatesArrive_ = std::make_unique<QSocketNotifier>(updateInput_->descriptor(), QSocketNotifier::Read);
        QObject::connect(updatesArrive_.get(), &QSocketNotifier::activated, &mainWindow_, [this] { readUpdates(); });
    }
}

void AppDelegate::readUpdates()
{
    // The end of the input changes nothing: the host has only stopped sending.
    if (!updateInput_->readAvailable(updateLines_))
        updatesArrive_->setEnabled(false);
    PanelContent* content = mainWindow_.content();
    while (std::optional<std::expected<Update, Failure>> update = updateLines_.next()) {
        // A selection written before is whole: it went out in full before this could run.
        if (!*update)
            exitWithFailure(update->error());
        if (auto* list = std::get_if<ReceiversUpdate>(&**update)) {
            content->updateReceivers(std::move(list->receivers));
        } else if (const auto* failed = std::get_if<CastFailed>(&**update)) {
            // Only a cast that runs can fail; said at any other time, the host and the panel no
            // longer agree on what is going on.
            if (!content->castFailed(failed->text))
                exitWithFailure(Failure::parseUpdate);
        } else {
            // As the close button does; what the host sent after it no longer matters.
            updatesArrive_->setEnabled(false);
            mainWindow_.close();
            return;
        }
    }
}

} // namespace receiver_selector
