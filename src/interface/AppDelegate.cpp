#include "AppDelegate.h"

namespace selector {

AppDelegate::AppDelegate(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    // The panel goes on screen only once its content exists, so that it appears at its final
    // size and place, and bad input ends the process without an empty window flashing up.
    auto panel = std::make_unique<platform::Panel>();
    auto viewController = std::make_unique<ViewController>(arguments_);
    // Reads the input document; bad input ends the process here.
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
