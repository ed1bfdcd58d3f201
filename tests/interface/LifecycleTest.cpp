// SPDX-License-Identifier: MIT
// The whole program in-process, from launch to the end of the event loop: the panel comes up
// centred and active, and closing it, by losing focus or by its close button, ends the loop with 0.
#include "Documents.h"
#include "receiver-selector/interface/AppDelegate.h"
#include "receiver-selector/platform/Application.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace selector::testing {
namespace {

// The status the loop ends with when `then` failed to end it.
constexpr int stillRunning = 99;

// Runs the program's event loop and, once the panel is up, does `then` with the delegate; gives
// the status the loop ended with.
int runProgram(const InitData& initData, const std::function<void(AppDelegate&)>& then)
{
    AppDelegate delegate(initData);
    platform::Application application(*qApp, delegate);
    QTimer launched;
    QObject::connect(&launched, &QTimer::timeout, [&] {
        if (delegate.mainWindow() == nullptr)
            return;
        launched.stop();
        then(delegate);
        QTimer::singleShot(5000, [] { QCoreApplication::exit(stillRunning); });
    });
    launched.start(10);
    return application.run();
}

TEST(LifecycleTest, LaunchShowsTheFilledPanelCentredAndActive)
{
    const int status = runProgram(initDataWith({livingRoom(), kitchen()}), [](AppDelegate& delegate) {
        platform::Panel* panel = delegate.mainWindow();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->windowTitle(), "Media Router");
        EXPECT_EQ(panel->geometry().center(), panel->screen()->availableGeometry().center());
        EXPECT_EQ(QApplication::activeWindow(), panel);
        EXPECT_EQ(delegate.mainWindowViewController()->receiverViews().size(), 2u);
        panel->performClose();
    });
    EXPECT_EQ(status, 0);
}

TEST(LifecycleTest, ResigningActiveClosesThePanelAndEndsTheLoopWith0)
{
    bool closedByResign = false;
    const int status = runProgram(initDataWith({livingRoom()}), [&](AppDelegate& delegate) {
        delegate.applicationDidResignActive();
        closedByResign = !delegate.mainWindow()->isVisible();
    });
    EXPECT_TRUE(closedByResign);
    EXPECT_EQ(status, 0);
}

} // namespace
} // namespace selector::testing
