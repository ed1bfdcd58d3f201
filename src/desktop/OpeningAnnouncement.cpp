// SPDX-License-Identifier: MIT
#include "OpeningAnnouncement.h"

#include <QApplication>
#include <QWidget>

namespace receiver_selector::desktop {

OpeningAnnouncement::OpeningAnnouncement(QWidget* window) : QObject(window), window_(window)
{
    QAccessible::installActivationObserver(this);
}

OpeningAnnouncement::~OpeningAnnouncement()
{
    QAccessible::removeActivationObserver(this);
}

void OpeningAnnouncement::accessibilityActiveChanged(bool active)
{
    // Told as the bridge switches on, before it listens to the application: an activation that has
    // happened by now went unheard. The bridge listens once it has finished switching on, so the
    // announcement waits for the event loop.
    if (active && window_->isActiveWindow())
        QMetaObject::invokeMethod(this, &OpeningAnnouncement::announce, Qt::QueuedConnection);
}

void OpeningAnnouncement::announce()
{
    // The window may have lost the keyboard meanwhile; making it active again would then claim a
    // keyboard it does not have.
    if (!window_->isActiveWindow())
        return;
    // The window's activation is passed through the application once more, now that the bridge
    // hears it: to a screen reader the window is left and entered again, and the keyboard focus
    // comes back to the control that had it.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(window_);
}

} // namespace receiver_selector::desktop
