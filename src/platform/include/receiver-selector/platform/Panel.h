// SPDX-License-Identifier: MIT
// The selector's floating window: a dark utility panel with a title bar and a close button,
// sized by its content. Escape closes it like its close button.
#pragma once

#include <QWidget>

namespace selector::platform {

class ViewControllerBase;

class Panel : public QWidget {
    Q_OBJECT

public:
    Panel();

    // Loads the controller's view at once and makes it the panel's whole content; the panel then
    // takes its size from that view, but never grows taller than its screen's available area.
    void setContentViewController(ViewControllerBase* viewController);

    // Puts the panel on the screen the user works on: the one under the pointer, or the primary
    // screen where the pointer's place is not known. Before the content, which fits that screen.
    void moveToScreenUnderPointer();

    // Titles the panel with exactly `title`, the empty text included, where Qt would show the
    // program's name for an empty title.
    void setTitle(const QString& title);

    // Puts the panel in the middle of its screen: its content while it has no frame, its frame once
    // the window manager has framed it. A Wayland compositor places windows itself and ignores this.
    void center();

    // Shows the panel in front and gives it the keyboard, which activates the application.
    void makeKeyAndOrderFront();

    // Closes the panel as its close button does.
    void performClose();

    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    // Tab, Shift+Tab and the arrows between buttons follow the content view controller's order.
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect availableArea() const;
    // Whether the window manager's frame around the panel is known.
    bool hasFrame() const;

    ViewControllerBase* contentViewController_ = nullptr;
    // Set once the window manager's frame around the panel is known.
    bool framed_ = false;
    // Sizes the panel to its content, cut to the height of the available area.
    void fitToScreen();
};

} // namespace selector::platform
