// SPDX-License-Identifier: MIT
// The panel driven from the keyboard alone, as a person expects of a panel on the desktop.
#include "LoadedPanel.h"
#include "NamedRows.h"
#include "StdoutCapture.h"

#include <QAbstractItemView>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <utility>

namespace receiver_selector::test {
namespace {

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, modifiers);
}

class KeyboardTest : public ::testing::Test {
protected:
    KeyboardTest() : loaded(initDataWith({livingRoom(), kitchen()}, MediaType::tab)) { loaded.showAndActivate(); }

    LoadedPanel loaded;
};

TEST_F(KeyboardTest, FocusStartsOnThePopUpAndTabWalksThePopUpAndTheCastButtonsInRowOrder)
{
    EXPECT_EQ(QApplication::focusWidget(), loaded.mediaTypeBox());

    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), loaded.castButton(0));
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), loaded.castButton(1));
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), loaded.mediaTypeBox());

    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), loaded.castButton(1));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), loaded.castButton(0));
}

TEST_F(KeyboardTest, UpAndDownChangeThePopUpsSelectionWithinItsThreeItems)
{
    press(Qt::Key_Down);
    EXPECT_EQ(loaded.mediaTypeBox()->currentIndex(), 2);
    press(Qt::Key_Down);
    EXPECT_EQ(loaded.mediaTypeBox()->currentIndex(), 2);
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    EXPECT_EQ(loaded.mediaTypeBox()->currentIndex(), 0);
    press(Qt::Key_Up);
    EXPECT_EQ(loaded.mediaTypeBox()->currentIndex(), 0);
    EXPECT_FALSE(loaded.mediaTypeBox()->view()->isVisible());
}

TEST_F(KeyboardTest, ReturnOnThePopUpCastsNothing)
{
    StdoutCapture output;
    press(Qt::Key_Return);
    press(Qt::Key_Enter);
    EXPECT_EQ(output.written(), "");
    EXPECT_TRUE(loaded.castButton(0)->isEnabled());
    EXPECT_TRUE(loaded.panel.isVisible());
}

struct KeyCase {
    const char* name;
    Qt::Key key;
    friend void PrintTo(const KeyCase& row, std::ostream* out) { *out << row.name; }
};

class PressKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PressKeyTest, PressesTheFocusedCastButton)
{
    LoadedPanel loaded(initDataWith({livingRoom(), kitchen()}, MediaType::app));
    loaded.showAndActivate();
    StdoutCapture output;

    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    press(GetParam().key);

    EXPECT_EQ(output.written(), selectionLineFor(kitchen(), MediaType::app));
}

INSTANTIATE_TEST_SUITE_P(SpaceOrReturn, PressKeyTest,
                         ::testing::Values(KeyCase{"Space", Qt::Key_Space}, KeyCase{"Return", Qt::Key_Return},
                                           KeyCase{"Enter", Qt::Key_Enter}),
                         RowName());

// A Wayland compositor sends keys to the panel as soon as it has given it the keyboard, and Qt
// reports the panel active a round trip later: the first keys reach the panel's window while Qt
// counts another window, or none, as the active one. They move the panel's focus as usual.
struct EarlyKeysCase {
    const char* name;
    std::vector<Qt::Key> keys;
    std::size_t pressedRow;
    friend void PrintTo(const EarlyKeysCase& row, std::ostream* out) { *out << row.name; }
};

class KeysBeforeActivationTest : public ::testing::TestWithParam<EarlyKeysCase> {};

TEST_P(KeysBeforeActivationTest, MoveThePanelsFocusAsUsual)
{
    LoadedPanel loaded(initDataWith({livingRoom(), kitchen(), bedroom()}, MediaType::screen));
    loaded.showAndActivate();
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &elsewhere);
    StdoutCapture output;

    for (const Qt::Key key : GetParam().keys)
        QTest::keyClick(loaded.panel.windowHandle(), key);
    QTest::keyClick(loaded.panel.windowHandle(), Qt::Key_Space);

    const Receiver pressed = initDataWith({livingRoom(), kitchen(), bedroom()}).receivers[GetParam().pressedRow];
    EXPECT_EQ(output.written(), selectionLineFor(pressed, MediaType::screen));
    loaded.panel.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), loaded.row(GetParam().pressedRow));
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysBeforeActivationTest,
                         ::testing::Values(EarlyKeysCase{"Tab", {Qt::Key_Tab}, 0},
                                           EarlyKeysCase{"TabTab", {Qt::Key_Tab, Qt::Key_Tab}, 1},
                                           EarlyKeysCase{"Backtab", {Qt::Key_Backtab}, 2},
                                           EarlyKeysCase{"TabEnd", {Qt::Key_Tab, Qt::Key_End}, 2},
                                           EarlyKeysCase{"EndPageUp", {Qt::Key_End, Qt::Key_PageUp}, 0}),
                         RowName());

// The very first keys can come before Qt has heard that the panel is active at all: it has never
// held the keyboard, and Qt has not yet given a control the focus on its activation.
TEST(FirstKeysTest, ComeBeforeThePanelIsFirstActiveAndStillCastFromTheFirstRow)
{
    LoadedPanel loaded(initDataWith({livingRoom(), kitchen()}, MediaType::tab));
    StdoutCapture output;
    // The window exists, not yet shown: the keys wait in Qt's queue ahead of what showing it
    // brings, its activation among them.
    loaded.panel.winId();
    QWindow* window = loaded.panel.windowHandle();
    ASSERT_NE(window, nullptr);
    for (const auto& [key, text] :
         {std::pair{Qt::Key_Tab, QStringLiteral("\t")}, std::pair{Qt::Key_Space, QStringLiteral(" ")}}) {
        QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyPress, key, Qt::NoModifier, text);
        QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyRelease, key, Qt::NoModifier, text);
    }
    loaded.panel.show();
    QApplication::processEvents();

    EXPECT_EQ(output.written(), selectionLineFor(livingRoom(), MediaType::tab));
    EXPECT_EQ(QApplication::activeWindow(), &loaded.panel);
    EXPECT_EQ(QApplication::focusWidget(), loaded.row(0));
}

TEST_F(KeyboardTest, EscapeClosesThePanel)
{
    press(Qt::Key_Escape);
    EXPECT_FALSE(loaded.panel.isVisible());
}

TEST_F(KeyboardTest, EscapeWithThePopUpsListOpenClosesOnlyTheList)
{
    loaded.mediaTypeBox()->showPopup();
    QWidget* list = loaded.mediaTypeBox()->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    ASSERT_TRUE(list->isVisible());

    QTest::keyClick(list, Qt::Key_Escape);

    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(loaded.panel.isVisible());
    press(Qt::Key_Escape);
    EXPECT_FALSE(loaded.panel.isVisible());
}

} // namespace
} // namespace receiver_selector::test
