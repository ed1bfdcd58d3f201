// SPDX-License-Identifier: MIT
// A list of receivers taller than the screen: it scrolls under the heading row, every row can be
// reached with the keyboard and the wheel, and rows are made only as they are needed.
#include "LoadedPanel.h"
#include "StdoutCapture.h"
#include "panel/TypeAhead.h"

#include <QAccessible>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>

namespace receiver_selector::test {
namespace {

constexpr std::size_t longList = 1200;

// Keys go to the focused widget, or to the active window when nothing has the focus.
QWidget* keyTarget()
{
    return QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : QApplication::activeWindow();
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(keyTarget(), key, modifiers);
}

void type(const char* letters)
{
    QTest::keyClicks(keyTarget(), letters);
}

class LongListTest : public ::testing::Test {
protected:
    explicit LongListTest(std::vector<Receiver> receivers = numberedReceivers(longList))
        : receivers_(std::move(receivers)), loaded(initDataWith(receivers_))
    {
        loaded.showAndActivate();
    }

    QScrollArea* list() const { return loaded.list(); }
    QScrollBar* scrollBar() const { return list()->verticalScrollBar(); }
    std::size_t rowsMade() const { return loaded.rowsMade(); }

    // How many rows one screenful of the list shows whole.
    std::size_t rowsPerPage()
    {
        const int pitch = loaded.row(1)->y() - loaded.row(0)->y();
        return static_cast<std::size_t>(std::max(1, list()->viewport()->height() / pitch));
    }

    // Whether the row is whole inside the part of the list that shows.
    bool inView(std::size_t index)
    {
        ReceiverRow* row = loaded.row(index);
        const QRect shown(row->mapTo(list()->viewport(), QPoint(0, 0)), row->size());
        return list()->viewport()->rect().contains(shown);
    }

    // The row whose cast button has the focus.
    std::optional<std::size_t> focusedRow() const
    {
        const std::vector<ReceiverRow*> rows = loaded.existingRows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i] != nullptr && rows[i]->castButton() == QApplication::focusWidget())
                return i;
        }
        return std::nullopt;
    }

    void expectFocusOnRowInView(std::size_t index)
    {
        EXPECT_EQ(focusedRow(), index);
        EXPECT_TRUE(inView(index)) << "row " << index;
    }

    void wheel(int notches)
    {
        QWidget* viewport = list()->viewport();
        const QPointF at = viewport->rect().center();
        for (int i = 0; i < std::abs(notches); ++i) {
            QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, notches < 0 ? 120 : -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &event);
        }
    }

    std::vector<Receiver> receivers_;
    LoadedPanel loaded;
};

TEST_F(LongListTest, ThePanelStaysWithinTheScreenAndTheRowsScrollUnderTheHeading)
{
    const QRect available = loaded.panel.screen()->availableGeometry();
    EXPECT_LE(loaded.panel.frameGeometry().height(), available.height());
    EXPECT_TRUE(available.contains(loaded.panel.frameGeometry()));
    EXPECT_EQ(loaded.panel.width(), 350);

    // The heading line sits at the top, above the list; the list fills the rest and scrolls.
    EXPECT_EQ(loaded.headingLine().top(), 8);
    EXPECT_LT(loaded.headingLine().bottom(), inWindow(list()).top());
    EXPECT_EQ(list()->mapTo(&loaded.panel, QPoint(0, list()->height())).y(), loaded.panel.height() - 8);
    EXPECT_TRUE(scrollBar()->isVisible());

    // The range covers every row from the start, made or not; the last row has no spacing below it.
    const int pitch = loaded.row(1)->y() - loaded.row(0)->y();
    EXPECT_EQ(scrollBar()->maximum() + list()->viewport()->height(), static_cast<int>(longList) * pitch - 8);
    EXPECT_LT(rowsMade(), 40u);
    EXPECT_TRUE(inView(0));

    scrollBar()->setValue(scrollBar()->maximum());
    EXPECT_TRUE(inView(longList - 1));
    EXPECT_TRUE(loaded.mediaTypeBox()->isVisible());
    EXPECT_EQ(loaded.headingLine().top(), 8);
}

