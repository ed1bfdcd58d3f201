// SPDX-License-Identifier: MIT
// The panel in other languages: laid out in the direction of the document's own words, and as
// wide as its texts need (up to the screen) before any of them is shortened.
#include "LoadedPanel.h"
#include "NamedRows.h"
#include "widgets/ElidingLabel.h"

#include <QLabel>
#include <QLocale>
#include <QScreen>

#include <gtest/gtest.h>

namespace receiver_selector::test {
namespace {

// A list with fewer texts leaves the rest at these English defaults: {"بث", "إلى", "بث"} sets the
// two labels and the caption and keeps "App", "Tab" and "Screen". The members are bare pointers,
// so whatever they point at must outlive the struct, as string literals do.
struct Texts {
    const char* castLabel = "Cast";
    const char* toLabel = "to";
    const char* caption = "Cast";
    const char* app = "App";
    const char* tab = "Tab";
    const char* screen = "Screen";
};

// With the default receivers, row 0 is the living room and row 1 the kitchen. The list is taken by
// value so that it can be moved into the document.
InitData documentWith(const Texts& texts, std::vector<Receiver> receivers = {livingRoom(), kitchen()})
{
    // Designated initializers must stand in the order in which InitData declares its members, so a
    // new text has to go in at its own place.
    return {.receivers = std::move(receivers),
            .defaultMediaType = MediaType::tab,
            .i18n_extensionName = "Beam Lantern",
            .i18n_castButtonTitle = texts.caption,
            .i18n_mediaTypeApp = texts.app,
            .i18n_mediaTypeTab = texts.tab,
            .i18n_mediaTypeScreen = texts.screen,
            .i18n_mediaSelectCastLabel = texts.castLabel,
            .i18n_mediaSelectToLabel = texts.toLabel};
}

// The heading's label that shows `text`.
const widgets::ElidingLabel* label(const LoadedPanel& loaded, const char* text)
{
    return qobject_cast<const widgets::ElidingLabel*>(loaded.headingLabel(QString::fromUtf8(text)));
}

// A widget's own x() counts from its parent, so widgets in different parents could not be
// compared. Mapped to the panel, they share one origin. It is the left edge in both directions,
// also in a mirrored panel.
int leftOf(const QWidget* widget, const LoadedPanel& loaded)
{
    return widget->mapTo(&loaded.panel, QPoint(0, 0)).x();
}

// Changes the default locale of the whole process for one scope and then puts the old one back, so
// that later tests don't inherit it. It has to be a named local: an unnamed temporary would
// restore the locale at once.
class LocaleScope {
public:
    explicit LocaleScope(QLocale::Language language) { QLocale::setDefault(QLocale(language)); }
    ~LocaleScope() { QLocale::setDefault(before_); }

private:
    // Default-constructed, a QLocale is a copy of the current default. Members are built before
    // the constructor's body runs, so this holds the locale from before the change.
    QLocale before_;
};

struct DirectionCase {
    const char* name;
    Texts texts;
    QLocale::Language locale;
    bool mirrored;
    friend void PrintTo(const DirectionCase& row, std::ostream* out) { *out << row.name; }
};

class DirectionTest : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(DirectionTest, FollowsTheFirstStrongCharacterOfTheHeadingAndTheCaptionThenTheLocale)
{
    const DirectionCase& c = GetParam();
    // Set before the panel is loaded, as the locale decides the direction when no text does.
    // Declared first, it also outlasts the panel.
    const LocaleScope locale(c.locale);
    LoadedPanel loaded(documentWith(c.texts));
    // Positions mean something once the panel is shown and laid out, so this comes before any
    // measuring.
    loaded.showAndActivate();
    // Mirrored, the heading reads from the right: the words before the pop-up stand right of it.
    const int castLabel = leftOf(label(loaded, c.texts.castLabel), loaded);
    const int popUp = leftOf(loaded.mediaTypeBox(), loaded);
    const int toLabel = leftOf(label(loaded, c.texts.toLabel), loaded);
    // Comparing the flag with the order checks both directions in one line: from left to right the
    // label, the pop-up and the second label have rising x, and mirrored they have falling x.
    EXPECT_EQ(c.mirrored, castLabel > popUp);
    EXPECT_EQ(c.mirrored, popUp > toLabel);
    EXPECT_EQ(c.mirrored, leftOf(loaded.castButton(0), loaded) < leftOf(LoadedPanel::nameLabel(loaded.row(0)), loaded));
}

// Wherever a text has a letter, the locale is one of the opposite direction, so the case passes
// only if the text outweighs it. Digits, arrows and dots have no strong direction: "123 Cast" is
// decided by its C, and "→ " leaves the choice to "إلى", which wins over the Latin caption after
// it. The last two cases share texts without a letter and differ in the locale alone, so there the
// locale must decide.
INSTANTIATE_TEST_SUITE_P(
    Documents, DirectionTest,
    ::testing::Values(DirectionCase{"English", {}, QLocale::Arabic, false},
                      DirectionCase{"Arabic", {"بث", "إلى", "بث"}, QLocale::English, true},
                      DirectionCase{"Hebrew", {"שדר", "אל", "שדר"}, QLocale::English, true},
                      DirectionCase{"ALatinWordFirst", {"123 Cast", "إلى", "بث"}, QLocale::Arabic, false},
                      DirectionCase{
                          "TheSecondTextDecidesWhenTheFirstHasNoLetter", {"→ ", "إلى", "Cast"}, QLocale::English, true},
                      DirectionCase{"TheCaptionDecidesLast", {"1.", "…", "בשידור"}, QLocale::English, true},
                      DirectionCase{"NoLetterAtAllInAnArabicLocale", {"→", "…", "▶"}, QLocale::Arabic, true},
                      DirectionCase{"NoLetterAtAllInAnEnglishLocale", {"→", "…", "▶"}, QLocale::English, false}),
    RowName());

struct MirrorCase {
    const char* name;
    bool mirrored;
    friend void PrintTo(const MirrorCase& row, std::ostream* out) { *out << row.name; }
};

class MirrorTest : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(MirrorTest, MirroredTheHeadingReadsFromTheRightAndTheButtonsStandOnTheLeft)
{
    const bool mirrored = GetParam().mirrored;
    const Texts texts = mirrored ? Texts{"بث", "إلى", "بث", "تطبيق", "علامة تبويب", "الشاشة"} : Texts{};
    // Too long for its row in either direction, so that row 2 has a shortened name to check.
    const std::string longArabic = "غرفة المعيشة الكبيرة في الطابق الثاني بجانب المطبخ والحديقة";
    LoadedPanel loaded(documentWith(texts, {Receiver{"غرفة المعيشة", "192.168.1.20", "a", 1}, livingRoom(),
                                            Receiver{longArabic, "192.168.1.21", "b", 1}}));
    loaded.showAndActivate();
    // A shortened name ends in its ellipsis at its logical end, whatever its direction.
    const auto* cut = qobject_cast<const widgets::ElidingLabel*>(LoadedPanel::nameLabel(loaded.row(2)));
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(cut->isTruncated());
    // A QString holds its characters in reading order, not in screen order. The ellipsis of an
    // Arabic name is therefore last in the string, though it is drawn at the left.
    EXPECT_TRUE(cut->shownText().endsWith(u'…'));
    EXPECT_TRUE(cut->shownText().startsWith(QString::fromUtf8("غرفة")));

