// SPDX-License-Identifier: MIT
// The focus a person can see and follow, and what a screen reader is told: a ring from the first
// frame, the focus kept on the row being cast to, the wheel kept off the media type, and the
// names, roles and states the accessibility tree carries.
#include "LoadedPanel.h"
#include "NamedRows.h"
#include "StdoutCapture.h"
#include "panel/Appearance.h"
#include "panel/Numbers.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace receiver_selector::test {
namespace {

// WCAG's relative luminance and contrast ratio.
double luminance(const QColor& colour)
{
    // Undoes the gamma of a channel given as 0 to 1. The dark end is a straight line, the rest a
    // power curve: 0.02 becomes 0.02 / 12.92, about 0.0015, and 1.0 stays 1.0.
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The order of the colours does not matter, as the lighter one always goes on top of the fraction.
// Equal colours give 1, and black with white gives 1.05 / 0.05 = 21; the 0.05 also keeps the
// divisor above zero for black.
double contrast(const QColor& a, const QColor& b)
{
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

// How many pixels of the focus ring's colour the widget shows, painted as on screen.
int ringPixels(QWidget& widget, const QRect& area)
{
    // Grabbing paints the widget afresh, children included, so no paint event has to be waited
    // for. The area is in the widget's own coordinates and is read straight from the image, which
    // takes one image pixel to a logical pixel.
    const QImage image = widget.grab().toImage();
    int count = 0;
    // The bottom and right of a QRect are its last row and column, hence the inclusive ends: top
    // 10 with height 5 covers rows 10 to 14.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Only an exact match counts. Pixels blended at a smooth edge are left out, so the
            // tests ask for more than some number of pixels, not for an exact count.
            if (QColor(image.pixel(x, y)) == QColor(numbers::focusRingColour))
                ++count;
        }
    }
    return count;
}

// Gives the widget's rectangle in the panel's coordinates, the ones ringPixels() needs when the
// whole panel is grabbed. The widget must be a descendant of the panel, as mapTo() requires.
QRect inPanel(const QWidget* widget, const LoadedPanel& loaded)
{
    return {widget->mapTo(&loaded.panel, QPoint(0, 0)), widget->size()};
}

TEST(FocusTest, TheRingStandsOutFromBothThePanelAndTheControlsByAtLeastThreeToOne)
{
    EXPECT_GE(contrast(QColor(numbers::focusRingColour), QColor(numbers::backgroundColour)), 3.0);
    EXPECT_GE(contrast(QColor(numbers::focusRingColour), QColor(numbers::controlColour)), 3.0);
}

TEST(FocusTest, ThePopUpShowsItsFocusRingFromTheFirstFrame)
{
    LoadedPanel loaded(initDataWith({livingRoom(), kitchen()}));
    loaded.showAndActivate();
    ASSERT_EQ(QApplication::focusWidget(), loaded.mediaTypeBox());

    // No key has been pressed.
    EXPECT_GT(ringPixels(loaded.panel, inPanel(loaded.mediaTypeBox(), loaded)), 20);
    // The zero shows that the colour comes from the focus and not from something the button paints
    // anyway.
    EXPECT_EQ(ringPixels(loaded.panel, inPanel(loaded.castButton(0), loaded)), 0);

    QTest::keyClick(loaded.mediaTypeBox(), Qt::Key_Tab);
    EXPECT_EQ(ringPixels(loaded.panel, inPanel(loaded.mediaTypeBox(), loaded)), 0);
    EXPECT_GT(ringPixels(loaded.panel, inPanel(loaded.castButton(0), loaded)), 20);
}

// GoogleTest finds PrintTo by the argument's type and prints the case's name in place of its raw
// bytes.
struct PressCase {
    const char* name;
    bool byKeyboard;
    friend void PrintTo(const PressCase& row, std::ostream* out) { *out << row.name; }
};

class FocusAfterCastTest : public ::testing::TestWithParam<PressCase> {};

TEST_P(FocusAfterCastTest, TheFocusStaysOnThePressedRowAndShows)
{
    LoadedPanel loaded(initDataWith({livingRoom(), kitchen(), bedroom()}));
    loaded.showAndActivate();
    StdoutCapture output;
    if (GetParam().byKeyboard) {
        // Only this case gives the button the focus first; in the other the row has to take the
        // focus although its button never had it.
        loaded.castButton(1)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(loaded.castButton(1), Qt::Key_Space);
    } else {
        // As a screen reader's "press" does: the button is pressed where it stands.
        loaded.castButton(1)->click();
    }
    ASSERT_EQ(output.written(), selectionLineFor(kitchen(), MediaType::tab));

    // The cast disables the button, and a disabled widget cannot keep the focus, so the row itself
    // is expected to hold it.
    EXPECT_EQ(QApplication::focusWidget(), loaded.row(1));
    EXPECT_EQ(loaded.row(1)->accessibleName(), "Kitchen");
    const QRect row = inPanel(loaded.row(1), loaded);
    // The area is widened by 4 pixels on each side to take in a ring drawn around the row's edge.
    EXPECT_GT(ringPixels(loaded.panel, row.adjusted(-4, -4, 4, 4)), 100);
    // Both top and bottom move down by 4, so the area is shifted, not shrunk: rows 100 to 149
    // become 104 to 153. That leaves out the strip where the ring of the row above may reach.
    EXPECT_EQ(ringPixels(loaded.panel, inPanel(loaded.row(2), loaded).adjusted(0, 4, 0, 4)), 0);

    // Tab moves nothing now: everything is disabled.
    QTest::keyClick(loaded.row(1), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), loaded.row(1));
}

