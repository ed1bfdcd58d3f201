// SPDX-License-Identifier: MIT
// The panel's content as a person sees it and uses it: its structure, preselection, a cast, the
// title, the width, and the document's texts shown exactly as written.
#include "LoadedPanel.h"
#include "StdoutCapture.h"

#include <QFrame>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace selector::testing {
namespace {

QStringList itemTexts(const QComboBox* comboBox)
{
    QStringList texts;
    for (int i = 0; i < comboBox->count(); ++i)
        texts.append(comboBox->itemText(i));
    return texts;
}

// Checks order in two ways: by position in the lists of views, and by geometry, because views
// could be listed correctly and still be laid out in another order.
TEST(ViewControllerTest, StacksTheHeadingRowThenASeparatorAndARowPerReceiverInInputOrder)
{
    LoadedPanel loaded(initDataWith({livingRoom(), kitchen(), bedroom()}));

    const QList<QWidget*> arranged = loaded.mainStack()->arrangedSubviews();
    ASSERT_EQ(arranged.size(), 2);
    EXPECT_EQ(arranged[0]->objectName(), "headingRow");
    EXPECT_EQ(arranged[1], loaded.controller.receiverList());

    // Inside the list: a separator, then its row, for each receiver, top to bottom.
    const std::vector<Receiver> expected{livingRoom(), kitchen(), bedroom()};
    ASSERT_EQ(loaded.controller.receiverViews().size(), expected.size());
    const QList<QWidget*> listed = loaded.listedViews();
    // Three receivers give a separator and a row each, so six views. Receiver i has its separator
    // at 2i and its row at 2i + 1: for the second receiver, 2 and 3.
    ASSERT_EQ(listed.size(), 6);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QWidget* separator = listed[2 * static_cast<qsizetype>(i)];
        EXPECT_EQ(separator->objectName(), "separator");
        EXPECT_EQ(listed[2 * static_cast<qsizetype>(i) + 1], loaded.row(i));
        EXPECT_LT(separator->geometry().bottom(), loaded.row(i)->geometry().top());
        // The first separator has no row above it to be compared with.
        if (i > 0) {
            EXPECT_LT(loaded.row(i - 1)->geometry().bottom(), separator->geometry().top());
        }
        // Rows are matched by id as well as by position, so a row built from the wrong receiver is
        // noticed even if the count is right.
        EXPECT_EQ(loaded.row(i)->receiver().id, expected[i].id);
        EXPECT_EQ(loaded.row(i)->findChild<QLabel*>("nameLabel")->text().toStdString(), expected[i].friendlyName);
    }

    // The casts are unchecked and rely on the heading being a StackView with labels at both ends,
    // so the size is asserted before anything is indexed.
    const auto* heading = static_cast<platform::StackView*>(arranged[0]);
    ASSERT_EQ(heading->arrangedSubviews().size(), 3);
    EXPECT_EQ(static_cast<QLabel*>(heading->arrangedSubviews()[0])->text(), "Cast");
    EXPECT_EQ(heading->arrangedSubviews()[1], loaded.popUp());
    EXPECT_EQ(static_cast<QLabel*>(heading->arrangedSubviews()[2])->text(), "to");
    EXPECT_EQ(itemTexts(loaded.popUp()), (QStringList{"App", "Tab", "Screen"}));
}

TEST(ViewControllerTest, AnEmptyListGivesTheHeadingRowAlone)
{
    LoadedPanel loaded(initDataWith({}));

    // Without receivers the list view isn't put into the main stack at all, not even empty, so no
    // separator is left beneath the heading.
    ASSERT_EQ(loaded.mainStack()->arrangedSubviews().size(), 1);
    EXPECT_EQ(loaded.mainStack()->arrangedSubviews()[0]->objectName(), "headingRow");
    EXPECT_TRUE(loaded.controller.receiverViews().empty());
    EXPECT_EQ(loaded.panel.findChild<QFrame*>("separator"), nullptr);
    EXPECT_TRUE(loaded.panel.findChildren<QPushButton*>().isEmpty());
}

TEST(ViewControllerTest, PreselectsTheDefaultMediaType)
{
    for (const MediaType mediaType : {MediaType::app, MediaType::tab, MediaType::screen}) {
        LoadedPanel loaded(initDataWith({livingRoom()}, mediaType));
        // The items stand in the order of the raw values, so an index can be turned into a media
        // type directly. Reordering the items without the values would break this.
        EXPECT_EQ(loaded.popUp()->currentIndex(), rawValue(mediaType));
    }
}

