// SPDX-License-Identifier: MIT
#include "LaunchIdentity.h"

#include "WindowSystem.h"
#include "X11Atom.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <QtGui/private/qtx11extras_p.h>

#include <cstdint>

namespace receiver_selector::desktop {
namespace {

// Names the selector in each window's _NET_WM_PID, which Qt sets to this process as it makes the
// native window, before the window is mapped and the window manager reads it.
class ProcessNaming : public QObject {
public:
    explicit ProcessNaming(pid_t selector) : QObject(qApp), selector_(static_cast<std::uint32_t>(selector)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated) {
            if (auto* window = qobject_cast<QWindow*>(watched); window != nullptr && window->isTopLevel()) {
                xcb_connection_t* connection = QX11Info::connection();
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                                    atom(connection, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &selector_);
            }
        }
        return false;
    }

private:
    std::uint32_t selector_;
};

} // namespace

void adoptLaunch(pid_t selector, const std::string& startupId, const std::string& activationToken)
{
    if (onX11()) {
        qApp->installEventFilter(new ProcessNaming(selector));
        // Qt stamps a window it maps with the time of the last event it handled, which for a
        // process that has waited is long past: a window manager that prevents focus stealing
        // would take the panel for an old window that wants attention, not one just asked for.
        const quint32 now = QX11Info::getTimestamp();
        QX11Info::setAppTime(now);
        QX11Info::setAppUserTime(now);
        if (!startupId.empty())
            QX11Info::setNextStartupId(QByteArray::fromStdString(startupId));
    } else if (onWayland() && !activationToken.empty()) {
        // Qt 6.4's xdg-shell reads the token from the environment as the window asks to be
        // activated, as for a process started with it.
        qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(activationToken));
    }
}

} // namespace receiver_selector::desktop
