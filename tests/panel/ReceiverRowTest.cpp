// SPDX-License-Identifier: MIT
// A receiver row on its own: its address text, its button, and what a press does, heard or not.
#include "panel/ReceiverRow.h"
#include "LoadedPanel.h"
#include "NamedRows.h"
#include "widgets/ElidingLabel.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace receiver_selector::test {
namespace {

// Hears what a row reports of its presses, and sees what the row shows while it is told.
class PressRecorder {
public:
    // The slot holds references to this recorder and to the row, and lasts until stopListening()
    // or the end of the row. So no press may come once the recorder is gone. A second call would
    // replace the kept connection, and stopListening() would then end the newer one alone.
    void listenTo(ReceiverRow& row)
    {
        connection_ = QObject::connect(&row, &ReceiverRow::castPressed, [this, &row](const Receiver& receiver) {
            // Sampled inside the signal, because the spinner is already shown by the time a click
            // returns. This is how a test can tell that the report comes before the spinner.
            spinnerHiddenWhenTold.push_back(row.spinner()->isHidden());
            reported.push_back(receiver);
        });
    }
    void stopListening() { QObject::disconnect(connection_); }

    std::vector<Receiver> reported;
    // One entry for each entry of `reported`, at the same index, as both grow in the same call.
    std::vector<bool> spinnerHiddenWhenTold;

private:
    QMetaObject::Connection connection_;
};

struct AddressCase {
    const char* name;
    std::string host;
    // Signed and 64 bits wide, so that the cases can hold ports no network has, such as -1 and
    // 70000, and both ends of the range.
    std::int64_t port;
    std::string address;
    // GoogleTest finds this friend through its argument's type and prints a failing case by its
    // name, not as raw bytes.
    friend void PrintTo(const AddressCase& row, std::ostream* out) { *out << row.name; }
};

class AddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressTest, TheAddressIsTheHostAColonAndThePortInDecimalAnIpv6HostInBrackets)
{
    const AddressCase& c = GetParam();
    const Receiver receiver{.friendlyName = "Name", .host = c.host, .id = "id", .port = c.port};
    // The text is checked at its source first, then in the label and the accessible description. A
    // failure here points at the function, a failure further down alone at the row.
    EXPECT_EQ(addressText(receiver), c.address);
    ReceiverRow row(receiver, initDataWith({}));
    row.show();
    EXPECT_EQ(LoadedPanel::addressLabel(&row)->text().toStdString(), c.address);
    EXPECT_EQ(row.accessibleDescription().toStdString(), c.address);
    // The row's own copy, which a press reports, keeps the host as it came.
    EXPECT_EQ(row.receiver().host, c.host);
}

// A host with a colon in it is put in brackets, so that the port's colon can be told from the
// host's: "::1" with port 80 gives "[::1]:80". A host that is already one bracketed part stays as
// it is, as "[fe80::1]" does. A bracket at the start is not enough: "[::1]:7300" goes on after its
// closing bracket, so it is wrapped again and gives "[[::1]:7300]:80". Ports are written as they
// come, with no check of their range.
const AddressCase addressCases[] = {
    {"Port80", "192.168.1.20", 80, "192.168.1.20:80"},
    {"Port0", "192.168.1.20", 0, "192.168.1.20:0"},
    {"PortMinus1", "192.168.1.20", -1, "192.168.1.20:-1"},
    {"PortAbove65535", "192.168.1.20", 70000, "192.168.1.20:70000"},
    {"LargestPort", "h", std::numeric_limits<std::int64_t>::max(), "h:9223372036854775807"},
    {"SmallestPort", "h", std::numeric_limits<std::int64_t>::min(), "h:-9223372036854775808"},
    {"EmptyHost", "", 80, ":80"},
    {"HostName", "kitchen.local", 7300, "kitchen.local:7300"},
    {"Ipv6", "fe80::1c2d:3e4f", 6420, "[fe80::1c2d:3e4f]:6420"},
    {"Ipv6Loopback", "::1", 80, "[::1]:80"},
    {"Ipv6Unspecified", "::", 0, "[::]:0"},
    {"Ipv6NegativePort", "fe80::1", -1, "[fe80::1]:-1"},
    {"Ipv4MappedIpv6", "::ffff:192.168.1.20", 7300, "[::ffff:192.168.1.20]:7300"},
    {"Ipv6WithZone", "fe80::1%eth0", 6420, "[fe80::1%eth0]:6420"},
    {"Ipv6AlreadyInBrackets", "[fe80::1]", 80, "[fe80::1]:80"},
    {"EmptyBrackets", "[]", 80, "[]:80"},
    {"NameInBrackets", "[kitchen]", 80, "[kitchen]:80"},
    // Not one host in brackets: the brackets added show where the document's host ends.
    {"HostWithItsOwnPort", "[::1]:7300", 80, "[[::1]:7300]:80"},
    {"UnclosedBracket", "[fe80::1", 80, "[[fe80::1]:80"},
    {"TwoBracketedParts", "[a]:[b]", 80, "[[a]:[b]]:80"},
    {"AnyColon", "a:b", 80, "[a:b]:80"},
};

