// The selector's floating window: a dark utility panel with a title bar and a close button,
// sized by its content. Escape closes it like its close button.
#pragma once

#include <QWidget>

namespace selector::platform {

class ViewController;

class Panel : public QWidget {
public:
    Panel();

    // Loads the controller's view at once and makes it the panel's whole content; the panel then
    // takes its size from that view.
    void setContentViewController(ViewController* viewController);

    // Puts the panel in the middle of its screen. A Wayland compositor places windows itself and
    // ignores this.
    void center();

    // Shows the panel in front and gives it the keyboard, which activates the application.
    void makeKeyAndOrderFront();

    // Closes the panel as its close button does.
    void performClose();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace selector::platform