// What the panel is as it is shown, before the event loop has run once: the layout of its first
// frame.
struct Layout {
    bool scrollBarShown;
    QRect firstCastButton;
    QRect lastRowMade;

    bool operator==(const Layout&) const = default;
};

void PrintTo(const Layout& layout, std::ostream* out)
{
    const auto rect = [](const QRect& r) {
        return std::to_string(r.x()) + ',' + std::to_string(r.y()) + ' ' + std::to_string(r.width()) + 'x' +
               std::to_string(r.height());
    };
    *out << "{scroll bar " << (layout.scrollBarShown ? "shown" : "hidden") << ", first cast button at "
         << rect(layout.firstCastButton) << ", last row made at " << rect(layout.lastRowMade) << '}';
}

Layout layoutOf(const LoadedPanel& loaded)
{
    const std::vector<ReceiverRow*> rows = loaded.existingRows();
    const auto lastMade =
        std::find_if(rows.rbegin(), rows.rend(), [](const ReceiverRow* row) { return row != nullptr; });
    return {.scrollBarShown = loaded.list()->verticalScrollBar()->isVisibleTo(&loaded.panel),
            .firstCastButton = inWindow(rows.front()->castButton()),
            .lastRowMade = inWindow(*lastMade)};
}

TEST(FirstFrameTest, IsLaidOutAsItStaysForAListTallerThanTheScreenAndForAShortOne)
{
    for (const std::size_t count : {longList, std::size_t{3}}) {
        SCOPED_TRACE(std::to_string(count) + " receivers");
        LoadedPanel loaded(initDataWith(numberedReceivers(count)));
        loaded.panel.show();
        const Layout shown = layoutOf(loaded);
        EXPECT_EQ(shown.scrollBarShown, count == longList);

        // Whatever Qt had still queued for the panel, a paint included.
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(layoutOf(loaded), shown);
    }
}

TEST_F(LongListTest, HomeEndAndThePageKeysMoveTheFocusThroughTheCastButtonsFromAnywhere)
{
    const std::size_t page = rowsPerPage();
    ASSERT_GT(page, 2u);
    const int mediaType = loaded.mediaTypeBox()->currentIndex();

    press(Qt::Key_End);
    expectFocusOnRowInView(longList - 1);
    press(Qt::Key_PageUp);
    expectFocusOnRowInView(longList - 1 - page);
    press(Qt::Key_Home);
    expectFocusOnRowInView(0);
    press(Qt::Key_PageDown);
    expectFocusOnRowInView(page);
    press(Qt::Key_PageUp);
    expectFocusOnRowInView(0);
    press(Qt::Key_PageUp);
    expectFocusOnRowInView(0);

    // From the pop-up as well: the keys move the focus to the rows and leave the media type alone.
    for (const auto& [key, row] :
         {std::pair{Qt::Key_End, longList - 1}, {Qt::Key_Home, 0}, {Qt::Key_PageDown, page - 1}, {Qt::Key_PageUp, 0}}) {
        loaded.mediaTypeBox()->setFocus(Qt::TabFocusReason);
        press(key);
        expectFocusOnRowInView(row);
    }
    EXPECT_EQ(loaded.mediaTypeBox()->currentIndex(), mediaType);

    // The pop-up keeps Up and Down for its own items.
    loaded.mediaTypeBox()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Down);
    EXPECT_EQ(loaded.mediaTypeBox()->currentIndex(), mediaType + 1);
    EXPECT_EQ(QApplication::focusWidget(), loaded.mediaTypeBox());
}

TEST_F(LongListTest, TabAndShiftTabReachEveryRowInOrderAndScrollItIntoView)
{
    const std::size_t madeAtStart = rowsMade();
    for (std::size_t i = 0; i < madeAtStart + 20; ++i) {
        press(Qt::Key_Tab);
        expectFocusOnRowInView(i);
    }
    // The arrow keys go the same way between the buttons.
    press(Qt::Key_Down);
    expectFocusOnRowInView(madeAtStart + 20);
    press(Qt::Key_Up);
    expectFocusOnRowInView(madeAtStart + 19);

    loaded.mediaTypeBox()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    expectFocusOnRowInView(longList - 1);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    expectFocusOnRowInView(longList - 2);
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), loaded.mediaTypeBox());
}

