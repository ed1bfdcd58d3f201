// SPDX-License-Identifier: MIT
// The program once Qt runs: it shows the panel, writes the selection when a row is pressed, closes
// the panel when the person turns away, and ends the event loop with 0 once the panel is closed.
// A live panel also takes the host's updates from standard input as they arrive.
#pragma once

#include "Numbers.h"
#include "Panel.h"
#include "desktop/FocusLossWatcher.h"
#include "exchange/UpdateInput.h"
#include "receiver-selector/records/InitData.h"

#include <QSocketNotifier>

#include <memory>

namespace receiver_selector {

class AppDelegate {
public:
    // `initData` is the input document, decoded before Qt started. The QApplication must exist.
    explicit AppDelegate(InitData initData);

    Panel* mainWindow() { return &mainWindow_; }

private:
    // Applies the updates that have arrived, in order; a line that is not one ends the process.
    void readUpdates();

    desktop::FocusLossWatcher focusLoss_{numbers::focusAbsence};
    Panel mainWindow_;
    // Only for a live panel: standard input is never read otherwise.
    std::unique_ptr<UpdateInput> updateInput_;
    UpdateLines updateLines_;
    std::unique_ptr<QSocketNotifier> updatesArrive_;
};

} // namespace receiver_selector
