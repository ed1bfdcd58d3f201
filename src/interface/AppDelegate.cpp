// SPDX-License-Identifier: MIT
#include "receiver-selector/interface/AppDelegate.h"

namespace selector {

AppDelegate::AppDelegate(InitData initData) : initData_(std::move(initData)) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    // The panel goes on screen only once its content exists, so that it appears at its final
    // size and place.
    auto panel = std::make_unique<platform::Panel>();
    panel->moveToScreenUnderPointer();
    auto viewController = std::make_unique<ViewController>(std::move(initData_));
    panel->setContentViewController(viewController.get());
    panel->center();
    // On X11 and Wayland an application is active exactly when one of its windows has the
    // keyboard, so giving the panel the keyboard is what activates the application.
    panel->makeKeyAndOrderFront();
    mainWindow_ = std::move(panel);
    mainWindowViewController_ = std::move(viewController);
}

void AppDelegate::applicationDidResignActive()
{
    if (mainWindow_ != nullptr)
        mainWindow_->performClose();
}

} // namespace selector
