// SPDX-License-Identifier: MIT
// The panel's content as a person sees it and uses it: the heading line and the rows in order,
// preselection, a cast, the title, the width, and the document's texts shown exactly as written.
#include "LoadedPanel.h"
#include "NamedRows.h"
#include "StdoutCapture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace receiver_selector::test {
namespace {

// Drives a whole panel through its widgets: a test fills an InitData, gives it to a LoadedPanel,
// and then reads texts, geometry and the line written to stdout. Row i stands for the i-th
// receiver of that InitData, and expectations are indexed the same way. Tests that measure
// geometry or send input call showAndActivate first, and the StdoutCapture is made before the
// click whose output it must hold. The two helpers here turn widgets into string lists, so one
// comparison covers count, order and wording.
QStringList itemTexts(const QComboBox* comboBox)
{
    QStringList texts;
    for (int i = 0; i < comboBox->count(); ++i)
        texts.append(comboBox->itemText(i));
    return texts;
}

QStringList textsOf(const std::vector<QLabel*>& labels)
{
    QStringList texts;
    for (const QLabel* label : labels)
        texts.append(label->text());
    return texts;
}

TEST(PanelContentTest, ShowsTheHeadingLineThenASeparatorAndARowPerReceiverInInputOrder)
{
    const std::vector<Receiver> receivers{livingRoom(), kitchen(), bedroom()};
    // Expected as host:port, in the order of the receivers. The IPv6 host stands in brackets,
    // which keep its own colons apart from the one before the port.
    const QStringList addresses{"192.168.1.20:4711", "192.168.1.31:7300", "[fe80::1]:6420"};
    LoadedPanel loaded(initDataWith(receivers));
    loaded.showAndActivate();

    // The heading: "Cast", the pop-up, "to", on one line, left to right.
    const std::vector<QLabel*> heading = loaded.headingLabels();
    EXPECT_EQ(textsOf(heading), (QStringList{"Cast", "to"}));
    // Both entries are indexed below, so a wrong count has to end the test here rather than read
    // past the end.
    ASSERT_EQ(heading.size(), 2u);
    EXPECT_LT(inWindow(heading[0]).right(), inWindow(loaded.mediaTypeBox()).left());
    EXPECT_LT(inWindow(loaded.mediaTypeBox()).right(), inWindow(heading[1]).left());
    // The order matters beyond looks: an item's index is the raw value of its media type, which
    // the preselection and casting tests rely on.
    EXPECT_EQ(itemTexts(loaded.mediaTypeBox()), (QStringList{"App", "Tab", "Screen"}));

    // Below it, top to bottom: a line, then the row of a receiver, for each receiver.
    const std::vector<QRect> lines = linesIn(&loaded.panel);
    // One line for each receiver, so three receivers give three lines and none follows the last
    // row. The loop indexes lines by receiver and needs the counts to agree.
    ASSERT_EQ(lines.size(), receivers.size());
    int bottomOfAbove = loaded.headingLine().bottom();
    for (std::size_t i = 0; i < receivers.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const QRect line = lines[i];
        const QRect row = inWindow(loaded.row(i));
        EXPECT_LT(bottomOfAbove, line.top());
        EXPECT_LT(line.bottom(), row.top());
        bottomOfAbove = row.bottom();
        EXPECT_EQ(textsOf(labelsIn(loaded.row(i))), (QStringList{QString::fromStdString(receivers[i].friendlyName),
                                                                 addresses[static_cast<qsizetype>(i)]}));
        EXPECT_EQ(loaded.castButton(i)->text(), "Cast");
    }
}

TEST(PanelContentTest, AnEmptyListGivesTheHeadingLineAlone)
{
    LoadedPanel loaded(initDataWith({}));
    loaded.showAndActivate();

    // Looks through the whole panel rather than the heading alone, so a label standing in for the
    // missing rows would fail here too.
    EXPECT_EQ(textsOf(labelsIn(&loaded.panel)), (QStringList{"Cast", "to"}));
    EXPECT_TRUE(linesIn(&loaded.panel).empty());
    EXPECT_TRUE(loaded.panel.findChildren<QPushButton*>().isEmpty());
    EXPECT_TRUE(loaded.existingRows().empty());
    // The panel ends 8 below the heading line.
    EXPECT_EQ(loaded.headingLine().top(), 8);
    EXPECT_EQ(loaded.panel.height(), loaded.headingLine().bottom() + 1 + 8);
}

class PreselectionTest : public ::testing::TestWithParam<MediaType> {};

// Raw values double as item indexes: app 0, tab 1, screen 2. The panel is not shown first, so the
// preselection has to be in place as soon as it is loaded.
TEST_P(PreselectionTest, ThePopUpShowsTheDefaultMediaType)
{
    LoadedPanel loaded(initDataWith({livingRoom()}, GetParam()));
    EXPECT_EQ(loaded.mediaTypeBox()->currentIndex(), rawValue(GetParam()));
    EXPECT_EQ(loaded.mediaTypeBox()->currentText(), itemTexts(loaded.mediaTypeBox())[rawValue(GetParam())]);
}

// Names the instances of both suites that run over the media types. The array is indexed by raw
// value, so it has to keep the enum's order, and a further media type needs an entry here or the
// read goes past the end.
std::string mediaTypeName(const ::testing::TestParamInfo<MediaType>& row)
{
    const char* const names[] = {"app", "tab", "screen"};
    return names[rawValue(row.param)];
}

INSTANTIATE_TEST_SUITE_P(EachMediaType, PreselectionTest,
                         ::testing::Values(MediaType::app, MediaType::tab, MediaType::screen), mediaTypeName);

TEST(PanelContentTest, ACastWritesThePressedRowsReceiverWithThePickedMediaTypeAndDisablesEverything)
{
    LoadedPanel loaded(initDataWith({livingRoom(), kitchen(), bedroom()}, MediaType::app));
    loaded.showAndActivate();
    StdoutCapture output;

    // The pop-up starts at app, index 0, so two Down keys take it to index 2, screen. The pick is
    // changed after loading, which shows that the cast reports the current item and not the
    // default from the InitData.
    QTest::keyClick(loaded.mediaTypeBox(), Qt::Key_Down);
    QTest::keyClick(loaded.mediaTypeBox(), Qt::Key_Down);
    QTest::mouseClick(loaded.castButton(1), Qt::LeftButton);

    // Compares the whole output, so anything written besides the one selection line fails as well.
    EXPECT_EQ(output.written(), selectionLineFor(kitchen(), MediaType::screen));
    EXPECT_FALSE(loaded.mediaTypeBox()->isEnabled());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(loaded.castButton(i)->isEnabled()) << "row " << i;
        // The spinner marks the pressed row alone, while the buttons of all three rows are
        // disabled.
        EXPECT_EQ(loaded.row(i)->spinner()->isVisible(), i == 1) << "row " << i;
    }
    EXPECT_TRUE(loaded.row(1)->spinner()->isAnimating());

