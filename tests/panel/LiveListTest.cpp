// SPDX-License-Identifier: MIT
// A live panel: rows that come and go while it is open, keeping what a person aims at where it is,
// a cast that fails and lets the person choose again, and what a screen reader hears of it.
#include "LoadedPanel.h"
#include "StdoutCapture.h"

#include <QAccessible>
#include <QCursor>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>

namespace receiver_selector::test {
namespace {

Receiver receiverNamed(const std::string& name, const std::string& id)
{
    return {name, "192.168.1." + std::to_string(name.size()), id, 7300};
}

InitData liveDocument(std::vector<Receiver> receivers)
{
    InitData initData = initDataWith(std::move(receivers));
    initData.liveUpdates = true;
    return initData;
}

class LiveListTest : public ::testing::Test {
protected:
    explicit LiveListTest(std::vector<Receiver> receivers = {}) : loaded(liveDocument(std::move(receivers)))
    {
        loaded.showAndActivate();
    }

    widgets::LazyColumn* column() const { return loaded.content.rowList(); }

    std::vector<std::string> names()
    {
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < column()->count(); ++i)
            shown.push_back(LoadedPanel::nameLabel(loaded.row(i))->text().toStdString());
        return shown;
    }

    void update(std::vector<Receiver> receivers)
    {
        loaded.content.updateReceivers(std::move(receivers));
        // As the event loop goes on: the panel takes its new size, and rows that went are deleted.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // Where a row stands on the screen.
    QRect onScreen(const QWidget* widget) const { return {widget->mapToGlobal(QPoint(0, 0)), widget->size()}; }

    // Rests the pointer on the middle of a widget, as a person about to click it.
    void pointAt(QWidget* widget)
    {
        QTest::mouseMove(widget, widget->rect().center());
        QApplication::processEvents();
    }
    // Takes the pointer off the panel.
    void pointAway()
    {
        QTest::mouseMove(&loaded.panel, QPoint(loaded.panel.width() / 2, loaded.panel.height() + 200));
        QApplication::processEvents();
    }

    LoadedPanel loaded;
};

TEST_F(LiveListTest, WithNoReceiversTheHeadingStandsWithASpinnerBelowItAndNoTextOfItsOwn)
{
    const widgets::Spinner* waiting = loaded.content.waitingSpinner();
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(waiting->isVisible());
    EXPECT_TRUE(waiting->isAnimating());
    EXPECT_GT(inWindow(waiting).top(), loaded.headingLine().bottom());
    EXPECT_NEAR(inWindow(waiting).center().x(), loaded.panel.width() / 2.0, 1);
    // The heading's two words and nothing else; no separator, no row.
    std::vector<QString> texts;
    for (const QLabel* label : labelsIn(&loaded.panel))
        texts.push_back(label->text());
    EXPECT_EQ(texts, (std::vector<QString>{"Cast", "to"}));
    EXPECT_TRUE(linesIn(&loaded.panel).empty());
    EXPECT_EQ(loaded.panel.width(), 350);

    // It gives way to the rows when they come, and comes back when they have all gone.
    update({livingRoom()});
    EXPECT_FALSE(waiting->isVisible());
    EXPECT_EQ(names(), std::vector<std::string>{"Living room"});
    update({});
    EXPECT_TRUE(waiting->isVisible());
    EXPECT_TRUE(linesIn(&loaded.panel).empty());
}

TEST_F(LiveListTest, RowsThatStayAreTheSameRowsInTheNewOrderAndShowWhatTheHostNowSays)
{
    update({receiverNamed("A", "a"), receiverNamed("B", "b"), receiverNamed("C", "c")});
    ReceiverRow* a = loaded.row(0);
    ReceiverRow* c = loaded.row(2);

    Receiver renamed = receiverNamed("C, renamed", "c");
    renamed.port = 9000;
    update({renamed, receiverNamed("D", "d"), receiverNamed("A", "a")});
    EXPECT_EQ(names(), (std::vector<std::string>{"C, renamed", "D", "A"}));
    EXPECT_EQ(loaded.row(0), c);
    EXPECT_EQ(loaded.row(2), a);
    EXPECT_EQ(LoadedPanel::addressLabel(c)->text(), QString::fromStdString(addressText(renamed)));
    EXPECT_EQ(c->receiver(), renamed);
    // One separator above each row, in the new order.
    const std::vector<QRect> lines = linesIn(&loaded.panel);
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_LT(lines[i].bottom(), inWindow(loaded.row(i)).top()) << "row " << i;
    // A press tells of the receiver as the host now has it.
    StdoutCapture output;
    QTest::mouseClick(c->castButton(), Qt::LeftButton);
    EXPECT_EQ(output.written(), selectionLineFor(renamed, MediaType::tab));
}

TEST_F(LiveListTest, WhereIdsRepeatTheFirstWithAnIdStaysTheFirstAndSoOn)
{
    update({receiverNamed("first x", "x"), receiverNamed("y", "y"), receiverNamed("second x", "x")});
    ReceiverRow* firstX = loaded.row(0);
    ReceiverRow* secondX = loaded.row(2);

    update({receiverNamed("one x", "x"), receiverNamed("two x", "x"), receiverNamed("three x", "x")});
    EXPECT_EQ(loaded.row(0), firstX);
    EXPECT_EQ(loaded.row(1), secondX);
    EXPECT_EQ(names(), (std::vector<std::string>{"one x", "two x", "three x"}));

    update({receiverNamed("only x", "x")});
    EXPECT_EQ(loaded.row(0), firstX);
    EXPECT_EQ(names(), std::vector<std::string>{"only x"});
}

TEST_F(LiveListTest, AFocusedRowThatStaysKeepsTheFocusWhereverItMoves)
{
    update({receiverNamed("A", "a"), receiverNamed("B", "b"), receiverNamed("C", "c")});
    loaded.castButton(1)->setFocus(Qt::TabFocusReason);
    ReceiverRow* b = loaded.row(1);

    update({receiverNamed("C", "c"), receiverNamed("Z", "z"), receiverNamed("Y", "y"), receiverNamed("B", "b")});
    EXPECT_EQ(QApplication::focusWidget(), b->castButton());
    EXPECT_EQ(loaded.row(3), b);
}

TEST_F(LiveListTest, TheFocusOfARowThatGoesPassesToTheRowThatTookItsPlaceOrTheOneBeforeIt)
{
    const std::vector<Receiver> abcd{receiverNamed("A", "a"), receiverNamed("B", "b"), receiverNamed("C", "c"),
                                     receiverNamed("D", "d")};
    const struct {
        const char* name;
        std::size_t focused;
        std::vector<Receiver> after;
        std::optional<std::string> focusedName; // none: the pop-up
    } cases[] = {
        {"the next row moves up into its place", 1, {abcd[0], abcd[2], abcd[3]}, "C"},
        {"a new row stands in its place", 1, {abcd[0], receiverNamed("X", "x"), abcd[2]}, "X"},
        {"the last row goes: the one before it", 3, {abcd[0], abcd[1], abcd[2]}, "C"},
        {"its place is past the end: the one before it", 2, {abcd[3], receiverNamed("X", "x")}, "X"},
        {"every row goes: the pop-up", 2, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        update(abcd);
        loaded.castButton(c.focused)->setFocus(Qt::TabFocusReason);
        update(c.after);
        if (c.focusedName) {
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            const std::optional<std::size_t> row = column()->indexOf(QApplication::focusWidget());
            ASSERT_TRUE(row.has_value());
            EXPECT_EQ(QApplication::focusWidget(), loaded.castButton(*row));
            EXPECT_EQ(names().at(*row), *c.focusedName);
        } else {
            EXPECT_EQ(QApplication::focusWidget(), loaded.mediaTypeBox());
        }
    }
}

TEST_F(LiveListTest, TheRowUnderThePointerStaysUnderItWhateverComesOrGoesAboveIt)
{
    update({receiverNamed("B", "b"), receiverNamed("D", "d"), receiverNamed("F", "f")});
    ReceiverRow* d = loaded.row(1);
    pointAt(d->castButton());
    const QRect before = onScreen(d);

    // Rows arrive above it, then the rows above it go, then both at once with more below.
    const std::vector<std::vector<Receiver>> updates{
        {receiverNamed("A", "a"), receiverNamed("B", "b"), receiverNamed("C", "c"), receiverNamed("D", "d"),
         receiverNamed("F", "f")},
        {receiverNamed("D", "d"), receiverNamed("F", "f")},
        {receiverNamed("C", "c"), receiverNamed("D", "d"), receiverNamed("E", "e"), receiverNamed("G", "g")},
    };
    for (const std::vector<Receiver>& receivers : updates) {
        update(receivers);
        EXPECT_EQ(onScreen(d), before) << receivers.size() << " receivers";
        EXPECT_EQ(QApplication::widgetAt(QCursor::pos()), d->castButton());
    }

    // Once the pointer has gone, the panel shows all its rows from the top.
    pointAway();
    QApplication::processEvents();
    EXPECT_EQ(names(), (std::vector<std::string>{"C", "D", "E", "G"}));
    EXPECT_EQ(loaded.list()->verticalScrollBar()->value(), 0);
    // No room is left above the first row.
    EXPECT_EQ(linesIn(&loaded.panel).front().top(), inWindow(loaded.list()).top());
    EXPECT_EQ(loaded.list()->verticalScrollBar()->maximum(), 0);
}

TEST_F(LiveListTest, RowsArrivingAboveTheRestingPointerAreReachedByTheScrollBarWheelAndKeys)
{
    update({receiverNamed("B", "b"), receiverNamed("D", "d")});
    ReceiverRow* d = loaded.row(1);
    pointAt(d->castButton());
    const QRect before = onScreen(d);

    // More rows arrive above it than the view can show.
    std::vector<Receiver> receivers;
    for (int i = 0; i < 40; ++i)
        receivers.push_back(receiverNamed("Above " + std::to_string(i), "above-" + std::to_string(i)));
    receivers.push_back(receiverNamed("D", "d"));
    update(receivers);
    EXPECT_TRUE(QTest::qWaitFor([&] { return loaded.panel.width() > 350; }));

    // The row under the pointer stays where it was, its width too; the bar comes beside the rows,
    // the panel as much wider.
    EXPECT_EQ(onScreen(d), before);
    EXPECT_EQ(QApplication::widgetAt(QCursor::pos()), d->castButton());
    QScrollBar* bar = loaded.list()->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(loaded.panel.width(), 350 + bar->width());

    // The wheel scrolls up to the first row, a page at most at a time.
    const QPointF middle = loaded.list()->viewport()->rect().center();
    for (int turn = 0; turn < 100 && bar->value() > 0; ++turn) {
        QWheelEvent up(middle, loaded.list()->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, 120 * 10),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(loaded.list()->viewport(), &up);
    }
    EXPECT_EQ(bar->value(), 0);
    // And the keyboard reaches it too, from wherever the focus is.
    QTest::keyClick(d->castButton(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    EXPECT_EQ(QApplication::focusWidget(), loaded.castButton(0));
    EXPECT_TRUE(loaded.list()->viewport()->rect().contains(
        loaded.list()->viewport()->mapFromGlobal(onScreen(loaded.row(0)).topLeft())));

    // Once the pointer has gone, the panel takes its usual width again, the bar still there.
    pointAway();
    EXPECT_TRUE(QTest::qWaitFor([&] { return loaded.panel.width() == 350; }));
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(LiveListTest, ThePanelGrowsDownwardsWithItsTopEdgeWhereItWasAndThenScrolls)
{
    const QRect screen = loaded.panel.screen()->availableGeometry();
    const int top = loaded.panel.frameGeometry().top();
    int height = loaded.panel.height();
    std::vector<Receiver> receivers;
    bool scrolls = false;
    for (std::size_t count = 1; count <= 40 && !scrolls; ++count) {
        receivers.push_back(receiverNamed("Receiver " + std::to_string(count), std::to_string(count)));
        update(receivers);
        EXPECT_EQ(loaded.panel.frameGeometry().top(), top) << count << " receivers";
        EXPECT_LE(loaded.panel.frameGeometry().bottom(), screen.bottom()) << count << " receivers";
        EXPECT_GE(loaded.panel.height(), height) << count << " receivers";
        height = loaded.panel.height();
        scrolls = loaded.list()->verticalScrollBar()->maximum() > 0;
    }
    ASSERT_TRUE(scrolls) << "40 rows fit below the panel's top";
    EXPECT_EQ(loaded.panel.frameGeometry().bottom(), screen.bottom());
    EXPECT_EQ(loaded.panel.width(), 350);
}

TEST_F(LiveListTest, AListThatGrowsLongMakesOnlyTheRowsThatShow)
{
    std::vector<Receiver> receivers = numberedReceivers(1200);
    update({receivers.begin(), receivers.begin() + 3});
    update(receivers);
    const std::size_t made = loaded.rowsMade();
    EXPECT_LT(made, 60u);
    EXPECT_EQ(column()->count(), 1200u);
    // And the end of the list is there to be reached.
    QTest::keyClick(loaded.castButton(0), Qt::Key_End);
    EXPECT_EQ(QApplication::focusWidget(), loaded.castButton(1199));
    EXPECT_LT(loaded.rowsMade(), made + 60u);
}

TEST_F(LiveListTest, AScrolledListKeepsItsFirstRowInViewWhereItWas)
{
    std::vector<Receiver> receivers = numberedReceivers(100);
    update(receivers);
    pointAway();
    QScrollBar* bar = loaded.list()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
    // The first row whose top is in view.
    std::size_t first = 0;
    while (loaded.row(first)->y() < bar->value())
        ++first;
    ReceiverRow* row = loaded.row(first);
    const QRect before = onScreen(row);

    const std::vector<Receiver> more = numberedReceivers(110);
    receivers.insert(receivers.begin(), more.begin() + 100, more.end());
    receivers.erase(receivers.begin() + 12, receivers.begin() + 15);
    update(receivers);
    EXPECT_EQ(onScreen(row), before);
}

TEST_F(LiveListTest, ARowBeingCastToStaysUntilTheCastFailsAndThenShowsWhy)
{
    update({livingRoom(), kitchen(), bedroom()});
    StdoutCapture output;
    ReceiverRow* pressed = loaded.row(1);
    QTest::mouseClick(pressed->castButton(), Qt::LeftButton);
    EXPECT_EQ(output.written(), selectionLineFor(kitchen(), MediaType::tab));

    // The host no longer lists it: the row stays, after the row before it, and everything stays
    // disabled, the new row too.
    update({receiverNamed("New", "new"), livingRoom(), bedroom()});
    EXPECT_EQ(names(), (std::vector<std::string>{"New", "Living room", "Kitchen", "Bedroom"}));
    EXPECT_EQ(loaded.row(2), pressed);
    EXPECT_TRUE(pressed->spinner()->isAnimating());
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_FALSE(loaded.castButton(i)->isEnabled()) << "row " << i;
    EXPECT_FALSE(loaded.mediaTypeBox()->isEnabled());

    ASSERT_TRUE(loaded.content.castFailed("Kitchen is busy"));
    EXPECT_FALSE(pressed->spinner()->isVisible());
    EXPECT_FALSE(pressed->spinner()->isAnimating());
    ASSERT_NE(pressed->castFailureLabel(), nullptr);
    EXPECT_TRUE(pressed->castFailureLabel()->isVisible());
    EXPECT_EQ(pressed->castFailureLabel()->text(), "Kitchen is busy");
    // Below the address, inside the row, which has grown to hold it.
    EXPECT_GT(inWindow(pressed->castFailureLabel()).top(), inWindow(LoadedPanel::addressLabel(pressed)).bottom());
    EXPECT_TRUE(inWindow(pressed).contains(inWindow(pressed->castFailureLabel())));
    EXPECT_LT(inWindow(pressed).bottom(), inWindow(loaded.row(3)).top());
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(loaded.castButton(i)->isEnabled()) << "row " << i;
    EXPECT_TRUE(loaded.mediaTypeBox()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), pressed->castButton());

    // The next press writes another line, and the failure shown before is gone.
    QTest::keyClick(loaded.mediaTypeBox(), Qt::Key_Down);
    QTest::mouseClick(loaded.castButton(3), Qt::LeftButton);
    EXPECT_EQ(output.written(),
              selectionLineFor(kitchen(), MediaType::tab) + selectionLineFor(bedroom(), MediaType::screen));
    EXPECT_FALSE(pressed->castFailureLabel()->isVisible());

    // The row whose cast failed, no longer listed, goes with the next list; the row being cast to
    // now stays.
    update({receiverNamed("New", "new")});
    EXPECT_EQ(names(), (std::vector<std::string>{"New", "Bedroom"}));
}

// The host's reason for a failed cast, as long as a real one can be: 126 characters.
const std::string longReason = "The Cellar speaker is busy playing for another listener just now; ask them to stop, "
                               "or wait until their song ends, then retry.";

TEST_F(LiveListTest, ALongReasonShowsWholeWrappedInTheRowWhichGrowsToHoldIt)
{
    ASSERT_EQ(longReason.size(), 126U);
    update({livingRoom(), kitchen()});
    StdoutCapture output;
    ReceiverRow* pressed = loaded.row(0);
    QTest::mouseClick(pressed->castButton(), Qt::LeftButton);
    const int rowBefore = pressed->height();
    ASSERT_TRUE(loaded.content.castFailed(longReason));
    QApplication::processEvents();

    widgets::ElidingLabel* reason = pressed->castFailureLabel();
    // Every word of it, on lines of its own, none shortened: a keyboard user reads it all.
    const QString shown = reason->shownText();
    EXPECT_GE(shown.count(u'\n'), 2) << shown.toStdString();
    EXPECT_EQ(QString(shown).replace(u'\n', u' '), QString::fromStdString(longReason));
    EXPECT_FALSE(reason->isTruncated());
    EXPECT_TRUE(reason->toolTip().isEmpty());
    // Within the panel's width, inside its row, which has grown to hold every line and still
    // stands above the next row.
    EXPECT_LE(inWindow(reason).right(), inWindow(pressed->castButton()).left());
    EXPECT_TRUE(inWindow(pressed).contains(inWindow(reason)));
    EXPECT_GE(reason->height(), (shown.count(u'\n') + 1) * reason->fontMetrics().lineSpacing());
    EXPECT_GT(pressed->height(), rowBefore + 2 * reason->fontMetrics().lineSpacing());
    EXPECT_LT(inWindow(pressed).bottom(), inWindow(loaded.row(1)).top());
    // The panel grows with it, once the new size has gone up the layouts: both rows show whole,
    // with nothing to scroll.
    EXPECT_TRUE(QTest::qWaitFor([&] { return loaded.list()->verticalScrollBar()->maximum() == 0; }));
}

TEST_F(LiveListTest, AReasonPastTheBoundShowsItsStartAndIsWholeInItsTooltip)
{
    update({livingRoom()});
    StdoutCapture output;
    QTest::mouseClick(loaded.castButton(0), Qt::LeftButton);
    std::string endless;
    while (endless.size() < 4000)
        endless += longReason + ' ';
    ASSERT_TRUE(loaded.content.castFailed(endless));
    QApplication::processEvents();

    widgets::ElidingLabel* reason = loaded.row(0)->castFailureLabel();
    EXPECT_TRUE(reason->isTruncated());
    EXPECT_TRUE(reason->shownText().startsWith("The Cellar speaker is busy"));
    EXPECT_TRUE(reason->shownText().endsWith(u'…'));
    EXPECT_LT(reason->shownText().count(u'\n'), 12);
    EXPECT_TRUE(reason->toolTip().contains("until their song ends"));
    // Nothing of it is lost to a screen reader.
    EXPECT_EQ(reason->text(), QString::fromStdString(endless));
}

TEST_F(LiveListTest, ACastFailureIsRefusedWhenNoCastRuns)
{
    EXPECT_FALSE(loaded.content.castFailed("nothing was cast"));
    update({livingRoom()});
    EXPECT_FALSE(loaded.content.castFailed("nothing was cast"));
    StdoutCapture output;
    QTest::mouseClick(loaded.castButton(0), Qt::LeftButton);
    EXPECT_TRUE(loaded.content.castFailed("once"));
    EXPECT_FALSE(loaded.content.castFailed("twice"));
    EXPECT_EQ(loaded.row(0)->castFailureLabel()->text(), "once");
}

TEST_F(LiveListTest, AFailureTextIsShownAsPlainTextAsEveryText)
{
    update({livingRoom()});
    StdoutCapture output;
    QTest::mouseClick(loaded.castButton(0), Qt::LeftButton);
    loaded.content.castFailed("<b>Busy</b> & <img src=x>");
    EXPECT_EQ(loaded.row(0)->castFailureLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(loaded.row(0)->castFailureLabel()->text(), "<b>Busy</b> & <img src=x>");
}

TEST_F(LiveListTest, AFailureIsAnAlertInThePressedRowAndIsToldWithItsButton)
{
    // That a screen reader hears rows come and go, and the alert as it shows, is proven through
    // AT-SPI on a real display: Qt's offscreen platform has no accessibility bridge to tell.
    update({livingRoom(), kitchen()});
    ReceiverRow* kitchenRow = loaded.row(1);
    StdoutCapture output;
    QTest::mouseClick(kitchenRow->castButton(), Qt::LeftButton);
    loaded.content.castFailed("Kitchen is busy");

    QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(kitchenRow->castFailureLabel());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), "Kitchen is busy");
    EXPECT_FALSE(alert->state().invisible);
    // It belongs to the row, for a screen reader too.
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(kitchenRow);
    ASSERT_NE(row, nullptr);
    EXPECT_GE(row->indexOfChild(alert), 0);
    // The button, which now has the focus, tells it before the address.
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(kitchenRow->castButton());
    EXPECT_EQ(button->text(QAccessible::Description),
              "Kitchen is busy\n" + QString::fromStdString(addressText(kitchen())));
    EXPECT_TRUE(button->state().focused);

    // Once the next cast begins, it is gone, and the button tells only the address again.
    QTest::mouseClick(loaded.castButton(0), Qt::LeftButton);
    EXPECT_TRUE(alert->state().invisible);
    EXPECT_EQ(button->text(QAccessible::Description), QString::fromStdString(addressText(kitchen())));
}

TEST(NotLiveTest, APanelThatDidNotAskHasNoSpinnerOfItsOwnAndNoFailureText)
{
    LoadedPanel loaded(initDataWith({livingRoom()}));
    loaded.showAndActivate();
    EXPECT_EQ(loaded.content.waitingSpinner(), nullptr);
    EXPECT_EQ(loaded.row(0)->castFailureLabel(), nullptr);
    EXPECT_EQ(loaded.row(0)->findChildren<QLabel*>().size(), 2u);

    LoadedPanel empty(initDataWith({}));
    empty.showAndActivate();
    EXPECT_EQ(empty.content.waitingSpinner(), nullptr);
    EXPECT_EQ(empty.list(), nullptr);
}

} // namespace
} // namespace receiver_selector::test
