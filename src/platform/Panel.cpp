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
    // No resize handle: the content decides the size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Panel::setContentViewController(ViewController* viewController)
{
    QWidget* view = viewController->view();
    layout()->addWidget(view);
    view->show();
    layout()->activate();
}

void Panel::center()
{
    // The content is what is centred: the window frame is unknown until the window manager has
    // framed the panel, and a title bar above the centre is where a dialog is expected anyway.
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    QRect content = geometry();
    content.moveCenter(screen->availableGeometry().center());
    setGeometry(content);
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
