// SPDX-License-Identifier: MIT
// The one factory for the panel's read-only text.
#include "receiver-selector/interface/MakeLabel.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace selector::testing {
namespace {

TEST(MakeLabelTest, KeepsTheTextExactlyAndTheDefaultsOfSizeAndColour)
{
    for (const std::string& text :
         std::vector<std::string>{"", "Living room", "two\nlines", std::string(5000, 'x'), "a & b <b>c</b>"}) {
        // The label comes without a parent, so the unique_ptr is its sole owner and deletes it at
        // the end of each pass.
        std::unique_ptr<QLabel> label(makeLabel(text));
        EXPECT_EQ(label->text().toStdString(), text);
        // QFont reports -1 for the unit its size wasn't set in, so comparing both units catches a
        // changed unit as well as a changed size.
        EXPECT_EQ(label->font().pixelSize(), QApplication::font().pixelSize());
        EXPECT_EQ(label->font().pointSizeF(), QApplication::font().pointSizeF());
        EXPECT_EQ(label->palette().color(QPalette::WindowText), platform::textColor());
        // Tests the one editing bit; other flags, such as selection by mouse, may be set.
        EXPECT_FALSE(label->textInteractionFlags() & Qt::TextEditable);
    }
}

TEST(MakeLabelTest, TakesTheGivenSizeInPixelsAndTheGivenColour)
{
    std::unique_ptr<QLabel> name(makeLabel("Kitchen", 14.0));
    EXPECT_EQ(name->font().pixelSize(), 14);
    EXPECT_EQ(name->palette().color(QPalette::WindowText), platform::textColor());

    std::unique_ptr<QLabel> address(makeLabel("", platform::smallSystemFontSize, platform::secondaryLabelColor()));
    EXPECT_EQ(address->font().pixelSize(), 11);
    EXPECT_EQ(address->palette().color(QPalette::WindowText), platform::secondaryLabelColor());
    // Were the two colours equal, the check above would pass even for a label that ignored its
    // colour argument.
    EXPECT_NE(platform::secondaryLabelColor(), platform::textColor());
}

TEST(MakeLabelTest, EachCallMakesANewLabelThatNobodyHoldsYet)
{
    // Both labels stay alive together, so differing addresses prove two objects rather than reused
    // memory.
    std::unique_ptr<QLabel> first(makeLabel("same", 14.0));
    std::unique_ptr<QLabel> second(makeLabel("same", 14.0));
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->parent(), nullptr);
}

} // namespace
} // namespace selector::testing
