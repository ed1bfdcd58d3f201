// SPDX-License-Identifier: MIT
#include "Panel.h"

#include "Numbers.h"
#include "QtText.h"
#include "TitleBar.h"
#include "desktop/EmptyTitle.h"
#include "desktop/OpeningAnnouncement.h"
#include "desktop/WaylandDecorations.h"
#include "desktop/WindowButtons.h"
#include "desktop/WindowSystem.h"
#include "desktop/WorkArea.h"

#include <QAccessibleWidget>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace receiver_selector {
namespace {

// The panel's title, the document's extension name, is the dialog's name.
QAccessibleInterface* panelAccessible(const QString&, QObject* object)
{
    if (auto* panel = qobject_cast<Panel*>(object))
        return new QAccessibleWidget(panel, QAccessible::Dialog);
    return nullptr;
}

// The screen the user works on: the one under the pointer, or the primary screen where the
// pointer's place is not known. Wayland tells a program where the pointer is only over its own
// windows, and it has none yet.
QScreen* screenUnderPointer()
{
    QScreen* screen = nullptr;
    if (!desktop::onWayland())
        screen = QGuiApplication::screenAt(QCursor::pos());
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

} // namespace

Panel::Panel(InitData initData)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    static const bool accessible = [] {
        QAccessible::installFactory(panelAccessible);
        return true;
    }();
    (void)accessible;
    // The control with the keyboard shows its focus ring from the first frame, not only once Tab
    // has been pressed.
    setAttribute(Qt::WA_KeyboardFocusChange);
    // Qt leaves tool windows out of the count of open windows, but this panel is the whole program:
    // closing it must end the process.
    setAttribute(Qt::WA_QuitOnClose, true);
    new desktop::OpeningAnnouncement(this);
    // Before the content, which fits the screen it is on.
    setScreen(screenUnderPointer());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The panel sizes itself (fitToScreen) rather than taking its content's size hint as it stands.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    title_ = toQString(initData.i18n_extensionName);
    live_ = initData.liveUpdates;
    if (desktop::windowNeedsOwnTitleBar())
        layout->addWidget(new TitleBar(title_, this));
    content_ = new PanelContent(std::move(initData), this);
    layout->addWidget(content_);
    fitToScreen();
}

void Panel::follow(UpdateReader& updates)
{
    connect(&updates, &UpdateReader::receiversChanged, content_, &PanelContent::updateReceivers);
    connect(&updates, &UpdateReader::castFailed, this, [this](const std::string& text) {
        // Only a cast that runs can fail; said at any other time, the host and the panel no longer
        // agree on what is going on.
        if (!content_->castFailed(text))
            exitWithFailure(Failure::parseUpdate);
    });
    // As the close button does.
    connect(&updates, &UpdateReader::closeRequested, this, &QWidget::close);
    // A selection written before is whole: it went out in full before this could run.
    connect(&updates, &UpdateReader::badLine, this, [](Failure failure) { exitWithFailure(failure); });
}

void Panel::setTitle(const QString& title)
{
    setWindowTitle(title);
    if (title.isEmpty())
        desktop::setEmptyTitle(windowHandle());
}

void Panel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setTitle(title_);
    // The native window exists now, with the hints Qt gave it, and is not yet on screen: the
    // window manager reads the close button alone when it first frames the panel.
    desktop::offerCloseButtonOnly(windowHandle());
    // Minimized all the same (openbox's title bars, a QT_WAYLAND_DECORATION plugin's), it closes as
    // on a focus loss: it has no task bar entry to come back from, and its host would wait for
    // ever. The QWindow's state is watched, since Qt 6's Wayland decorations do not tell the widget.
    if (!watchingMinimized_) {
        watchingMinimized_ = true;
        connect(windowHandle(), &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
            if (state == Qt::WindowMinimized)
                close();
        });
    }
}