INSTANTIATE_TEST_SUITE_P(Addresses, AddressTest, ::testing::ValuesIn(addressCases), RowName());

TEST(ReceiverRowTest, TheNameStandsAboveTheAddressAndAnEmptyNameLeavesTheAddressShown)
{
    // The list holds C strings, and each pass makes its own std::string from one of them.
    for (const std::string name : {"Kitchen", ""}) {
        // Tells in a failure's message which of the two names was in use.
        SCOPED_TRACE(name);
        ReceiverRow row(Receiver{name, "10.0.0.1", "id", 7300}, initDataWith({}));
        row.show();
        const std::vector<QLabel*> labels = labelsIn(&row);
        // An empty name keeps its label, so the address is at index 1 in both passes. The
        // assertion ends the test before the indexing below could run past the end.
        ASSERT_EQ(labels.size(), 2u);
        EXPECT_EQ(labels[0]->text().toStdString(), name);
        EXPECT_EQ(labels[1]->text(), "10.0.0.1:7300");
        // y grows downwards, so the greater y is the lower label.
        EXPECT_GT(labels[1]->y(), labels[0]->y());
        // The address is the smaller print.
        EXPECT_LT(labels[1]->font().pixelSize(), labels[0]->font().pixelSize());
    }
}

struct CaptionCase {
    const char* name;
    std::string caption;
    friend void PrintTo(const CaptionCase& row, std::ostream* out) { *out << row.name; }
};

class CastButtonWidthTest : public ::testing::TestWithParam<CaptionCase> {};

// A row by itself holds its button at 100. The wider buttons that FitTest expects appear in a
// whole panel, which fits them to their caption.
TEST_P(CastButtonWidthTest, TheCastButtonStays100WideWhateverItsCaption)
{
    InitData initData = initDataWith({});
    initData.i18n_castButtonTitle = GetParam().caption;
    ReceiverRow row(livingRoom(), initData);
    row.show();
    EXPECT_EQ(row.castButton()->width(), 100);
}

INSTANTIATE_TEST_SUITE_P(Captions, CastButtonWidthTest,
                         ::testing::Values(CaptionCase{"Short", "Cast"}, CaptionCase{"Empty", ""},
                                           CaptionCase{"FarTooLong",
                                                       "A caption far too long to fit into one hundred pixels"}),
                         RowName());

TEST(ReceiverRowTest, ALongNameIsShortenedToLeaveTheButtonWholeAndShownInFullAsATooltip)
{
    const std::string longName = "The receiver in the large conference room on the second floor";
    ReceiverRow row(Receiver{longName, "conference-room-2.example.com", "id", 7300}, initDataWith({}));
    // Without a fixed width the row, shown as a window of its own, would take the width its
    // contents ask for, and the name might not have to be shortened.
    row.setFixedWidth(334);
    row.show();

    const QLabel* name = LoadedPanel::nameLabel(&row);
    // The size hint is the room the whole name asks for, so a label narrower than its hint cannot
    // show all of it.
    EXPECT_LT(name->width(), name->sizeHint().width());
    // Shortening changes what is drawn, not text(), which still gives the whole name.
    EXPECT_EQ(name->text().toStdString(), longName);
    // Compared as a person reads it, since the raw tooltip string may carry markup around the
    // name.
    EXPECT_EQ(toolTipAsShown(name).toStdString(), longName);
    // QRect::right() is the last column inside the rectangle, left + width - 1. In a row 334 wide
    // the last column is 333, hence the - 1.
    EXPECT_LE(row.castButton()->geometry().right(), row.width() - 1);
    EXPECT_EQ(row.castButton()->width(), 100);

    // A name that fits needs no tooltip.
    ReceiverRow shortRow(kitchen(), initDataWith({}));
    shortRow.setFixedWidth(334);
    shortRow.show();
    EXPECT_EQ(LoadedPanel::nameLabel(&shortRow)->toolTip(), "");
}

