// SPDX-License-Identifier: MIT
// Builds the panel when the application has launched, closes it when the application loses
// focus, and lets the closed panel end the process.
#pragma once

#include "receiver-selector/interface/ViewController.h"
#include "receiver-selector/platform/ApplicationDelegate.h"
#include "receiver-selector/platform/Panel.h"

#include <memory>

namespace selector {

class AppDelegate final : public platform::ApplicationDelegate {
public:
    // `initData` is the input document, decoded before the application started.
    explicit AppDelegate(InitData initData);
    ~AppDelegate();

    void applicationDidFinishLaunching() override;
    void applicationDidResignActive() override;
    bool applicationShouldTerminateAfterLastWindowClosed() override { return true; }

    platform::Panel* mainWindow() const { return mainWindow_.get(); }
    ViewController* mainWindowViewController() const { return mainWindowViewController_.get(); }

private:
    // Moved into the view controller at launch, which happens once.
    InitData initData_;
    // Declared before the panel so that it is destroyed after it: the panel's rows refer to it.
    std::unique_ptr<ViewController> mainWindowViewController_;
    std::unique_ptr<platform::Panel> mainWindow_;
};

} // namespace selector
