#include "Panel.h"

#include "Appearance.h"
#include "ViewController.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace selector::platform {

Panel::Panel()
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setPalette(hudPalette());
    // Qt leaves tool windows out of the count of open windows, but this panel is the whole program:
    // closing it must end the process.
    setAttribute(Qt::WA_QuitOnClose, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The panel sizes itself (fitToScreen) rather than taking its content's size hint as it stands.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
}

void Panel::setContentViewController(ViewController* viewController)
{
    contentViewController_ = viewController;
    QWidget* view = viewController->view();
    layout()->addWidget(view);
    view->show();
    fitToScreen();
}

void Panel::center()
{
    const QPoint middle = availableArea().center();
    QRect frame = frameGeometry();
    if (frame == geometry()) {
        // Not framed yet, and the frame is unknown until the window manager has framed the panel:
        // the content is what is centred, and a title bar above the centre is where a dialog is
        // expected anyway.
        QRect content = geometry();
        content.moveCenter(middle);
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
        // Once framed, a panel cut to the available height would stand out of it by its frame.
        if (frameGeometry().height() > availableArea().height()) {
            fitToScreen();
            center();
        }
        break;
    default:
        break;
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

void Panel::fitToScreen()
{
    // No resize handle: the content decides the size, up to what the screen can show.
    layout()->activate();
    const QSize wanted = layout()->totalSizeHint();
    const int frame = frameGeometry().height() - height();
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
