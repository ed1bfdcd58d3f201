// SPDX-License-Identifier: MIT
// The program once Qt runs: it shows the panel, writes the selection when a row is pressed, closes
// the panel when the person turns away, and ends the event loop with 0 once the panel is closed.
#pragma once

#include "receiver-selector/panel/Numbers.h"
#include "receiver-selector/panel/Panel.h"
#include "receiver-selector/platform/FocusLossWatcher.h"
#include "receiver-selector/records/InitData.h"

namespace selector {

class AppDelegate {
public:
    // `initData` is the input document, decoded before Qt started. The QApplication must exist.
    explicit AppDelegate(InitData initData);

    Panel* mainWindow() { return &mainWindow_; }

private:
    platform::FocusLossWatcher focusLoss_{numbers::focusAbsence};
    Panel mainWindow_;
};

} // namespace selector