    // Nothing can be pressed any more: a second selection is never written.
    QTest::mouseClick(loaded.castButton(0), Qt::LeftButton);
    // The mouse on one row and the keyboard on another, so that both ways of pressing a button are
    // tried on rows other than the one being cast to.
    QTest::keyClick(loaded.castButton(2), Qt::Key_Space);
    EXPECT_EQ(output.written(), selectionLineFor(kitchen(), MediaType::screen));
}

TEST(PanelContentTest, RowsWithEqualReceiversEachShowTheirOwnAndReportTheirOwn)
{
    // Name and id are the same in both; only host and port differ. A panel that looked a receiver
    // up by id or name would find the first one, so the test presses the second row and expects
    // the second receiver back.
    const Receiver first{"Twin", "10.0.0.1", "same-id", 1};
    const Receiver second{"Twin", "10.0.0.2", "same-id", 2};
    LoadedPanel loaded(initDataWith({first, second}));
    loaded.showAndActivate();
    StdoutCapture output;

    // Each row shows its own name and address, inside itself, one below the other.
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const QLabel* name = LoadedPanel::nameLabel(loaded.row(i));
        EXPECT_EQ(name->text(), "Twin");
        EXPECT_TRUE(name->isVisible());
        EXPECT_TRUE(inWindow(loaded.row(i)).contains(inWindow(name)));
    }
    EXPECT_LT(inWindow(loaded.row(0)).bottom(), inWindow(loaded.row(1)).top());
    EXPECT_EQ(LoadedPanel::addressLabel(loaded.row(1))->text(), "10.0.0.2:2");

    QTest::mouseClick(loaded.castButton(1), Qt::LeftButton);

    // No media type was handed to initDataWith, and tab is what the selection then carries.
    EXPECT_EQ(output.written(), selectionLineFor(second, MediaType::tab));
}

