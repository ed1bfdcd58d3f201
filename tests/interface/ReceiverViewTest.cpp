// SPDX-License-Identifier: MIT
// A receiver row on its own: its address text, its button, and what a press does with and without
// a delegate.
#include "receiver-selector/interface/ReceiverView.h"
#include "Documents.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace selector::testing {
namespace {

// Copies each receiver it is told of and, within the same call, notes whether the row's spinner is
// hidden. The order of report and spinner can't be told once the press is over, so it has to be
// sampled here.
struct RecordingDelegate final : ReceiverViewDelegate {
    void didCast(Receiver receiver) override
    {
        // The row is used without a null check, so a test must set it before the first press.
        spinnerHiddenDuringCall.push_back(row->castingSpinner()->isHidden());
        reported.push_back(std::move(receiver));
    }
    const ReceiverView* row = nullptr;
    std::vector<Receiver> reported;
    std::vector<bool> spinnerHiddenDuringCall;
};

TEST(ReceiverViewTest, TheAddressIsTheHostAColonAndThePortInDecimal)
{
    // The port is a signed 64-bit number printed as it stands: -1 and 70000 pass unchanged, and
    // both ends of the type come out whole. The host isn't bracketed either, so fe80::1 with port
    // 80 reads fe80::1:80, and an empty host leaves the colon in front.
    const struct {
        std::string host;
        std::int64_t port;
        std::string address;
    } cases[] = {
        {"192.168.1.20", 80, "192.168.1.20:80"},
        {"192.168.1.20", 0, "192.168.1.20:0"},
        {"192.168.1.20", -1, "192.168.1.20:-1"},
        {"192.168.1.20", 70000, "192.168.1.20:70000"},
        {"", 80, ":80"},
        {"fe80::1", 80, "fe80::1:80"},
        {"h", std::numeric_limits<std::int64_t>::max(), "h:9223372036854775807"},
        {"h", std::numeric_limits<std::int64_t>::min(), "h:-9223372036854775808"},
    };
    for (const auto& c : cases) {
        const Receiver receiver("Name", c.host, "id", c.port);
        EXPECT_EQ(addressText(receiver), c.address);
        // The label is checked beside addressText, so a row that formatted its address in some
        // other way would fail here.
        ReceiverView row(receiver, initDataWith({}));
        EXPECT_EQ(row.findChild<QLabel*>("addressLabel")->text().toStdString(), c.address);
    }
}

TEST(ReceiverViewTest, AnEmptyNameLeavesTheAddressShownBeneathIt)
{
    ReceiverView row(Receiver("", "10.0.0.1", "id", 8009), initDataWith({}));
    row.show();
    const auto* name = row.findChild<QLabel*>("nameLabel");
    const auto* address = row.findChild<QLabel*>("addressLabel");
    EXPECT_EQ(name->text(), "");
    EXPECT_TRUE(address->isVisible());
    EXPECT_GT(address->y(), name->y());
}

TEST(ReceiverViewTest, TheCastButtonStays100WideWhateverItsCaption)
{
    // One caption is short, one empty and one wider than the button, so a width taken from the
    // text would miss 100 in at least one case.
    for (const std::string caption : {"Cast", "", "A caption far too long to fit into one hundred pixels"}) {
        InitData initData({}, MediaType::app, "Ext", caption, "App", "Tab", "Screen", "Cast", "to");
        ReceiverView row(livingRoom(), initData);
        row.show();
        EXPECT_EQ(row.castButton()->width(), 100) << caption;
    }
}

TEST(ReceiverViewTest, ALongNameIsShortenedToLeaveTheButtonWholeAndShownInFullAsATooltip)
{
    const std::string longName = "The receiver in the large conference room on the second floor";
    ReceiverView row(Receiver(longName, "conference-room-2.example.com", "id", 8009), initDataWith({}));
    // 334 is the width a row has in the usual panel: 350 less 8 on each side.
    row.setFixedWidth(334);
    row.show();

    const auto* name = row.findChild<QLabel*>("nameLabel");
    // A width below the size hint means the label has less room than its whole text asks for. What
    // it draws is cut, while text() still returns the full name.
    EXPECT_LT(name->width(), name->sizeHint().width());
    EXPECT_EQ(name->text().toStdString(), longName);
    EXPECT_EQ(name->toolTip().toStdString(), longName);
    // QRect's right() is the last column inside the rectangle, left + width - 1, so in a row 334
    // wide the button may reach column 333.
    EXPECT_LE(row.castButton()->geometry().right(), row.width() - 1);
    EXPECT_EQ(row.castButton()->width(), 100);

    // A name that fits needs no tooltip.
    ReceiverView shortRow(kitchen(), initDataWith({}));
    shortRow.setFixedWidth(334);
    shortRow.show();
    EXPECT_EQ(shortRow.findChild<QLabel*>("nameLabel")->toolTip(), "");
}

TEST(ReceiverViewTest, DisablingTheRowDisablesItsButtonAlone)
{
    ReceiverView row(livingRoom(), initDataWith({}));
    row.show();
    EXPECT_TRUE(row.isCastEnabled());

    // Qt hands a disabled state down to child widgets, so disabling the row as a widget would take
    // its labels along. That is why the row has a switch of its own for the button.
    row.setCastEnabled(false);

    EXPECT_FALSE(row.isCastEnabled());
    EXPECT_FALSE(row.castButton()->isEnabled());
    // The row itself, seen as any widget, stays enabled with its labels.
    EXPECT_TRUE(static_cast<QWidget&>(row).isEnabled());
    EXPECT_TRUE(row.findChild<QLabel*>("nameLabel")->isEnabled());
    EXPECT_TRUE(row.castingSpinner()->isHidden());
}

TEST(ReceiverViewTest, APressReportsTheRowsReceiverOnceThenShowsAndStartsTheSpinner)
{
    // The negative port shows that the receiver is handed over unaltered, without a range check on
    // the way.
    const Receiver receiver("Living room", "192.168.1.20", "living-room-1", -4711);
    ReceiverView row(receiver, initDataWith({}));
    RecordingDelegate delegate;
    delegate.row = &row;
    row.setReceiverViewDelegate(&delegate);
    row.show();
    EXPECT_TRUE(row.castingSpinner()->isHidden());
    EXPECT_FALSE(row.castingSpinner()->isAnimating());

    QTest::mouseClick(row.castButton(), Qt::LeftButton);

    ASSERT_EQ(delegate.reported.size(), 1u);
    EXPECT_EQ(delegate.reported[0].friendlyName, receiver.friendlyName);
    EXPECT_EQ(delegate.reported[0].host, receiver.host);
    EXPECT_EQ(delegate.reported[0].id, receiver.id);
    EXPECT_EQ(delegate.reported[0].port, receiver.port);
    // A single entry of true says two things: the delegate was called once, and the spinner was
    // still hidden then.
    EXPECT_EQ(delegate.spinnerHiddenDuringCall, std::vector<bool>{true});
    EXPECT_TRUE(row.castingSpinner()->isVisible());
    EXPECT_TRUE(row.castingSpinner()->isAnimating());
}

TEST(ReceiverViewTest, APressWithoutDelegateStillShowsTheSpinnerAndReportsNothing)
{
    ReceiverView row(livingRoom(), initDataWith({}));
    // The delegate outlives the row's use of it and has its row set, so a press that still reached
    // it would be recorded and fail the last check instead of touching a dead object.
    RecordingDelegate gone;
    gone.row = &row;
    row.setReceiverViewDelegate(&gone);
    row.setReceiverViewDelegate(nullptr);
    row.show();

    QTest::mouseClick(row.castButton(), Qt::LeftButton);
    EXPECT_TRUE(row.castingSpinner()->isVisible());
    EXPECT_TRUE(row.castingSpinner()->isAnimating());

    // The button stays enabled, so it can be pressed again, to the same effect.
    QTest::mouseClick(row.castButton(), Qt::LeftButton);
    EXPECT_TRUE(row.castingSpinner()->isVisible());
    EXPECT_TRUE(gone.reported.empty());
}

} // namespace
} // namespace selector::testing
