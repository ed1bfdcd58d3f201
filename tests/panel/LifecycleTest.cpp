// SPDX-License-Identifier: MIT
// The whole program in-process, from launch to the end of the event loop: the panel comes up
// centred and active, and closing it, by losing focus, by its close button or by minimizing it,
// ends the loop with 0.
#include "LoadedPanel.h"
#include "Samples.h"
#include "panel/Panel.h"
#include "panel/RunPanel.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace receiver_selector::test {
namespace {

// The status the loop ends with when `then` failed to end it.
constexpr int stillRunning = 99;

// The panel the program shows, once it is up.
Panel* shownPanel()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* panel = qobject_cast<Panel*>(window); panel != nullptr && panel->isVisible())
            return panel;
    }
    return nullptr;
}

// Runs the program's event loop as the program does and, once the panel is up, does `then` with
// it; gives the status the loop ended with.
int runProgram(const InitData& initData, const std::function<void(QWidget& panel)>& then)
{
    // The program starts as any program does, before it has a window: not the active one.
    QWindowSystemInterface::handleApplicationStateChanged(Qt::ApplicationInactive);
    QWindowSystemInterface::flushWindowSystemEvents();
    // Gone with this run, so that it cannot end the loop of a run after it.
    QTimer givingUp;
    givingUp.setSingleShot(true);
    QObject::connect(&givingUp, &QTimer::timeout, [] { QCoreApplication::exit(stillRunning); });
    QTimer launched;
    QObject::connect(&launched, &QTimer::timeout, [&] {
        // The window system's word on the launch (the panel shown, then active) waits in Qt's
        // queue until the loop reads it, which on a busy machine can be after this timer is due.
        QWindowSystemInterface::flushWindowSystemEvents();
        Panel* panel = shownPanel();
        if (panel == nullptr)
            return;
        launched.stop();
        then(*panel);
        givingUp.start(5000);
    });
    launched.start(10);
    return runPanel(initData);
}

TEST(LifecycleTest, LaunchShowsTheFilledPanelCentredAndActiveAndItsCloseButtonEndsTheLoopWith0)
{
    const int status = runProgram(initDataWith({livingRoom(), kitchen()}), [](QWidget& panel) {
        EXPECT_EQ(panel.windowTitle(), "Beam Lantern");
        EXPECT_EQ(panel.geometry().center(), panel.screen()->availableGeometry().center());
        EXPECT_EQ(QApplication::activeWindow(), &panel);
        QStringList names;
        for (const QLabel* label : labelsIn(&panel))
            names.append(label->text());
        EXPECT_EQ(names,
                  (QStringList{"Cast", "to", "Living room", "192.168.1.20:4711", "Kitchen", "192.168.1.31:7300"}));
        // As the window's close button does.
        panel.close();
    });
    EXPECT_EQ(status, 0);
}

TEST(LifecycleTest, WhenTheFocusLeavesTheProgramThePanelClosesAndTheLoopEndsWith0)
{
    bool closedOnResign = false;
    const int status = runProgram(initDataWith({livingRoom()}), [&](QWidget& panel) {
        ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
        // As the window system reports when the person turns to another program.
        QWindowSystemInterface::handleApplicationStateChanged(Qt::ApplicationInactive);
        QWindowSystemInterface::flushWindowSystemEvents();
        closedOnResign = !panel.isVisible();
    });
    EXPECT_TRUE(closedOnResign);
    EXPECT_EQ(status, 0);
}

TEST(LifecycleTest, MinimizedThePanelClosesAndTheLoopEndsWith0)
{
    const std::vector<std::pair<const char*, std::function<void(QWindow*)>>> ways{
        {"by the window manager, as the window system reports",
         [](QWindow* window) {
             QWindowSystemInterface::handleWindowStateChanged(window, Qt::WindowMinimized);
             QWindowSystemInterface::flushWindowSystemEvents();
         }},
        {"by the title bar Qt draws itself on Wayland, which asks the window",
         [](QWindow* window) { window->setWindowState(Qt::WindowMinimized); }},
    };
    for (const auto& [way, minimize] : ways) {
        SCOPED_TRACE(way);
        bool closedOnMinimizing = false;
        const int status = runProgram(initDataWith({livingRoom()}), [&](QWidget& panel) {
            minimize(panel.windowHandle());
            closedOnMinimizing = !panel.isVisible();
        });
        EXPECT_TRUE(closedOnMinimizing);
        EXPECT_EQ(status, 0);
    }
}

} // namespace
} // namespace receiver_selector::test