TEST(PanelContentTest, AnIpv6HostShowsInBracketsWhileTheSelectionEchoesItAsTheDocumentGaveIt)
{
    const Receiver receiver{
        .friendlyName = "Bedroom TV", .host = "fe80::1c2d:3e4f%eth0", .id = "bedroom-tv", .port = 6420};
    LoadedPanel loaded(initDataWith({receiver}));
    loaded.showAndActivate();
    StdoutCapture output;

    // The brackets enclose the whole host, the zone after the percent sign included, and the port
    // follows outside them.
    EXPECT_EQ(LoadedPanel::addressLabel(loaded.row(0))->text(), "[fe80::1c2d:3e4f%eth0]:6420");
    // A screen reader hears the address as it is shown.
    EXPECT_EQ(loaded.castButton(0)->accessibleDescription(), "[fe80::1c2d:3e4f%eth0]:6420");

    QTest::mouseClick(loaded.castButton(0), Qt::LeftButton);

    EXPECT_EQ(output.written(), selectionLineFor(receiver, MediaType::tab));
    // Spells the host out literally, so that the check does not rest on selectionLineFor alone:
    // brackets are for display and must not reach the written line.
    EXPECT_NE(output.written().find(R"("host":"fe80::1c2d:3e4f%eth0")"), std::string::npos) << output.written();
}

class EqualMediaTypeTextsTest : public ::testing::TestWithParam<MediaType> {};

TEST_P(EqualMediaTypeTextsTest, StillGiveThreeItemsEachStandingForItsOwnType)
{
    const MediaType picked = GetParam();
    // Loaded with app whatever the parameter is, so that the key presses below always count from
    // index 0.
    InitData same = initDataWith({livingRoom()}, MediaType::app);
    // With three equal texts, a search by text would stop at the first item and report app for
    // each pick. Only the item's position can tell them apart.
    same.i18n_mediaTypeApp = "Same";
    same.i18n_mediaTypeTab = "Same";
    same.i18n_mediaTypeScreen = "Same";
    LoadedPanel loaded(same);
    loaded.showAndActivate();
    EXPECT_EQ(itemTexts(loaded.mediaTypeBox()), (QStringList{"Same", "Same", "Same"}));
    StdoutCapture output;

    // One Down key for each index to move: none for app, one for tab, two for screen.
    for (int step = 0; step < rawValue(picked); ++step)
        QTest::keyClick(loaded.mediaTypeBox(), Qt::Key_Down);
    QTest::mouseClick(loaded.castButton(0), Qt::LeftButton);

    EXPECT_EQ(output.written(), selectionLineFor(livingRoom(), picked));
}

INSTANTIATE_TEST_SUITE_P(EachMediaType, EqualMediaTypeTextsTest,
                         ::testing::Values(MediaType::app, MediaType::tab, MediaType::screen), mediaTypeName);

