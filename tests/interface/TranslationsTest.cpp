// SPDX-License-Identifier: MIT
// The panel in other languages: laid out in the direction of the document's own words, and as
// wide as its texts need (up to the screen) before any of them is shortened.
#include "LoadedPanel.h"
#include "receiver-selector/platform/TruncatingLabel.h"

#include <QLabel>
#include <QLocale>
#include <QScreen>

#include <gtest/gtest.h>

namespace selector::testing {
namespace {

// Trailing members left out of a braced list keep these defaults, so a case can name just the
// first three texts. The order, heading first and caption third, is not the order InitData takes
// them in.
struct Texts {
    const char* castLabel = "Cast";
    const char* toLabel = "to";
    const char* caption = "Cast";
    const char* app = "App";
    const char* tab = "Tab";
    const char* screen = "Screen";
};

// Puts the texts into InitData's order: caption, the three media types, then the two heading
// labels. The arguments are plain strings, so a swap here would compile and show up only as wrong
// texts.
InitData documentWith(const Texts& texts, std::vector<Receiver> receivers = {livingRoom(), kitchen()})
{
    return InitData(std::move(receivers), MediaType::tab, "Media Router", texts.caption, texts.app, texts.tab,
                    texts.screen, texts.castLabel, texts.toLabel);
}

// Returns null when no such label is in the panel; the callers use the result unchecked.
const platform::TruncatingLabel* label(const LoadedPanel& loaded, const char* name)
{
    return loaded.panel.findChild<platform::TruncatingLabel*>(name);
}

// Widgets in different rows have different parents, so their own x() can't be compared. Mapping
// the left edge to the panel gives them one common scale.
int leftOf(const QWidget* widget, const LoadedPanel& loaded)
{
    return widget->mapTo(&loaded.panel, QPoint(0, 0)).x();
}

// Changes the default locale for one scope. The default belongs to the whole process, so without
// the restoring destructor one case would decide the direction of the next.
class LocaleScope {
public:
    explicit LocaleScope(QLocale::Language language) { QLocale::setDefault(QLocale(language)); }
    ~LocaleScope() { QLocale::setDefault(before_); }

private:
    // A default-constructed QLocale takes the current default, and members are initialised before
    // the constructor's body runs, so this holds the locale from before the change.
    QLocale before_;
};

TEST(DirectionTest, FollowsTheFirstStrongCharacterOfTheHeadingAndTheCaptionThenTheLocale)
{
    // Where a text decides, the locale points the other way, so falling back to it too early would
    // fail. In "123 Cast" the digits are weak and C is the first strong character, hence left to
    // right. With "→ ", "إلى" and "Cast" the first has none, so the second wins before the caption
    // is looked at. In the last two cases no text has a letter, and the locale alone decides.
    const struct {
        const char* what;
        Texts texts;
        QLocale::Language locale;
        Qt::LayoutDirection direction;
    } cases[] = {
        {"English", {}, QLocale::Arabic, Qt::LeftToRight},
        {"Arabic", {"بث", "إلى", "بث"}, QLocale::English, Qt::RightToLeft},
        {"Hebrew", {"שדר", "אל", "שדר"}, QLocale::English, Qt::RightToLeft},
        {"a Latin word first", {"123 Cast", "إلى", "بث"}, QLocale::Arabic, Qt::LeftToRight},
        {"the second text decides when the first has no letter",
         {"→ ", "إلى", "Cast"},
         QLocale::English,
         Qt::RightToLeft},
        {"the caption decides last", {"1.", "…", "בשידור"}, QLocale::English, Qt::RightToLeft},
        {"no letter at all: an Arabic locale", {"→", "…", "▶"}, QLocale::Arabic, Qt::RightToLeft},
        {"no letter at all: an English locale", {"→", "…", "▶"}, QLocale::English, Qt::LeftToRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the panel is loaded and, as locals are destroyed in reverse, restored after
        // the panel is gone.
        const LocaleScope locale(c.locale);
        LoadedPanel loaded(documentWith(c.texts));
        EXPECT_EQ(loaded.controller.view()->layoutDirection(), c.direction);
    }
}

TEST(DirectionTest, MirroredTheHeadingReadsFromTheRightAndTheButtonsStandOnTheLeft)
{
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "right to left" : "left to right");
        // Nothing sets the direction by hand: the mirrored panel gets it from its Arabic heading.
        const Texts texts = mirrored ? Texts{"بث", "إلى", "بث", "تطبيق", "علامة تبويب", "الشاشة"} : Texts{};
        const std::string longArabic = "غرفة المعيشة الكبيرة في الطابق الثاني بجانب المطبخ والحديقة";
        // The first two names are in different scripts, so the loop below shows that a name's
        // place follows the panel and not the name's own direction. The third is there to be cut.
        LoadedPanel loaded(documentWith(texts, {Receiver("غرفة المعيشة", "192.168.1.20", "a", 1), livingRoom(),
                                                Receiver(longArabic, "192.168.1.21", "b", 1)}));
        loaded.showAndActivate();
        // A shortened name ends in its ellipsis at its logical end, whatever its direction.
        const auto* cut = loaded.row(2)->findChild<platform::TruncatingLabel*>("nameLabel");
        EXPECT_TRUE(cut->isTruncated());
        EXPECT_TRUE(cut->shownText().endsWith(u'…'));
        EXPECT_TRUE(cut->shownText().startsWith(QString::fromUtf8("غرفة")));

        const int castLabel = leftOf(label(loaded, "castLabel"), loaded);
        const int popUp = leftOf(loaded.popUp(), loaded);
        const int toLabel = leftOf(label(loaded, "toLabel"), loaded);
        // Left to right the x values rise from castLabel over the pop-up to toLabel, so both
        // comparisons are false; mirrored they fall and both are true. Comparing with the flag
        // covers both directions in one line.
        EXPECT_EQ(mirrored, castLabel > popUp);
        EXPECT_EQ(mirrored, popUp > toLabel);
        for (std::size_t row = 0; row < 2; ++row) {
            const QLabel* name = loaded.row(row)->findChild<QLabel*>("nameLabel");
            EXPECT_EQ(mirrored, leftOf(loaded.castButton(row), loaded) < leftOf(name, loaded));
            // Either way the name stands at the panel's leading edge, 8 in.
            const int leadingGap = mirrored ? 350 - (leftOf(name, loaded) + name->width()) : leftOf(name, loaded);
            // Mirrored, the gap is counted from the right: a name whose right edge is at 342
            // leaves 350 - 342 = 8. This holds only while the panel is 350 wide, so the texts
            // above must not widen it.
            EXPECT_EQ(leadingGap, 8);
        }
    }
}

TEST(FitTest, TextsThatFitKeepThePanelAt350AndTheButtonsAt100)
{
    LoadedPanel loaded(
        documentWith({"Diffuser le contenu suivant :", "sur", "Caster", "Application", "Onglet", "Tout l'écran"}));
    loaded.showAndActivate();
    EXPECT_EQ(loaded.panel.width(), 350);
    EXPECT_EQ(loaded.castButton(0)->width(), 100);
    EXPECT_FALSE(label(loaded, "castLabel")->isTruncated());
    EXPECT_FALSE(label(loaded, "toLabel")->isTruncated());
    // The pop-up is no narrower than its size hint, so its items have the room they ask for.
    EXPECT_GE(loaded.popUp()->width(), loaded.popUp()->sizeHint().width());
}

TEST(FitTest, LongerTextsWidenTheButtonsAndThePanelInsteadOfBeingCut)
{
    LoadedPanel loaded(documentWith(
        {"Inhalt übertragen:", "an", "Übertragung starten", "Anwendung", "Registerkarte", "Gesamter Bildschirm"}));
    loaded.showAndActivate();

    QPushButton* button = loaded.castButton(0);
    // What the button gains beyond 100 is added to the panel and not taken from the names: a
    // button 140 wide gives a panel of 350 - 100 + 140 = 390. The exact width depends on the font,
    // so it is read from the button and not written down here.
    EXPECT_GT(button->width(), 100);
    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance("Übertragung starten"));
    EXPECT_EQ(button->text(), "Übertragung starten");
    EXPECT_EQ(button->toolTip(), "");
    // The names keep the room they have in the usual panel.
    EXPECT_EQ(loaded.panel.width(), 350 - 100 + button->width());
    EXPECT_FALSE(label(loaded, "castLabel")->isTruncated());
    EXPECT_FALSE(label(loaded, "toLabel")->isTruncated());
    EXPECT_GE(loaded.popUp()->width(), loaded.popUp()->sizeHint().width());
    EXPECT_EQ(loaded.popUp()->toolTip(), "");
}