// A cast joins two parts of the panel: the pressed row supplies the receiver, the pop-up the media
// type. Picking a type other than the preselected one shows that it is read at the press.
TEST(ViewControllerTest, ACastWritesThePressedRowsReceiverWithThePickedMediaTypeAndDisablesEverything)
{
    LoadedPanel loaded(initDataWith({livingRoom(), kitchen(), bedroom()}, MediaType::app));
    loaded.showAndActivate();
    // Capturing starts once the panel is shown, so the comparison covers what the key presses and
    // clicks write.
    StdoutCapture output;

    // Two steps down from App pass Tab and end at Screen.
    QTest::keyClick(loaded.popUp(), Qt::Key_Down);
    QTest::keyClick(loaded.popUp(), Qt::Key_Down);
    QTest::mouseClick(loaded.castButton(1), Qt::LeftButton);

    EXPECT_EQ(output.written(), selectionLineFor(kitchen(), MediaType::screen));
    EXPECT_FALSE(loaded.popUp()->isEnabled());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(loaded.castButton(i)->isEnabled()) << "row " << i;
        // Only the pressed row, index 1, shows its spinner, though the buttons of all three are
        // disabled.
        EXPECT_EQ(loaded.row(i)->castingSpinner()->isVisible(), i == 1) << "row " << i;
    }
    EXPECT_TRUE(loaded.row(1)->castingSpinner()->isAnimating());

    // Nothing can be pressed any more: a second selection is never written.
    QTest::mouseClick(loaded.castButton(0), Qt::LeftButton);
    // One try with the mouse and one with the keyboard, on the two rows not yet pressed. The
    // output is then compared as a whole, so a further line would make it differ.
    QTest::keyClick(loaded.castButton(2), Qt::Key_Space);
    EXPECT_EQ(output.written(), selectionLineFor(kitchen(), MediaType::screen));
}

TEST(ViewControllerTest, RowsWithEqualReceiversEachReportTheirOwn)
{
    const Receiver twin("Twin", "10.0.0.1", "same-id", 1);
    LoadedPanel loaded(initDataWith({twin, Receiver("Twin", "10.0.0.2", "same-id", 2)}));
    loaded.showAndActivate();
    StdoutCapture output;

    QTest::mouseClick(loaded.castButton(1), Qt::LeftButton);

    EXPECT_EQ(output.written(), selectionLineFor(Receiver("Twin", "10.0.0.2", "same-id", 2), MediaType::tab));
}

TEST(ViewControllerTest, EqualMediaTypeTextsStillGiveThreeItemsEachStandingForItsOwnType)
{
    // With three equal texts a choice made by text would end at the first item, so the type has to
    // come from the index. A cast disables the panel, hence a new one for each type.
    for (const MediaType picked : {MediaType::app, MediaType::tab, MediaType::screen}) {
        InitData same({livingRoom()}, MediaType::app, "Media Router", "Cast", "Same", "Same", "Same", "Cast", "to");
        LoadedPanel loaded(same);
        loaded.showAndActivate();
        EXPECT_EQ(itemTexts(loaded.popUp()), (QStringList{"Same", "Same", "Same"}));
        StdoutCapture output;

        // The first item is preselected, so the raw value is also the number of steps: none for
        // app, one for tab, two for screen.
        for (int step = 0; step < rawValue(picked); ++step)
            QTest::keyClick(loaded.popUp(), Qt::Key_Down);
        QTest::mouseClick(loaded.castButton(0), Qt::LeftButton);

        EXPECT_EQ(output.written(), selectionLineFor(livingRoom(), picked));
    }
}

TEST(ViewControllerTest, TheTitleIsEmptyUntilThePanelIsShownThenReadsTheExtensionName)
{
    LoadedPanel loaded(initDataWith({livingRoom()}));
    // Loading the content alone doesn't set the title, so code that needs it must wait until the
    // panel is shown.
    EXPECT_EQ(loaded.panel.windowTitle(), "");

    loaded.showAndActivate();
    EXPECT_EQ(loaded.panel.windowTitle(), "Media Router");

    // An empty extension name is valid: the title stays empty, and the panel still opens.
    InitData untitled({}, MediaType::app, "", "Cast", "App", "Tab", "Screen", "Cast", "to");
    LoadedPanel emptyTitle(untitled);
    emptyTitle.showAndActivate();
    EXPECT_EQ(emptyTitle.panel.windowTitle(), "");
    EXPECT_TRUE(emptyTitle.panel.isVisible());
}