// One name in two forms: `text` goes into the receiver and must come back unchanged from text()
// and for screen readers, while `lines` is what the label and its tooltip show.
struct ControlCharacterCase {
    const char* name;
    QString text;
    // Its lines as a person sees them, one below the other.
    QString lines;
    friend void PrintTo(const ControlCharacterCase& row, std::ostream* out) { *out << row.name; }
};

// Every line break that Unicode knows ends a line of the name, a tab is a space, and other
// controls show as the font shows them.
const ControlCharacterCase controlCharacterCases[] = {
    {"Tab", QStringLiteral("tab\there x"), QStringLiteral("tab here x")},
    {"LineFeed", QStringLiteral("two\nlines"), QStringLiteral("two\nlines")},
    {"LineSeparator", QStringLiteral("one\u2028two three"), QStringLiteral("one\ntwo three")},
    {"ParagraphSeparator", QStringLiteral("one\u2029two"), QStringLiteral("one\ntwo")},
    {"CarriageReturn", QStringLiteral("one\rtwo"), QStringLiteral("one\ntwo")},
    {"CarriageReturnLineFeed", QStringLiteral("one\r\ntwo"), QStringLiteral("one\ntwo")},
    {"VerticalTabAndFormFeed", QStringLiteral("a\vb\fc"), QStringLiteral("a\nb\nc")},
    {"NextLine", QStringLiteral("one\u0085two"), QStringLiteral("one\ntwo")},
    {"EmptyLines", QStringLiteral("\n\u2028x\n"), QStringLiteral("\n\nx\n")},
    {"OtherControls", QStringLiteral("a\u0001b\u001bc\u007f"), QStringLiteral("a\u0001b\u001bc\u007f")},
};

class ControlCharacterNameTest : public ::testing::TestWithParam<ControlCharacterCase> {
public:
    // The row as wide as the panel makes it.
    static constexpr int rowWidth = 334;

    // The cast gives null if the name's label is of another class; the tests count on it being an
    // ElidingLabel.
    static widgets::ElidingLabel* nameOf(const ReceiverRow& row)
    {
        return qobject_cast<widgets::ElidingLabel*>(LoadedPanel::nameLabel(&row));
    }
    // Asks Qt's accessibility interface, as a screen reader does. The widget's accessibleName
    // property would be empty where nobody set it, even though a label's text is read out. The
    // interface belongs to Qt and must not be deleted here.
    static QString accessibleName(QWidget* widget)
    {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    }
};

TEST_P(ControlCharacterNameTest, ANameThatFitsIsShownWholeLineByLineWithoutATooltip)
{
    const ControlCharacterCase& c = GetParam();
    ReceiverRow row(Receiver{.friendlyName = c.text.toStdString(), .host = "10.0.0.1", .id = "id", .port = 7300},
                    initDataWith({}));
    row.setFixedWidth(rowWidth);
    row.show();

    widgets::ElidingLabel* name = nameOf(row);
    EXPECT_EQ(name->shownText(), c.lines);
    EXPECT_FALSE(name->isTruncated());
    EXPECT_EQ(name->toolTip(), "");
    // As tall as its lines: none of them is cut off below.
    EXPECT_GE(name->height(), static_cast<int>(c.lines.count(u'\n') + 1) * name->fontMetrics().height());
    // The breaks and tabs are replaced in the shown text alone; here a tab is still a tab.
    EXPECT_EQ(name->text(), c.text);
    EXPECT_EQ(accessibleName(name), c.text);
}

TEST_P(ControlCharacterNameTest, ANameThatIsShortenedHasItsWholeTextInItsTooltipAndForScreenReaders)
{
    const ControlCharacterCase& c = GetParam();
    // The added words hold no control characters, so the same tail fits both the name and its
    // expected lines. They are there to make the name too long for the row.
    const QString longName = c.text + QStringLiteral(" the receiver in the large conference room on the second floor");
    const QString longLines =
        c.lines + QStringLiteral(" the receiver in the large conference room on the second floor");
    ReceiverRow row(Receiver{.friendlyName = longName.toStdString(), .host = "10.0.0.1", .id = "id", .port = 7300},
                    initDataWith({}));
    row.setFixedWidth(rowWidth);
    row.show();

    widgets::ElidingLabel* name = nameOf(row);
    EXPECT_TRUE(name->isTruncated());
    EXPECT_TRUE(name->shownText().endsWith(u'…')) << name->shownText().toStdString();
    // The tooltip has the breaks as lines, like the label, whereas the three checks below expect
    // the name with its characters as they came.
    EXPECT_EQ(toolTipAsShown(name), longLines);
    EXPECT_EQ(name->text(), longName);
    EXPECT_EQ(accessibleName(name), longName);
    // Qt falls back to the tooltip when a widget has no accessible description of its own, which
    // would give the converted lines, and any markup with them.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(name)->text(QAccessible::Description), longName);
}