TEST_F(LongListTest, TheWheelScrollsToTheLastRowWhichCastsItsOwnReceiver)
{
    wheel(3);
    EXPECT_GT(scrollBar()->value(), 0);
    EXPECT_FALSE(inView(0));
    wheel(-3);
    EXPECT_EQ(scrollBar()->value(), 0);

    while (scrollBar()->value() < scrollBar()->maximum())
        wheel(1);
    ASSERT_NE(loaded.existingRows()[longList - 1], nullptr);
    EXPECT_TRUE(inView(longList - 1));

    StdoutCapture output;
    QTest::mouseClick(loaded.castButton(longList - 1), Qt::LeftButton);
    EXPECT_EQ(output.written(), selectionLineFor(receivers_.back(), MediaType::tab));
    EXPECT_EQ(loaded.castButton(longList - 1)->accessibleName(), "Cast Receiver 1200");
}

TEST_F(LongListTest, RowsMadeAfterACastAreDisabledLikeTheOthers)
{
    StdoutCapture output;
    press(Qt::Key_Tab);
    press(Qt::Key_Space);
    EXPECT_EQ(output.written(), selectionLineFor(receivers_.front(), MediaType::tab));

    const std::size_t before = rowsMade();
    scrollBar()->setValue(scrollBar()->maximum() / 2);
    ASSERT_GT(rowsMade(), before);
    for (const ReceiverRow* row : loaded.existingRows()) {
        if (row != nullptr) {
            EXPECT_FALSE(row->castButton()->isEnabled());
        }
    }
    // Nothing moves the focus any more, and nothing is written again.
    press(Qt::Key_End);
    type("receiver");
    EXPECT_EQ(output.written(), selectionLineFor(receivers_.front(), MediaType::tab));
}

TEST_F(LongListTest, WhileAScreenReaderRunsTheRowsNotMadeYetAreMadeInTheBackgroundInListOrder)
{
    // Some rows are made out of order first, as End and typing make them.
    press(Qt::Key_End);
    loaded.row(600);
    const std::size_t madeAtStart = rowsMade();
    ASSERT_LT(madeAtStart, longList);

    LoadedPanel::screenReaderStarts();
    EXPECT_EQ(rowsMade(), madeAtStart);
    // A slice at a time, each short enough to keep input flowing.
    QCoreApplication::processEvents();
    EXPECT_GT(rowsMade(), madeAtStart);
    EXPECT_LT(rowsMade(), longList);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowsMade() == longList; }, 20000));

    // A screen reader walks them in the list's order, each button saying whom it casts to. (The
    // separator lines are drawn, not widgets: they stand between no two of them.)
    QAccessibleInterface* content = QAccessible::queryAccessibleInterface(list()->widget());
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(content->childCount(), static_cast<int>(longList));
    for (const std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{599}, std::size_t{600}, std::size_t{601},
                                longList - 2, longList - 1})
        EXPECT_EQ(content->child(static_cast<int>(i))->object(), loaded.row(i)) << "row " << i;
    EXPECT_EQ(loaded.castButton(999)->accessibleName(), "Cast Receiver 1000");
}

class TypingTest : public LongListTest {
protected:
    TypingTest() : LongListTest(withNames()) {}

    static std::vector<Receiver> withNames()
    {
        std::vector<Receiver> receivers = numberedReceivers(longList);
        const char* names[] = {"Kaffeebar", "kids' room", "Living area", "Kino", "Living room"};
        const std::size_t at[] = {3, 500, 600, 900, 1100};
        for (std::size_t i = 0; i < std::size(names); ++i)
            receivers[at[i]] = Receiver{.friendlyName = names[i],
                                        .host = "10.1.1." + std::to_string(i),
                                        .id = "named-" + std::to_string(i),
                                        .port = 7300};
        return receivers;
    }
};

