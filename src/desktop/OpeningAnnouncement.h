// SPDX-License-Identifier: MIT
// Makes sure a screen reader hears a window open. Qt's bridge to the accessibility bus tells of a
// window's activation only as the activation passes through the application, and the bridge comes
// up a few milliseconds after start, once the bus has answered it: a window activated before then
// would never be announced, and the screen reader would not learn that it is there.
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