INSTANTIATE_TEST_SUITE_P(Presses, FocusAfterCastTest,
                         ::testing::Values(PressCase{"SpaceOnTheFocusedButton", true},
                                           PressCase{"AClickWithTheFocusElsewhere", false}),
                         RowName());

TEST(FocusTest, TheWheelOverThePopUpNeverChangesTheMediaType)
{
    // Tab is the middle one of the three items, so a turn in either direction would have somewhere
    // to go.
    LoadedPanel loaded(initDataWith({livingRoom()}, MediaType::tab));
    loaded.showAndActivate();
    QComboBox* popUp = loaded.mediaTypeBox();
    const QPointF at = popUp->rect().center();
    // The turns must not cancel out. If the wheel worked, one notch up and two down would take the
    // index from 1 to 0, 1 and then 2, whereas a single one each way would end on 1 again and hide
    // the change.
    for (const int delta : {120, -120, -120}) {
        QWheelEvent wheel(at, popUp->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // The event is handled before sendEvent() returns, so the index can be read right after
        // the loop.
        QApplication::sendEvent(popUp, &wheel);
    }
    EXPECT_EQ(popUp->currentIndex(), rawValue(MediaType::tab));
}

TEST(FocusTest, ThePopUpsListHasThePanelsDarkLook)
{
    LoadedPanel loaded(initDataWith({livingRoom()}));
    loaded.showAndActivate();
    loaded.mediaTypeBox()->showPopup();
    QWidget* list = loaded.mediaTypeBox()->view();
    // The open list stands in a window of its own, so it is that window, not the panel, that has
    // to be exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));

    // Sampled beside the last item, which is not the one selected.
    const QImage shown = list->grab().toImage();
    EXPECT_LT(luminance(QColor(shown.pixel(shown.width() - 3, shown.height() - 4))), 0.05);
    EXPECT_EQ(list->palette().color(QPalette::Text), textColor());
    loaded.mediaTypeBox()->hidePopup();
}

TEST(AccessibilityTest, ThePanelIsADialogNamedByTheExtensionName)
{
    LoadedPanel loaded(initDataWith({livingRoom()}));
    loaded.showAndActivate();
    // Qt owns the interface it returns, so the test must not delete it.
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(&loaded.panel);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->role(), QAccessible::Dialog);
    EXPECT_EQ(panel->text(QAccessible::Name), "Beam Lantern");
}

// The accessible name is the two words joined by one space; with either word empty, the other
// stands alone with no space left over.
struct HeadingCase {
    const char* name;
    const char* castLabel;
    const char* toLabel;
    const char* accessibleName;
    friend void PrintTo(const HeadingCase& row, std::ostream* out) { *out << row.name; }
};

class PopUpLabelTest : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(PopUpLabelTest, ThePopUpIsLabelledByTheWordsAroundIt)
{
    const HeadingCase& c = GetParam();
    InitData initData = initDataWith({livingRoom()});
    initData.i18n_mediaSelectCastLabel = c.castLabel;
    initData.i18n_mediaSelectToLabel = c.toLabel;
    LoadedPanel loaded(initData);
    loaded.showAndActivate();
    QAccessibleInterface* popUp = QAccessible::queryAccessibleInterface(loaded.mediaTypeBox());
    QStringList labels;
    // Each label is the Label of the pop-up, which AT-SPI turns into "labelled by".
    for (const auto& [label, relation] : popUp->relations(QAccessible::Label))
        labels.append(static_cast<QLabel*>(label->object())->text());
    // The order in which the relations come does not matter here, so both lists are sorted before
    // they are compared.
    labels.sort();
    // An empty word still counts: for "NoWordBefore" the pop-up must have two labels, one with the
    // text "" and one with "to".
    QStringList expected{c.castLabel, c.toLabel};
    expected.sort();
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(loaded.mediaTypeBox()->accessibleName(), c.accessibleName);
    // Labelling the pop-up never turns an ampersand of the document's into a mnemonic.
    EXPECT_NE(loaded.headingLabel(c.castLabel), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Headings, PopUpLabelTest,
                         ::testing::Values(HeadingCase{"English", "Cast", "to", "Cast to"},
                                           HeadingCase{"French", "Diffuser", "vers", "Diffuser vers"},
                                           HeadingCase{"NoWordBefore", "", "to", "to"},
                                           HeadingCase{"NoWordAfterAndAnAmpersand", "Cast & play", "", "Cast & play"}),
                         RowName());

TEST(AccessibilityTest, AStartedSpinnerIsBusyAndNamedByItsReceiver)
{
    LoadedPanel loaded(initDataWith({livingRoom(), kitchen()}));
    loaded.showAndActivate();
    StdoutCapture output;
    // Fetched once, before the cast, and asked again after it: the same interface has to report
    // the spinner's state as it is at that moment.
    QAccessibleInterface* spinner = QAccessible::queryAccessibleInterface(loaded.row(0)->spinner());
    ASSERT_NE(spinner, nullptr);
    EXPECT_FALSE(spinner->state().busy);

    loaded.castButton(0)->click();

    EXPECT_TRUE(spinner->state().busy);
    EXPECT_EQ(spinner->role(), QAccessible::Animation);
    EXPECT_EQ(spinner->text(QAccessible::Name), "Living room");
    // The other row's spinner stays idle, so busy marks the row being cast to and not the whole
    // panel.
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(loaded.row(1)->spinner())->state().busy);
}

} // namespace
} // namespace receiver_selector::test