TEST(FitTest, PastTheScreensWidthTextsAreShortenedWithTheirWholeTextInATooltip)
{
    // Three hundred of a wide letter ask for more than the screen offers, which brings the panel
    // to its upper limit.
    const std::string longLabel(300, 'W');
    const std::string longCaption(200, 'C');
    const Receiver farHost("Living room", "a-very-long-host-name-that-no-panel-could-ever-show-whole.local", "far",
                           8443);
    LoadedPanel loaded(
        InitData({farHost}, MediaType::tab, "Media Router", longCaption, "App", "Tab", "Screen", longLabel, "to"));
    loaded.showAndActivate();

    // The limit is the available width of the screen the panel is on, without the parts the
    // desktop keeps for itself.
    EXPECT_EQ(loaded.panel.width(), loaded.panel.screen()->availableGeometry().width());
    const platform::TruncatingLabel* castLabel = label(loaded, "castLabel");
    EXPECT_TRUE(castLabel->isTruncated());
    EXPECT_EQ(castLabel->toolTip().toStdString(), longLabel);
    EXPECT_TRUE(castLabel->shownText().endsWith(u'…'));

    QPushButton* button = loaded.castButton(0);
    // The button's own text() is the shortened one, while a TruncatingLabel keeps the whole in
    // text() and gives the cut one in shownText(). The full caption therefore has to be looked for
    // in the tooltip and the accessible name.
    EXPECT_TRUE(button->text().endsWith(u'…'));
    EXPECT_EQ(button->toolTip().toStdString(), longCaption);
    EXPECT_EQ(button->accessibleName().toStdString(), longCaption + " Living room");
    // The point at x = width lies one past the button's last column, so it may equal the panel's
    // width but not exceed it.
    EXPECT_LE(button->mapTo(&loaded.panel, QPoint(button->width(), 0)).x(), loaded.panel.width());

    // A host too long for its row is shortened in its middle: the port stays in view.
    const auto* address = loaded.row(0)->findChild<platform::TruncatingLabel*>("addressLabel");
    EXPECT_TRUE(address->isTruncated());
    // Both ends are checked, since a cut at the end would also keep "a-very" but lose the port.
    EXPECT_TRUE(address->shownText().startsWith("a-very"));
    EXPECT_TRUE(address->shownText().endsWith(".local:8443"));
    EXPECT_TRUE(address->shownText().contains(u'…'));
}

} // namespace
} // namespace selector::testing