INSTANTIATE_TEST_SUITE_P(Names, ControlCharacterNameTest, ::testing::ValuesIn(controlCharacterCases), RowName());

TEST(ReceiverRowTest, AShortenedNameThatLooksLikeMarkupHasItsTooltipAsWritten)
{
    const std::string tail = " the receiver in the large conference room on the second floor";
    // Each text has a tag or an entity that rich text would swallow or change: "a &amp; b" would
    // read "a & b", and the first would lose its tags and turn bold. The tail makes the name long
    // enough to be shortened, without which there would be no tooltip to look at.
    for (const std::string text : {"<b>Den</b>", "Den &lt;TV&gt;", "<img src=\"file:///etc/hostname\">", "a &amp; b"}) {
        SCOPED_TRACE(text);
        ReceiverRow row(Receiver{.friendlyName = text + tail, .host = "10.0.0.1", .id = "id", .port = 7300},
                        initDataWith({}));
        row.setFixedWidth(ControlCharacterNameTest::rowWidth);
        row.show();

        const QLabel* name = LoadedPanel::nameLabel(&row);
        EXPECT_EQ(toolTipAsShown(name).toStdString(), text + tail);
        // Nobody hears the markup that keeps the tooltip literal.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(const_cast<QLabel*>(name))
                      ->text(QAccessible::Description)
                      .toStdString(),
                  text + tail);
    }
}

TEST(ReceiverRowTest, DisablingTheRowDisablesItsButtonAlone)
{
    ReceiverRow row(livingRoom(), initDataWith({}));
    row.show();
    EXPECT_TRUE(row.isCastEnabled());

    // Not the same as QWidget::setEnabled(), which would disable the children too, labels
    // included.
    row.setCastEnabled(false);

    EXPECT_FALSE(row.isCastEnabled());
    EXPECT_FALSE(row.castButton()->isEnabled());
    // The row itself, seen as any widget, stays enabled with its labels.
    EXPECT_TRUE(static_cast<QWidget&>(row).isEnabled());
    EXPECT_TRUE(LoadedPanel::nameLabel(&row)->isEnabled());
    // Disabling is no sign of a cast under way, so the spinner stays out of sight.
    EXPECT_TRUE(row.spinner()->isHidden());
}

TEST(ReceiverRowTest, APressReportsTheRowsReceiverOnceThenShowsAndStartsTheSpinner)
{
    // The negative port must come back from the press as it is, neither rejected nor clamped.
    const Receiver receiver{"Living room", "192.168.1.20", "living-room-1", -4711};
    ReceiverRow row(receiver, initDataWith({}));
    PressRecorder recorder;
    recorder.listenTo(row);
    row.show();
    EXPECT_TRUE(row.spinner()->isHidden());
    EXPECT_FALSE(row.spinner()->isAnimating());

    // The click is delivered and the recorder called before mouseClick() returns, so the checks
    // below need no waiting.
    QTest::mouseClick(row.castButton(), Qt::LeftButton);

    // Comparing whole vectors checks the count with the content: a second report would make the
    // lists differ in length.
    EXPECT_EQ(recorder.reported, std::vector<Receiver>{receiver});
    EXPECT_EQ(recorder.spinnerHiddenWhenTold, std::vector<bool>{true});
    // isVisible() also needs the parents to be shown, so this holds because of row.show() above,
    // whereas isHidden() is about the spinner's own state.
    EXPECT_TRUE(row.spinner()->isVisible());
    EXPECT_TRUE(row.spinner()->isAnimating());
}

TEST(ReceiverRowTest, APressThatNobodyHearsStillShowsTheSpinnerAndReportsNothing)
{
    ReceiverRow row(livingRoom(), initDataWith({}));
    PressRecorder gone;
    gone.listenTo(row);
    // Leaves the row with no listener after it has had one, so the spinner seen below cannot
    // depend on somebody hearing the press.
    gone.stopListening();
    row.show();

    QTest::mouseClick(row.castButton(), Qt::LeftButton);
    EXPECT_TRUE(row.spinner()->isVisible());
    EXPECT_TRUE(row.spinner()->isAnimating());

    // The button stays enabled, so it can be pressed again, to the same effect.
    EXPECT_TRUE(row.castButton()->isEnabled());
    QTest::mouseClick(row.castButton(), Qt::LeftButton);
    EXPECT_TRUE(row.spinner()->isVisible());
    // Checked last, so that it covers both presses.
    EXPECT_TRUE(gone.reported.empty());
}

} // namespace
} // namespace receiver_selector::test
