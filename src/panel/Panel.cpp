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
    // The panel may be minimized all the same: openbox offers that on every title bar, whatever a
    // window asks, and so does the title bar Qt draws itself on Wayland. A person who puts the
    // panel away has turned to something else, and it closes as on a loss of focus: minimized, it
    // would have no task bar entry to come back from, and its host would wait on it for ever. The
    // window's own state is watched, not the widget's: Qt's Wayland title bar minimizes the window
    // without telling the widget.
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
    // An X server shows the panel before the keyboard reaches it: painted at once, its first frame
    // would lack the focus ring, which a second frame adds a moment later. The first frame waits
    // for the keyboard, as long as a frame or two at most. Elsewhere nothing waits: a Wayland
    // compositor gives the keyboard only to a window that has shown a frame.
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
    case QEvent::WindowActivate:
        // Qt gives the keyboard to the focused control just after this event, before the frame
        // that this asks for is painted.
        paintFirstFrame();
        [[fallthrough]];
    case QEvent::Move:
    case QEvent::Resize:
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

QRect Panel::availableArea() const
{
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    return desktop::areaForWindows(screen);
}

// Qt learns the frame's size by asking the X server about the window manager's frame window, and
// its place from where the panel stands. While the window manager is still making the frame, the
// frame can be smaller than the panel itself, or already its full size while the panel is still
// reported at the frame's top left corner (where the window manager puts it in before moving it
// inside): neither is the real frame yet. A real frame has its title bar or its border above or
// before the panel.
bool Panel::hasFrame() const
{
    const QRect frame = frameGeometry();
    const QRect content = geometry();
    return frame.contains(content) && (frame.top() < content.top() || frame.left() < content.left());
}

int Panel::heightAroundPanel() const
{
    const int frame = hasFrame() ? frameGeometry().height() - height() : 0;
    // A Wayland compositor tells a program neither what its own bars take of the screen (weston's
    // is 32 high) nor, when it draws the title bar itself, how tall that is (sway's is 25, above a
    // window it centres without it, so that as much again goes unused below). The panel leaves
    // room for all of it, or for the frame Qt draws itself where that is taller.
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
    // A live panel grows as its rows arrive, its top edge where it is, so that nothing a person
    // aims at moves: down to the bottom of the screen, and then its list scrolls. A Wayland
    // compositor does not say where the panel stands, and one that placed it for its first size
    // (sway centres it) leaves its top edge there as it grows, off the screen's bottom: there it
    // takes from the start the height it may grow to, placed whole, and its rows fill it.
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
    if (!updatesEnabled())
        setUpdatesEnabled(true);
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