void Panel::setVisible(bool visible)
{
    // On X11 the keyboard comes after the map, so a first frame painted at once would lack the
    // focus ring: it waits for the keyboard, a frame or two at most. A Wayland compositor gives the
    // keyboard only to a window that has shown a frame, so nothing waits there.
    if (visible && !isVisible() && !shownOnce_ && desktop::onX11()) {
        shownOnce_ = true;
        setUpdatesEnabled(false);
        QTimer::singleShot(numbers::keyboardWait, this, &Panel::paintFirstFrame);
    }
    QWidget::setVisible(visible);
    // On Wayland the desktop learns of the window, with Qt's title for it, only as it is shown.
    if (visible && windowTitle().isEmpty())
        desktop::setEmptyTitle(windowHandle());
}

void Panel::center()
{
    const QPoint middle = availableArea().center();
    QRect frame = frameGeometry();
    if (frame == geometry()) {
        // The frame is unknown until the window manager makes it, so the content is centred (a
        // title bar above the centre is where a dialog is expected); a panel as tall as the screen
        // goes to the top, and the window manager fits it below its frame.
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
    case QEvent::WindowActivate:
        // Qt gives the keyboard to the focused control just after this event, before the frame
        // that this asks for is painted.
        paintFirstFrame();
        [[fallthrough]];
    case QEvent::Move:
    case QEvent::Resize:
        // Framed after the map, the panel may stand out of the screen by its title bar, or have it
        // above the top: once the frame is known it is fitted and placed again, then left where
        // the user moves it.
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

QRect Panel::availableArea() const
{
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    return desktop::areaForWindows(screen);
}

// Qt 6 (xcb) takes frameGeometry() from the window manager's frame window, which while being made
// can be smaller than the panel, or full size with the panel still at its corner, where it is put
// before being moved inside: a real frame has its title bar or border above or before the panel.
bool Panel::hasFrame() const
{
    const QRect frame = frameGeometry();
    const QRect content = geometry();
    return frame.contains(content) && (frame.top() < content.top() || frame.left() < content.left());
}

int Panel::heightAroundPanel() const
{
    const int frame = hasFrame() ? frameGeometry().height() - height() : 0;
    // Wayland tells neither the bars' height (weston's 32) nor a compositor's title bar's (sway's
    // 25, above a window centred without it, as much again unused below): room for all of them is
    // kept, or for Qt's own frame where that is taller.
    if (desktop::onWayland())
        return std::max(frame, numbers::waylandUnseenHeight);
    return frame;
}

void Panel::fitToScreen()
{
    // No resize handle: the content decides the size, up to what the screen can show.
    layout()->activate();
    const QSize wanted = layout()->totalSizeHint();
    int room = availableArea().height() - heightAroundPanel();
    // A live panel grows down from its top edge to the screen's bottom, so nothing aimed at moves.
    // Wayland does not say where it stands, and sway keeps the top edge where it centred it, growing
    // it off the screen: there it takes the height it may grow to from the start.
    if (live_ && desktop::onWayland()) {
        setFixedSize(wanted.width(), room);
        return;
    }
    if (live_ && isVisible())
        room = availableArea().bottom() + 1 - frameGeometry().top() - heightAroundPanel();
    const int widthBefore = width();
    setFixedSize(wanted.width(), std::min(wanted.height(), room));
    // Grown sideways (by a scroll bar beside the rows), a mirrored panel grows to the left, where
    // its bar stands, so that its rows stay where they are.
    if (isVisible() && content_->layoutDirection() == Qt::RightToLeft && width() != widthBefore)
        move(x() - (width() - widthBefore), y());
}

void Panel::paintFirstFrame()
{
    if (updatesEnabled())
        return;
    setUpdatesEnabled(true);
    // Left to Qt, the frame waits for the window's next update request, up to 5 ms away (the idle
    // time QWindow::requestUpdate leaves the event loop). The first frame is what a person waits
    // for: it is painted on the loop's next turn, once Qt has given the keyboard to the control.
    QMetaObject::invokeMethod(this, qOverload<>(&QWidget::repaint), Qt::QueuedConnection);
}

void Panel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace receiver_selector
