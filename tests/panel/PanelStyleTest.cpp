// SPDX-License-Identifier: MIT
// The panel's style as rows come and go: every cast button is drawn with the same palette, so that
// Fusion's cached faces, named by the palette's cacheKey(), are shared rather than added per row.
#include "widgets/PanelStyle.h"
#include "Samples.h"
#include "panel/Numbers.h"
#include "panel/ReceiverRow.h"

#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <gtest/gtest.h>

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

TEST(PanelStyleTest, TheButtonsOfRowsThatComeAndGoAreDrawnWithOnePalette)
{
    std::set<qint64> drawnWith;
    std::set<qint64> buttonsOwn;
    widgets::PanelStyle style{QColor(numbers::focusRingColour)};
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