TEST_F(TypingTest, TypedLettersMoveTheFocusToTheNextNameThatBeginsWithThemAndNeverCast)
{
    StdoutCapture output;
    const int mediaType = loaded.mediaTypeBox()->currentIndex();

    type("k");
    expectFocusOnRowInView(3);
    // Typed in quick succession, the letters gather: "ki" is "kids' room", then "kin" is "Kino".
    type("i");
    expectFocusOnRowInView(500);
    type("n");
    expectFocusOnRowInView(900);
    type("X");
    expectFocusOnRowInView(900);

    EXPECT_EQ(loaded.mediaTypeBox()->currentIndex(), mediaType);
    EXPECT_EQ(output.written(), "");

    // Space still presses the focused button: no name begins with "kinx ".
    press(Qt::Key_Space);
    EXPECT_EQ(output.written(), selectionLineFor(receivers_[900], MediaType::tab));
}

TEST_F(TypingTest, ASpaceInTheMiddleOfANameBeingTypedIsPartOfTheName)
{
    StdoutCapture output;
    type("living");
    expectFocusOnRowInView(600);
    type(" r");
    expectFocusOnRowInView(1100);
    EXPECT_EQ(output.written(), "");
    EXPECT_TRUE(loaded.castButton(1100)->isEnabled());
}

TEST_F(TypingTest, TypingOnThePopUpNeverChangesTheMediaType)
{
    const int mediaType = loaded.mediaTypeBox()->currentIndex();
    type("L");
    expectFocusOnRowInView(600);

    // "s" would pick "Screen" and "a" "App", were the letters the pop-up's.
    loaded.mediaTypeBox()->setFocus(Qt::TabFocusReason);
    type("sa");
    EXPECT_EQ(loaded.mediaTypeBox()->currentIndex(), mediaType);
    EXPECT_EQ(QApplication::focusWidget(), loaded.mediaTypeBox());
}

