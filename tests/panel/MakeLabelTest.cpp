// SPDX-License-Identifier: MIT
// The one factory for the panel's read-only text. That two labels of the same text each show in
// their own place is seen in the rows of two equal receivers (PanelContentTest).
#include "panel/MakeLabel.h"
#include "NamedRows.h"
#include "panel/Numbers.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace receiver_selector::test {
namespace {

// Builds labels with makeLabel and reads them back: the text must come through unchanged, and size
// and colour must be the given ones or, when left out, the application's font size and
// textColor(). The table test passes text alone, over empty, multi-line, very long and markup-like
// strings; the plain test passes size and colour too. Each label is made without a parent, so a
// unique_ptr owns it.
struct TextCase {
    const char* name;
    std::string text;
    friend void PrintTo(const TextCase& row, std::ostream* out) { *out << row.name; }
};

class MakeLabelTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(MakeLabelTextTest, KeepsTheTextExactlyAndTheDefaultsOfSizeAndColour)
{
    std::unique_ptr<QLabel> label(makeLabel(GetParam().text));
    EXPECT_EQ(label->text().toStdString(), GetParam().text);
    // A QFont holds its size in pixels or in points and reports -1 for the other, so comparing
    // both shows the label kept the application's size and its unit.
    EXPECT_EQ(label->font().pixelSize(), QApplication::font().pixelSize());
    EXPECT_EQ(label->font().pointSizeF(), QApplication::font().pointSizeF());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), textColor());
    EXPECT_FALSE(label->textInteractionFlags() & Qt::TextEditable);
}

INSTANTIATE_TEST_SUITE_P(Texts, MakeLabelTextTest,
                         ::testing::Values(TextCase{"Empty", ""}, TextCase{"Name", "Living room"},
                                           TextCase{"TwoLines", "two\nlines"},
                                           TextCase{"FiveThousandCharacters", std::string(5000, 'x')},
                                           TextCase{"AmpersandAndMarkup", "a & b <b>c</b>"}),
                         RowName());

TEST(MakeLabelTest, TakesTheGivenSizeInPixelsAndTheGivenColour)
{
    std::unique_ptr<QLabel> name(makeLabel("Kitchen", 14.0));
    EXPECT_EQ(name->font().pixelSize(), 14);
    EXPECT_EQ(name->palette().color(QPalette::WindowText), textColor());

    std::unique_ptr<QLabel> address(makeLabel("", numbers::addressFontSize, dimTextColor()));
    EXPECT_EQ(address->font().pixelSize(), 11);
    EXPECT_EQ(address->palette().color(QPalette::WindowText), dimTextColor());
    // Were the two colours equal, the check above would pass even if the colour argument were
    // ignored.
    EXPECT_NE(dimTextColor(), textColor());
}

} // namespace
} // namespace receiver_selector::test
