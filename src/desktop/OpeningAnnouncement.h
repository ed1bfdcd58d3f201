// SPDX-License-Identifier: MIT
// Makes sure a screen reader hears a window open: Qt 6.4's AT-SPI bridge tells of activations only
// through QApplication::setActiveWindow, and comes up once the bus answers, so a window activated
// earlier goes unannounced. This goes once the bridge announces the active window as it comes up.
#pragma once

#include <QAccessible>
#include <QObject>

class QWidget;

namespace receiver_selector::desktop {

class OpeningAnnouncement : public QObject, private QAccessible::ActivationObserver {
    Q_OBJECT

public:
    // Watches `window`, a top-level widget, which must outlive the announcement.
    explicit OpeningAnnouncement(QWidget* window);
    ~OpeningAnnouncement() override;

private:
    void accessibilityActiveChanged(bool active) override;
    void announce();

    QWidget* window_;
};

} // namespace receiver_selector::desktop
