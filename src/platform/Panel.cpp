// SPDX-License-Identifier: MIT
#include "receiver-selector/platform/Panel.h"

#include "receiver-selector/platform/Accessible.h"
#include "receiver-selector/platform/Appearance.h"
#include "receiver-selector/platform/EmptyTitle.h"
#include "receiver-selector/platform/HudStyle.h"
#include "receiver-selector/platform/ViewControllerBase.h"
#include "receiver-selector/platform/WindowSystem.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace selector::platform {

Panel::Panel() : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    useHudStyle();
    installAccessibleInterfaces();
    setPalette(hudPalette());
    // The control with the keyboard shows its focus ring from the first frame, not only once Tab
    // has been pressed.
    setAttribute(Qt::WA_KeyboardFocusChange);
    // Qt leaves tool windows out of the count of open windows, but this panel is the whole program:
    // closing it must end the process.
    setAttribute(Qt::WA_QuitOnClose, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The panel sizes itself (fitToScreen) rather than taking its content's size hint as it stands.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
}

void Panel::setContentViewController(ViewControllerBase* viewController)
{
    contentViewController_ = viewController;
    QWidget* view = viewController->loadViewInto(layout());
    view->show();
    fitToScreen();
}

void Panel::moveToScreenUnderPointer()
{
    // Wayland tells a program where the pointer is only over its own windows, and it has none yet.
    QScreen* screen = nullptr;
    if (!onWayland())
        screen = QGuiApplication::screenAt(QCursor::pos());
    setScreen(screen != nullptr ? screen : QGuiApplication::primaryScreen());
}

void Panel::setTitle(const QString& title)
{
    setWindowTitle(title);
    if (title.isEmpty())
        setEmptyTitle(windowHandle());
}

void Panel::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    // On Wayland the desktop learns of the window, with Qt's title for it, only as it is shown.
    if (visible && windowTitle().isEmpty())
        setEmptyTitle(windowHandle());
}

void Panel::center()
{
    const QPoint middle = availableArea().center();
    QRect frame = frameGeometry();
    if (frame == geometry()) {
        // Not framed yet, and the frame is unknown until the window manager has framed the panel:
        // the content is what is centred, and a title bar above the centre is where a dialog is
        // expected anyway. A panel as tall as the screen leaves no room for a title bar above it:
        // its frame, whatever it turns out to be, goes to the top, and the window manager fits
        // the rest below.
        QRect content = geometry();
        content.moveCenter(middle);
        if (content.top() <= availableArea().top())
            move(content.topLeft());
        else
            setGeometry(content);
        return;
    }
    frame.moveCenter(middle);
    move(frame.topLeft());
}

bool Panel::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // The content asks for another size.
        fitToScreen();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        // The window manager frames the panel after it is shown, and then may leave it standing out
        // of the screen by its title bar, or squeeze it in with the title bar above the screen's
        // top. Once, when the frame is first known, the panel is fitted and placed again; after
        // that, where the user moves it is where it stays.
        if (!framed_ && hasFrame()) {
            framed_ = true;
            fitToScreen();
            if (!availableArea().contains(frameGeometry()))
                center();
        }
        break;
    default: break;
    }
    return handled;
}

bool Panel::focusNextPrevChild(bool next)
{
    if (contentViewController_ != nullptr) {
        if (const std::optional<bool> moved = contentViewController_->moveFocus(next))
            return *moved;
    }
    return QWidget::focusNextPrevChild(next);
}

QRect Panel::availableArea() const
{
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

// Qt learns the frame's size by asking the X server about the window manager's frame window,
// which while the window manager is still making it can be smaller than the panel itself: such a
// frame is not the real one yet.
bool Panel::hasFrame() const
{
    const QRect frame = frameGeometry();
    return frame != geometry() && frame.contains(geometry());
}

void Panel::fitToScreen()
{
    // No resize handle: the content decides the size, up to what the screen can show.
    layout()->activate();
    const QSize wanted = layout()->totalSizeHint();
    const int frame = hasFrame() ? frameGeometry().height() - height() : 0;
    setFixedSize(wanted.width(), std::min(wanted.height(), availableArea().height() - frame));
}

void Panel::makeKeyAndOrderFront()
{
    show();
    raise();
    activateWindow();
}

void Panel::performClose()
{
    close();
}

void Panel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        performClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace selector::platform