TEST(ViewControllerTest, ThePanelIs350WideAndRowsSpanItLess8OnEachSide)
{
    // A name of 200 wide letters asks for far more than 350. Unlike a long caption or heading, a
    // name is shortened and does not widen the panel.
    const Receiver longNamed(std::string(200, 'W'), "host.example", "long", 1);
    // With no receivers the inner loop does nothing, and that case checks the panel's size alone.
    for (const InitData& initData :
         {initDataWith({livingRoom(), kitchen()}), initDataWith({}), initDataWith({longNamed})}) {
        LoadedPanel loaded(initData);
        loaded.showAndActivate();
        EXPECT_EQ(loaded.panel.width(), 350);
        EXPECT_GT(loaded.panel.height(), 0);
        for (const ReceiverView* row : loaded.controller.receiverViews()) {
            const QRect inPanel(row->mapTo(&loaded.panel, QPoint(0, 0)), row->size());
            EXPECT_EQ(inPanel.left(), 8);
            // A row starts at 8 and is 334 wide, and QRect's right() is the last column inside: 8
            // + 334 - 1 = 341, which is 350 - 8 - 1.
            EXPECT_EQ(inPanel.right(), 350 - 8 - 1);
            // The cast button stays whole inside the row, however long the name.
            const QRect button(row->castButton()->mapTo(&loaded.panel, QPoint(0, 0)), row->castButton()->size());
            EXPECT_TRUE(inPanel.contains(button));
            EXPECT_EQ(button.width(), 100);
        }
    }
}

TEST(ViewControllerTest, TheDocumentsTextsAreShownAsPlainText)
{
    // Markup is put into every text that is checked below, since QLabel by default guesses from
    // the content whether a text is rich. The equalities show that the strings are kept whole;
    // text() would return the same string if it were drawn as markup, so the size checks further
    // down are needed too.
    InitData marked({Receiver("<b>x</b>", "<i>host</i>", "id", 1)}, MediaType::app, "<u>Title</u>", "Cast & play",
                    "<img src=\"file:///etc/hostname\">", "Tab", "Screen", "<h1>Cast</h1>", "line one\nline two");
    LoadedPanel loaded(marked);
    loaded.showAndActivate();

    const auto* name = loaded.row(0)->findChild<QLabel*>("nameLabel");
    EXPECT_EQ(name->text(), "<b>x</b>");
    EXPECT_EQ(loaded.row(0)->findChild<QLabel*>("addressLabel")->text(), "<i>host</i>:1");
    EXPECT_EQ(loaded.panel.findChild<QLabel*>("castLabel")->text(), "<h1>Cast</h1>");
    EXPECT_EQ(loaded.panel.findChild<QLabel*>("toLabel")->text(), "line one\nline two");
    EXPECT_EQ(loaded.popUp()->itemText(0), "<img src=\"file:///etc/hostname\">");
    EXPECT_EQ(loaded.panel.windowTitle(), "<u>Title</u>");

    // Read as markup, "<b>x</b>" would show a single bold x; as text it is eight characters wide,
    // and the second line of the label makes it taller than one line.
    QLabel single("x");
    // Four times the width of one x lies well between the two outcomes, even with narrow
    // characters such as < and / among the eight.
    EXPECT_GT(name->sizeHint().width(), 4 * single.sizeHint().width());
    // Two lines are about twice as high as one, so one and a half tells them apart with room for
    // margins. Read as markup, the line break would become a space and leave a single line.
    EXPECT_GT(loaded.panel.findChild<QLabel*>("toLabel")->sizeHint().height(), single.sizeHint().height() * 3 / 2);

    // The ampersand is part of the caption, not a mnemonic that swallows it.
    EXPECT_TRUE(loaded.castButton(0)->shortcut().isEmpty());
    // The accessible name is the caption, a space and the receiver's name, with a single
    // ampersand. Qt draws a literal ampersand on a button from a doubled one, so a name taken from
    // the escaped text would read "Cast && play".
    EXPECT_EQ(loaded.castButton(0)->accessibleName(), "Cast & play <b>x</b>");
    EXPECT_EQ(loaded.castButton(0)->accessibleDescription(), "<i>host</i>:1");
}

} // namespace
} // namespace selector::testing
