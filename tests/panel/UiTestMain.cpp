// SPDX-License-Identifier: MIT
// The panel's tests run on Qt's offscreen platform: real widgets, real events, no display needed.
#include "panel/Appearance.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char* argv[])
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    // As the program does once Qt has started.
    receiver_selector::useAppearance();
    return RUN_ALL_TESTS();
}