TEST(TypeAheadTest, SearchesFromTheRowAfterTheCurrentOneAndGathersLettersTypedWithinASecond)
{
    const std::vector<Receiver> receivers{Receiver{.friendlyName = "Kitchen", .host = "h", .id = "1", .port = 1},
                                          Receiver{.friendlyName = "kids", .host = "h", .id = "2", .port = 1},
                                          Receiver{.friendlyName = "Attic", .host = "h", .id = "3", .port = 1},
                                          Receiver{.friendlyName = "Kino", .host = "h", .id = "4", .port = 1},
                                          Receiver{.friendlyName = "", .host = "h", .id = "5", .port = 1},
                                          Receiver{.friendlyName = "KKBox", .host = "h", .id = "6", .port = 1}};
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start{};
    const auto at = [&](int milliseconds) { return start + std::chrono::milliseconds(milliseconds); };

    const struct {
        const char* what;
        std::vector<std::pair<const char*, int>> keys; // letters and the time they are typed at
        std::optional<std::size_t> current;
        std::optional<std::size_t> found;
    } cases[] = {
        {"from no row, the first match", {{"k", 0}}, std::nullopt, 0},
        {"a new search starts after the current row", {{"k", 0}}, 0, 1},
        {"letter case does not matter", {{"A", 0}}, std::nullopt, 2},
        {"the search wraps around", {{"k", 0}}, 5, 0},
        {"letters within a second gather", {{"k", 0}, {"i", 999}, {"n", 1500}}, std::nullopt, 3},
        {"after a second a new search begins: \"a\", not \"ka\"", {{"k", 0}, {"a", 1000}}, std::nullopt, 2},
        {"nothing matches", {{"z", 0}}, 1, std::nullopt},
        {"an empty name matches nothing", {{"\u00e9", 0}}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TypeAhead search(receivers);
        std::optional<std::size_t> current = c.current;
        std::optional<std::size_t> found;
        for (const auto& [letters, time] : c.keys) {
            found = search.type(QString::fromUtf8(letters), at(time), current);
            if (found)
                current = found;
        }
        EXPECT_EQ(found, c.found);
    }

    // One letter typed again and again steps through the names that begin with it.
    TypeAhead search(receivers);
    std::optional<std::size_t> current;
    std::vector<std::size_t> visited;
    for (int i = 0; i < 5; ++i) {
        current = search.type("k", at(i * 100), current);
        visited.push_back(current.value());
    }
    EXPECT_EQ(visited, (std::vector<std::size_t>{0, 1, 3, 5, 0}));
}

TEST(TypeAheadTest, ExtendingTakesLettersOnlyWhileASearchGoesOnAndOnlyWhenTheyStillFindAName)
{
    const std::vector<Receiver> receivers{Receiver{.friendlyName = "Kitchen", .host = "h", .id = "1", .port = 1},
                                          Receiver{.friendlyName = "Kitchen TV", .host = "h", .id = "2", .port = 1}};
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start{};
    const auto at = [&](int milliseconds) { return start + std::chrono::milliseconds(milliseconds); };

    TypeAhead search(receivers);
    EXPECT_EQ(search.extend(" ", at(0), std::nullopt), std::nullopt);
    EXPECT_EQ(search.type("kitchen", at(10), std::nullopt), 0u);
    EXPECT_EQ(search.extend(" ", at(20), 0), 1u);
    // "kitchen x" finds nothing: the search stays "kitchen ", and "t" goes on from there.
    EXPECT_EQ(search.extend("x", at(30), 1), std::nullopt);
    EXPECT_EQ(search.type("t", at(40), 1), 1u);
    // After a pause there is no search to extend.
    EXPECT_EQ(search.extend(" ", at(1100), 1), std::nullopt);
}

class MixedHeightsTest : public LongListTest {
protected:
    MixedHeightsTest() : LongListTest(withTallRow()) {}

    static std::vector<Receiver> withTallRow()
    {
        std::vector<Receiver> receivers = numberedReceivers(longList);
        receivers[1000] =
            Receiver{.friendlyName = "Tall\nthree\nlines", .host = "10.9.9.9", .id = "tall", .port = 7300};
        return receivers;
    }
};

TEST_F(MixedHeightsTest, ARowTallerThanTheOthersIsShownWholeAndTheRangeFollowsIt)
{
    const int rangeBefore = scrollBar()->maximum();
    const int usualHeight = loaded.row(0)->height();

    type("tall");
    expectFocusOnRowInView(1000);
    const int extra = loaded.row(1000)->height() - usualHeight;
    EXPECT_GT(extra, 0);
    EXPECT_EQ(scrollBar()->maximum(), rangeBefore + extra);
    // The rows below it moved down to make room.
    EXPECT_EQ(loaded.row(1001)->y() - loaded.row(1000)->y(), loaded.row(1)->y() - loaded.row(0)->y() + extra);

    press(Qt::Key_End);
    expectFocusOnRowInView(longList - 1);
}

TEST(ShortListTest, AListThatFitsShowsNoScrollBarAndKeepsTheStackedLayout)
{
    LoadedPanel loaded(initDataWith({livingRoom(), kitchen(), bedroom()}));
    loaded.showAndActivate();
    const QScrollArea* list = loaded.list();
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());
    EXPECT_EQ(list->viewport()->height(), list->widget()->height());

    // As a vertical stack with 8 around everything: heading, then a separator and a row for each
    // receiver, the panel ending 8 below the last row.
    EXPECT_EQ(loaded.headingLine().top(), 8);
    int expectedTop = 8 + loaded.headingLine().height() + 8;
    const std::vector<QRect> lines = linesIn(&loaded.panel);
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (const QRect& shown : {lines[i], inWindow(loaded.row(i))}) {
            SCOPED_TRACE((shown == lines[i] ? "the line above row " : "row ") + std::to_string(i));
            EXPECT_EQ(shown.top(), expectedTop);
            EXPECT_EQ(shown.left(), 8);
            EXPECT_EQ(shown.width(), 350 - 2 * 8);
            expectedTop += shown.height() + 8;
        }
    }
    // The separator is the 3-pixel sunken line it always was: what a QFrame of that shape draws.
    EXPECT_EQ(lines[0].height(), 3);
    QFrame sunken;
    sunken.setFrameShape(QFrame::HLine);
    sunken.setFrameShadow(QFrame::Sunken);
    sunken.resize(lines[0].size());
    EXPECT_EQ(loaded.panel.grab(lines[0]).toImage(),
              sunken.grab().toImage().convertToFormat(loaded.panel.grab(lines[0]).toImage().format()));
    EXPECT_EQ(loaded.panel.height(), expectedTop);
}

} // namespace
} // namespace receiver_selector::test
