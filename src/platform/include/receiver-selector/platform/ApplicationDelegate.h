// SPDX-License-Identifier: MIT
// What the application tells the one object that runs the program: launch, loss of focus, and
// whether closing the last window ends the process.
#pragma once

namespace selector::platform {

class ApplicationDelegate {
public:
    // Reported once, from inside the running event loop.
    virtual void applicationDidFinishLaunching() = 0;
    // Reported each time the application stops being the active one.
    virtual void applicationDidResignActive() = 0;
    // Asked when the last window has closed; true ends the process with status 0.
    virtual bool applicationShouldTerminateAfterLastWindowClosed() = 0;

protected:
    ~ApplicationDelegate() = default;
};

} // namespace selector::platform