TEST(PanelContentTest, TheTitleIsEmptyUntilThePanelIsShownThenReadsTheExtensionName)
{
    LoadedPanel loaded(initDataWith({livingRoom()}));
    // Read before showAndActivate, since the title is set only once the panel is shown.
    EXPECT_EQ(loaded.panel.windowTitle(), "");

    loaded.showAndActivate();
    EXPECT_EQ(loaded.panel.windowTitle(), "Beam Lantern");

    InitData untitled = initDataWith({});
    untitled.i18n_extensionName = "";
    LoadedPanel emptyTitle(untitled);
    emptyTitle.showAndActivate();
    EXPECT_EQ(emptyTitle.panel.windowTitle(), "");
    // The title is empty before showing too, so this tells an untitled panel that did open from
    // one that never appeared.
    EXPECT_TRUE(emptyTitle.panel.isVisible());
}

struct WidthCase {
    const char* name;
    std::vector<Receiver> receivers;
    // Past what 350 shows, a name widens the panel up to half the screen's width.
    bool widened = false;
    friend void PrintTo(const WidthCase& row, std::ostream* out) { *out << row.name; }
};

class PanelWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(PanelWidthTest, ThePanelIs350WideOrWiderForANameAndRowsSpanItLess8OnEachSide)
{
    LoadedPanel loaded(initDataWith(GetParam().receivers));
    loaded.showAndActivate();
    // The widened width is half the screen's available width in whole pixels, so it depends on the
    // machine: 1920 available gives 960. The 200 letters of the long name need more than that,
    // which makes the half a cap.
    const int width = GetParam().widened ? loaded.panel.screen()->availableGeometry().width() / 2 : 350;
    EXPECT_EQ(loaded.panel.width(), width);
    EXPECT_GT(loaded.panel.height(), 0);
    // Runs zero times for the case without receivers, which is then checked for its width and a
    // height above zero only.
    for (std::size_t i = 0; i < GetParam().receivers.size(); ++i) {
        const QRect row = inWindow(loaded.row(i));
        EXPECT_EQ(row.left(), 8);
        // QRect::right() is the last column inside, hence the further 1. In a panel 350 wide a row
        // runs from column 8 to 341, which is 334 columns, with 8 left free on each side.
        EXPECT_EQ(row.right(), width - 8 - 1);
        // The cast button stays whole inside the row, however long the name.
        const QRect button = inWindow(loaded.castButton(i));
        EXPECT_TRUE(row.contains(button));
        EXPECT_EQ(button.width(), 100);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, PanelWidthTest,
    ::testing::Values(WidthCase{"TwoReceivers", {livingRoom(), kitchen()}}, WidthCase{"NoReceivers", {}},
                      WidthCase{"AVeryLongName", {{std::string(200, 'W'), "host.example", "long", 1}}, true}),
    RowName());

struct LongNameCase {
    const char* name;
    Receiver receiver;
    friend void PrintTo(const LongNameCase& row, std::ostream* out) { *out << row.name; }
};

class LongNameWidthTest : public ::testing::TestWithParam<LongNameCase> {};

TEST_P(LongNameWidthTest, ALongNameThatFitsInHalfTheScreenIsShownWholeThePanelAsWideAsItNeeds)
{
    // The long name goes in the second row, below an ordinary one, so a single row has to widen
    // the whole panel.
    LoadedPanel loaded(initDataWith({livingRoom(), GetParam().receiver}));
    loaded.showAndActivate();
    // qobject_cast gives null when the label is not an ElidingLabel. The two asserts stop the test
    // then, before isTruncated() is called through the pointer.
    const auto* name = qobject_cast<const widgets::ElidingLabel*>(LoadedPanel::nameLabel(loaded.row(1)));
    const auto* address = qobject_cast<const widgets::ElidingLabel*>(LoadedPanel::addressLabel(loaded.row(1)));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(address, nullptr);
    EXPECT_FALSE(name->isTruncated());
    EXPECT_FALSE(address->isTruncated());
    // Both bounds are strict, so the width comes from the text and not from the minimum of 350 or
    // the cap at half the screen. On a screen too narrow for the name the second bound fails.
    EXPECT_GT(loaded.panel.width(), 350);
    EXPECT_LT(loaded.panel.width(), loaded.panel.screen()->availableGeometry().width() / 2);
    // No wider than it needs: the longer of the two texts fills its room.
    EXPECT_LE(std::max(name->width() - name->sizeHint().width(), address->width() - address->sizeHint().width()), 1);
}

// Names in the scripts whose widths add up from their letters, and in those that are shaped.
INSTANTIATE_TEST_SUITE_P(
    Scripts, LongNameWidthTest,
    ::testing::Values(
        // "Arbeitszimmer im Obergeschoss", as long as a German room's name is, and a long host.
        LongNameCase{"German", {"Arbeitszimmer im Obergeschoss Süd", "arbeitszimmer.heimnetz.example", "study", 4711}},
        LongNameCase{"Russian", {"Переговорная на третьем этаже", "10.0.0.7", "meeting", 8009}},
        LongNameCase{"JapaneseAndLatin",
                     {"第三会議室の天井プロジェクターと音響装置 Beamer 12", "10.0.0.8", "projector", 8009}},
        LongNameCase{"CombiningAccents",
                     {"Salle de re\u0301union du deuxie\u0300me e\u0301tage", "10.0.0.9", "salle", 8009}},
        LongNameCase{"Arabic", {"غرفة الاجتماعات الكبيرة في الطابق الثاني", "10.0.0.10", "arabic", 8009}}),
    RowName());

TEST(PanelContentTest, TheDocumentsTextsAreShownAsPlainText)
{
    // Designated initializers have to follow the order in which InitData declares its members, so
    // a new text belongs at its place in that order.
    const InitData marked{.receivers = {{"<b>x</b>", "<i>host</i>", "id", 1}},
                          .defaultMediaType = MediaType::app,
                          .i18n_extensionName = "<u>Title</u>",
                          .i18n_castButtonTitle = "Cast & play",
                          .i18n_mediaTypeApp = "<img src=\"file:///etc/hostname\">",
                          .i18n_mediaTypeTab = "Tab",
                          .i18n_mediaTypeScreen = "Screen",
                          .i18n_mediaSelectCastLabel = "<h1>Cast</h1>",
                          .i18n_mediaSelectToLabel = "line one\nline two"};
    LoadedPanel loaded(marked);
    loaded.showAndActivate();

    const QLabel* name = LoadedPanel::nameLabel(loaded.row(0));
    // text() returns the string as it was set even if the label draws it as markup. The size hints
    // further down are what show how it is drawn.
    EXPECT_EQ(name->text(), "<b>x</b>");
    EXPECT_EQ(LoadedPanel::addressLabel(loaded.row(0))->text(), "<i>host</i>:1");
    EXPECT_EQ(textsOf(loaded.headingLabels()), (QStringList{"<h1>Cast</h1>", "line one\nline two"}));
    EXPECT_EQ(loaded.mediaTypeBox()->itemText(0), "<img src=\"file:///etc/hostname\">");
    EXPECT_EQ(loaded.panel.windowTitle(), "<u>Title</u>");

    // Read as markup, "<b>x</b>" would show a single bold x; as text it is eight characters wide,
    // and the second line of the label makes it taller than one line.
    QLabel single("x");
    // Four is a threshold between the two readings: a lone bold x is about one x wide, while eight
    // characters stay above four even though some are narrower than an x.
    EXPECT_GT(name->sizeHint().width(), 4 * single.sizeHint().width());
    EXPECT_GT(loaded.headingLabel("line one\nline two")->sizeHint().height(), single.sizeHint().height() * 3 / 2);

    // The ampersand is part of the caption, not a mnemonic that swallows it.
    EXPECT_TRUE(loaded.castButton(0)->shortcut().isEmpty());
    // The accessible name is the caption, a space and the receiver's name, which tells apart
    // buttons that share a caption. Qt writes a literal ampersand in button text as two, and that
    // doubling must not show up here.
    EXPECT_EQ(loaded.castButton(0)->accessibleName(), "Cast & play <b>x</b>");
    EXPECT_EQ(loaded.castButton(0)->accessibleDescription(), "<i>host</i>:1");
}

} // namespace
} // namespace receiver_selector::test
