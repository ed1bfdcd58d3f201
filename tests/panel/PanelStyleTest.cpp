// SPDX-License-Identifier: MIT
// The panel's style: a cast button under the pointer stands out from the others with its caption
// still readable, and as rows come and go every button is drawn with the same palette, so that
// Fusion's cached faces, named by the palette's cacheKey(), are shared rather than added per row.
#include "widgets/PanelStyle.h"
#include "Samples.h"
#include "panel/Numbers.h"
#include "panel/ReceiverRow.h"

#include <QImage>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace receiver_selector::test {
namespace {

// Fusion itself, noting the palettes it is given to draw a button's face with.
class FacePalettes : public QProxyStyle {
public:
    explicit FacePalettes(std::set<qint64>& seen) : QProxyStyle(QStyleFactory::create("Fusion")), seen_(seen) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_PanelButtonCommand)
            seen_.insert(option->palette.cacheKey());
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    std::set<qint64>& seen_;
};

// WCAG 2's relative luminance of an sRGB colour, and the contrast ratio of two.
double luminance(QColor colour)
{
    const auto linear = [](float channel) {
        return channel <= 0.04045F ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrast(QColor a, QColor b)
{
    const double one = luminance(a);
    const double other = luminance(b);
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

// The face of the button as drawn, top to bottom, beside its caption: inside the outline, a few
// pixels in from the leading edge.
std::vector<QColor> faceOf(QPushButton& button)
{
    const QImage image = button.grab().toImage();
    std::vector<QColor> face;
    for (int y = 2; y < image.height() - 2; ++y)
        face.emplace_back(image.pixel(6, y));
    return face;
}

TEST(PanelStyleTest, AButtonUnderThePointerIsSeenToBeAndItsCaptionStaysReadable)
{
    ReceiverRow row(livingRoom(), initDataWith({}));
    row.resize(row.sizeHint());
    QPushButton& button = *row.castButton();
    const std::vector<QColor> away = faceOf(button);
    // As Qt marks the widget the pointer is over.
    button.setAttribute(Qt::WA_UnderMouse, true);
    const std::vector<QColor> under = faceOf(button);

    ASSERT_EQ(away.size(), under.size());
    ASSERT_FALSE(away.empty());
    for (std::size_t y = 0; y < away.size(); ++y) {
        SCOPED_TRACE("face row " + std::to_string(y));
        // Fusion's own lightens the face by 3 or 4 of 255, which nobody sees on the dark panel.
        EXPECT_GE(under[y].value() - away[y].value(), 16);
        EXPECT_GE(contrast(under[y], QColor(numbers::textColour)), 4.5);
    }
}

TEST(PanelStyleTest, TheButtonsOfRowsThatComeAndGoAreDrawnWithOnePalette)
{
    std::set<qint64> drawnWith;
    std::set<qint64> buttonsOwn;
    widgets::PanelStyle style{QColor(numbers::focusRingColour), QColor(numbers::hoverColour)};
    style.setBaseStyle(new FacePalettes(drawnWith));
    for (const Receiver& receiver : numberedReceivers(4)) {
        ReceiverRow row(receiver, initDataWith({}));
        row.castButton()->setStyle(&style);
        row.castButton()->grab();
        buttonsOwn.insert(row.castButton()->palette().cacheKey());
    }
    // Each button has a palette of its own, equal to the others in every colour.
    EXPECT_EQ(buttonsOwn.size(), 4U);
    EXPECT_EQ(drawnWith.size(), 1U);
}

} // namespace
} // namespace receiver_selector::test