    const int castLabel = leftOf(label(loaded, texts.castLabel), loaded);
    const int popUp = leftOf(loaded.mediaTypeBox(), loaded);
    const int toLabel = leftOf(label(loaded, texts.toLabel), loaded);
    EXPECT_EQ(mirrored, castLabel > popUp);
    EXPECT_EQ(mirrored, popUp > toLabel);
    // Rows 0 and 1 have an Arabic and a Latin name. Both must stand at the same edge, so the
    // panel's direction places a name and not the name's own script.
    for (std::size_t row = 0; row < 2; ++row) {
        const QLabel* name = LoadedPanel::nameLabel(loaded.row(row));
        EXPECT_EQ(mirrored, leftOf(loaded.castButton(row), loaded) < leftOf(name, loaded));
        // Either way the name stands at the panel's leading edge, 8 in.
        const int leadingGap =
            mirrored ? loaded.panel.width() - (leftOf(name, loaded) + name->width()) : leftOf(name, loaded);
        // Mirrored, the gap is measured from the right: in a panel 350 wide, a name whose right
        // edge is at 342 leaves 350 - 342 = 8.
        EXPECT_EQ(leadingGap, 8);
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, MirrorTest,
                         ::testing::Values(MirrorCase{"LeftToRight", false}, MirrorCase{"RightToLeft", true}),
                         RowName());

TEST(FitTest, TextsThatFitKeepThePanelAt350AndTheButtonsAt100)
{
    const Texts texts{"Diffuser le contenu suivant :", "sur", "Caster", "Application", "Onglet", "Tout l'écran"};
    LoadedPanel loaded(documentWith(texts));
    loaded.showAndActivate();
    EXPECT_EQ(loaded.panel.width(), 350);
    EXPECT_EQ(loaded.castButton(0)->width(), 100);
    EXPECT_FALSE(label(loaded, texts.castLabel)->isTruncated());
    EXPECT_FALSE(label(loaded, texts.toLabel)->isTruncated());
    // The size hint has room for the pop-up's text, so at this width or more nothing of it is cut.
    EXPECT_GE(loaded.mediaTypeBox()->width(), loaded.mediaTypeBox()->sizeHint().width());
}

// The panel grows by just what the button gains: a button 140 wide makes it 350 - 100 + 140 = 390.
TEST(FitTest, LongerTextsWidenTheButtonsAndThePanelInsteadOfBeingCut)
{
    const Texts texts{"Inhalt übertragen:", "an", "Übertragung starten", "Anwendung", "Registerkarte",
                      "Gesamter Bildschirm"};
    LoadedPanel loaded(documentWith(texts));
    loaded.showAndActivate();

    QPushButton* button = loaded.castButton(0);
    EXPECT_GT(button->width(), 100);
    // The bare width of the words is a lower bound, as the button's frame and padding come on top.
    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance("Übertragung starten"));
    // A button shortened to fit has the ellipsis in its text() itself, so the unchanged text shows
    // that the caption was not cut.
    EXPECT_EQ(button->text(), "Übertragung starten");
    EXPECT_EQ(button->toolTip(), "");
    // The names keep the room they have in the usual panel.
    EXPECT_EQ(loaded.panel.width(), 350 - 100 + button->width());
    EXPECT_FALSE(label(loaded, texts.castLabel)->isTruncated());
    EXPECT_FALSE(label(loaded, texts.toLabel)->isTruncated());
    EXPECT_GE(loaded.mediaTypeBox()->width(), loaded.mediaTypeBox()->sizeHint().width());
    EXPECT_EQ(loaded.mediaTypeBox()->toolTip(), "");
}

TEST(FitTest, PastTheScreensWidthTextsAreShortenedWithTheirWholeTextInATooltip)
{
    // The label, the caption and the host are each far longer than usual, so that all of them run
    // out of room in one panel.
    const std::string longLabel(300, 'W');
    const std::string longCaption(200, 'C');
    const Receiver farHost{.friendlyName = "Living room",
                           .host = "a-very-long-host-name-that-no-panel-could-ever-show-whole.local",
                           .id = "far",
                           .port = 6420};
    InitData initData = documentWith({}, {farHost});
    initData.i18n_castButtonTitle = longCaption;
    initData.i18n_mediaSelectCastLabel = longLabel;
    LoadedPanel loaded(initData);
    loaded.showAndActivate();

    // The available width leaves out what the desktop keeps for itself, such as a task bar. The
    // panel stops growing exactly there.
    EXPECT_EQ(loaded.panel.width(), loaded.panel.screen()->availableGeometry().width());
    const widgets::ElidingLabel* castLabel = label(loaded, longLabel.c_str());
    EXPECT_TRUE(castLabel->isTruncated());
    EXPECT_EQ(toolTipAsShown(castLabel).toStdString(), longLabel);
    EXPECT_TRUE(castLabel->shownText().endsWith(u'…'));

    QPushButton* button = loaded.castButton(0);
    // Unlike an ElidingLabel, whose text() stays whole, the button holds the shortened caption.
    // The whole one has to be looked for in its tooltip and accessible name.
    EXPECT_TRUE(button->text().endsWith(u'…'));
    EXPECT_EQ(toolTipAsShown(button).toStdString(), longCaption);
    // The receiver's name follows the caption, so that buttons with the same caption can be told
    // apart by ear.
    EXPECT_EQ(button->accessibleName().toStdString(), longCaption + " Living room");
    // The mapped point lies one past the button's last column, so it may equal the panel's width:
    // a button over columns 700 to 799 of a panel 800 wide gives 800.
    EXPECT_LE(button->mapTo(&loaded.panel, QPoint(button->width(), 0)).x(), loaded.panel.width());

    // A host too long for its row is shortened in its middle: the port stays in view.
    const auto* address = qobject_cast<const widgets::ElidingLabel*>(LoadedPanel::addressLabel(loaded.row(0)));
    ASSERT_NE(address, nullptr);
    EXPECT_TRUE(address->isTruncated());
    EXPECT_TRUE(address->shownText().startsWith("a-very"));
    // The port is looked for together with the end of the host, which shows that the cut falls
    // inside the host and not next to the colon.
    EXPECT_TRUE(address->shownText().endsWith(".local:6420"));
    EXPECT_TRUE(address->shownText().contains(u'…'));
}

TEST(FitTest, ShortenedTextsThatLookLikeMarkupShowAsWrittenInTheirTooltips)
{
    const std::string caption = "<b>" + std::string(200, 'C') + "</b>";
    const std::string mediaType = "<img src=\"x\"> &amp; " + std::string(100, 'A');
    InitData initData = documentWith({}, {livingRoom()});
    initData.i18n_castButtonTitle = caption;
    initData.i18n_mediaTypeApp = mediaType;
    // The pop-up shows the type chosen by default, so the long text must be the app's and the app
    // must be the default, in place of the tab that documentWith() sets.
    initData.defaultMediaType = MediaType::app;
    // The long label takes up room in the heading, which presses the pop-up below the width it
    // asks for.
    initData.i18n_mediaSelectCastLabel = std::string(300, 'W');
    LoadedPanel loaded(initData);
    loaded.showAndActivate();

    QPushButton* button = loaded.castButton(0);
    // The tooltip is there for a shortened caption, so the test ends here if nothing was cut and
    // the check below would have nothing to compare.
    ASSERT_TRUE(button->text().endsWith(u'…'));
    EXPECT_EQ(toolTipAsShown(button).toStdString(), caption);

    QComboBox* popUp = loaded.mediaTypeBox();
    // A combo box gives no ellipsis to look for here, so being narrower than its size hint stands
    // for being cut.
    ASSERT_LT(popUp->width(), popUp->sizeHint().width());
    EXPECT_EQ(toolTipAsShown(popUp).toStdString(), mediaType);
    // Screen readers get the text without the markup that the tooltip may need to show it
    // literally.
    EXPECT_EQ(popUp->accessibleDescription().toStdString(), mediaType);
}

} // namespace
} // namespace receiver_selector::test
