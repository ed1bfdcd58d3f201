// SPDX-License-Identifier: MIT
// Reading the desktop's interface font without its platform theme: GTK's font names, the XSETTINGS
// property, GTK's settings.ini files, KDE's kdeglobals, and which desktop follows which. That the
// program takes the font and loads no theme is seen on a real X server (DesktopFontOnXServerTest).
#include "desktop/DesktopFont.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace receiver_selector::test {
namespace {

using desktop::DesktopToolkit;

// What a font name gives, where it gives a font.
struct Expected {
    // Every other field has a default, so a row names only what its font name sets.
    QStringList families;
    double pointSize = 0; // 0: the base font's
    int pixelSize = 0;    // 0: given in points
    int weight = QFont::Normal;
    QFont::Style style = QFont::StyleNormal;
    // The value a QFont has when no stretch was asked for.
    int stretch = QFont::AnyStretch;
};

struct PangoCase {
    const char* row;
    const char* name;
    // No value where the name must give no font at all: in "Bold 10" the only word is a style and
    // the rest is the size, which leaves no family.
    std::optional<Expected> expected;
};

TEST(PangoNameTest, GivesTheFamiliesStyleAndSizeAsGtkReadsThem)
{
    // Style words are taken from the end of the name, before the size, and the rest is the family:
    // "DejaVu Sans Condensed Oblique 9" leaves "DejaVu Sans". The semi-light row expects the bare
    // number 350, halfway between Qt's Light at 300 and Normal at 400, because Qt has no name for
    // it.
    const PangoCase cases[] = {
        {"family and size", "Cantarell 11", Expected{.families = {"Cantarell"}, .pointSize = 11}},
        {"GTK's default", "Sans 10", Expected{.families = {"Sans"}, .pointSize = 10}},
        {"a family of three words", "DejaVu Sans Mono 9", Expected{.families = {"DejaVu Sans Mono"}, .pointSize = 9}},
        {"a weight and a fraction", "Noto Sans Bold 10.5",
         Expected{.families = {"Noto Sans"}, .pointSize = 10.5, .weight = QFont::Bold}},
        {"a stretch and a slant", "DejaVu Sans Condensed Oblique 9",
         Expected{
             .families = {"DejaVu Sans"}, .pointSize = 9, .style = QFont::StyleOblique, .stretch = QFont::Condensed}},
        {"a weight without its hyphen", "Source Sans Pro SemiBold 12",
         Expected{.families = {"Source Sans Pro"}, .pointSize = 12, .weight = QFont::DemiBold}},
        {"a weight with its hyphen, and italic", "Fira Sans Semi-Light Italic 10",
         Expected{.families = {"Fira Sans"}, .pointSize = 10, .weight = 350, .style = QFont::StyleItalic}},
        {"a list of families", "Ubuntu, Noto Sans 11", Expected{.families = {"Ubuntu", "Noto Sans"}, .pointSize = 11}},
        {"pixels", "Monospace 13px", Expected{.families = {"Monospace"}, .pixelSize = 13}},
        {"no size", "Cantarell", Expected{.families = {"Cantarell"}}},
        {"variations after the size", "Cantarell 11 @wght=300", Expected{.families = {"Cantarell"}, .pointSize = 11}},
        {"style words in capitals", "Cantarell BOLD 11",
         Expected{.families = {"Cantarell"}, .pointSize = 11, .weight = QFont::Bold}},
        {"spaces around", "  Cantarell 11  ", Expected{.families = {"Cantarell"}, .pointSize = 11}},
        {"no family", "Bold 10", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    // No row asks for 7 points or for this family, so either one in a result can only have come
    // from the base. "Cantarell" without a size has to give 7.
    const QFont base(QStringLiteral("Base Family"), 7);
    for (const PangoCase& testCase : cases) {
        SCOPED_TRACE(testCase.row);
        const std::optional<QFont> font = desktop::fontFromPangoName(QString::fromUtf8(testCase.name), base);
        // Fatal, so that a font missing where one is expected is never read below. It also ends
        // the loop, and the rows after it do not run.
        ASSERT_EQ(font.has_value(), testCase.expected.has_value());
        if (!font)
            continue;
        const Expected& expected = *testCase.expected;
        EXPECT_EQ(font->families(), expected.families);
        // A QFont holds its size in one unit, and pixelSize() is -1 when that unit is points. A
        // size in pixels that was wrongly read as points would therefore show here.
        if (expected.pixelSize != 0) {
            EXPECT_EQ(font->pixelSize(), expected.pixelSize);
        } else {
            EXPECT_EQ(font->pixelSize(), -1);
            EXPECT_EQ(font->pointSizeF(), expected.pointSize != 0 ? expected.pointSize : base.pointSizeF());
        }
        EXPECT_EQ(font->weight(), expected.weight);
        EXPECT_EQ(font->style(), expected.style);
        EXPECT_EQ(font->stretch(), expected.stretch);
    }
}

// An XSETTINGS property as a settings manager writes it, in either byte order.
class SettingsProperty {
public:
    explicit SettingsProperty(bool mostSignificantFirst) : msbFirst_(mostSignificantFirst)
    {
        // The first byte tells the order of all the numbers that follow: 0 for least significant
        // first, 1 for most significant first. Three unused bytes then bring the header to a
        // multiple of four.
        bytes_.push_back(mostSignificantFirst ? 1 : 0);
        bytes_.append(3, '\0');
        card32(7); // the serial
        // These four bytes are at offsets 8 to 11, and counted() depends on that place.
        card32(0); // the count, filled in as settings are added
    }

    SettingsProperty& integer(const std::string& name, std::uint32_t value)
    {
        header(0, name);
        card32(value);
        return counted();
    }
    // The length written is that of the value alone, while the bytes are filled up to a multiple
    // of four: "Adwaita" counts as 7 and takes 8. A reader has to step over the filling to find
    // the next setting.
    SettingsProperty& string(const std::string& name, const std::string& value)
    {
        header(1, name);
        card32(static_cast<std::uint32_t>(value.size()));
        bytes_ += value;
        pad();
        return counted();
    }
    SettingsProperty& colour(const std::string& name)
    {
        header(2, name);
        // Four channels of 16 bits, 8 bytes in all, with no length before them.
        bytes_.append(8, '\x7f');
        return counted();
    }
    SettingsProperty& unknownType(const std::string& name)
    {
        // The other kinds are 0, 1 and 2. A reader cannot know how long the value of a kind it
        // does not know is, so it cannot find where the next setting begins.
        header(9, name);
        card32(0);
        return counted();
    }

    QByteArray bytes() const { return QByteArray::fromStdString(bytes_); }

private:
    void card32(std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i) {
            // 98304 is 0x00018000. Most significant first, the shifts are 24, 16, 8 and 0 and give
            // 00 01 80 00; the other way they are 0, 8, 16 and 24 and give 00 80 01 00.
            const int shift = msbFirst_ ? 24 - 8 * i : 8 * i;
            bytes_.push_back(static_cast<char>(value >> shift & 0xFF));
        }
    }
    void pad()
    {
        // Measures the whole buffer, not the last field. That works because the header has 12
        // bytes and each setting ends on a multiple of four.
        while (bytes_.size() % 4 != 0)
            bytes_.push_back('\0');
    }
    // The kind, an unused byte, the name's length in two bytes, the name filled up to a multiple
    // of four, and a serial. For "Gtk/FontName", 12 characters long, that is 4 + 12 + 4 = 20 bytes
    // before the value.
    void header(char type, const std::string& name)
    {
        bytes_.push_back(type);
        bytes_.push_back('\0');
        const auto length = static_cast<std::uint16_t>(name.size());
        bytes_.push_back(static_cast<char>(msbFirst_ ? length >> 8 : length & 0xFF));
        bytes_.push_back(static_cast<char>(msbFirst_ ? length & 0xFF : length >> 8));
        bytes_ += name;
        pad();
        card32(3); // the serial of its last change
    }
    // Runs at the end of each setting. It cuts the buffer down to the first 8 bytes, writes the
    // new count in its place and puts back everything from byte 12 on. The copy is needed because
    // the cut drops the settings. Returning the object is what lets calls be chained.
    SettingsProperty& counted()
    {
        ++count_;
        const std::string saved = bytes_;
        bytes_.resize(8);
        card32(count_);
        bytes_ += saved.substr(12);
        return *this;
    }

    bool msbFirst_;
    std::uint32_t count_ = 0;
    std::string bytes_;
};

TEST(XSettingsTest, FindsTheFontNameAmongSettingsOfEveryKindInEitherByteOrder)
{
    for (const bool msbFirst : {false, true}) {
        SCOPED_TRACE(msbFirst ? "most significant byte first" : "least significant byte first");
        SettingsProperty property(msbFirst);
        // The font name comes fourth, after an integer, a colour and a string whose value needs
        // filling, so a wrong step over any of them would lose it.
        property.integer("Xft/DPI", 98304)
            .colour("Gtk/Colour")
            .string("Net/ThemeName", "Adwaita")
            .string("Gtk/FontName", "Cantarell 11")
            .string("Gtk/MonospaceFontName", "Source Code Pro 10");
        const QByteArray bytes = property.bytes();
        EXPECT_EQ(desktop::xsettingsString(bytes, "Gtk/FontName"), QStringLiteral("Cantarell 11"));
        EXPECT_EQ(desktop::xsettingsString(bytes, "Gtk/MonospaceFontName"), QStringLiteral("Source Code Pro 10"));
        // The name has to match in full: this one is only the beginning of "Gtk/FontName".
        EXPECT_EQ(desktop::xsettingsString(bytes, "Gtk/Font"), std::nullopt);
        // An integer is no string, whatever its name.
        EXPECT_EQ(desktop::xsettingsString(bytes, "Xft/DPI"), std::nullopt);
    }
}

TEST(XSettingsTest, APropertyThatIsNotWellFormedGivesNothing)
{
    // 48 bytes: the header's 12, 20 for the kind, name and serial, 4 for the value's length and 12
    // for the value. With 6 taken off, the length still promises 12 bytes where 6 are left.
    const QByteArray whole = SettingsProperty(false).string("Gtk/FontName", "Cantarell 11").bytes();
    QByteArray badOrder = whole;
    // Neither 0 nor 1, so the numbers after it cannot be read.
    badOrder[0] = 'B';
    QByteArray tooMany = SettingsProperty(false).string("Net/ThemeName", "Adwaita").bytes();
    // Byte 8 is the lowest of the count when the least significant comes first, so the property
    // now claims two settings and holds one. The name looked for is not the one present, which
    // makes the reader go on to the second.
    tooMany[8] = 2;
    const std::map<std::string, QByteArray> properties{
        {"empty", QByteArray()},
        {"only the header", whole.first(12)},
        {"cut inside the value", whole.chopped(6)},
        {"no byte order", badOrder},
        {"more settings counted than there are", tooMany},
        {"a setting of an unknown type before it",
         SettingsProperty(false).unknownType("Gtk/X").string("Gtk/FontName", "Cantarell 11").bytes()},
    };
    for (const auto& [row, bytes] : properties) {
        SCOPED_TRACE(row);
        EXPECT_EQ(desktop::xsettingsString(bytes, "Gtk/FontName"), std::nullopt);
    }
}

// Makes the folders on the way and replaces a file that is there. The file closes as the function
// returns, so a caller can read it back straight away.
void write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

TEST(GtkSettingsFileTest, TheUsersFileComesFirstThenTheSystemsInGtksOrder)
{
    const QTemporaryDir root;
    const QString user = root.filePath("user");
    const QStringList systemConfig{root.filePath("xdg-first"), root.filePath("xdg-second")};
    const QStringList system{root.filePath("etc"), root.filePath("share")};
    // Reads the files anew at each call, so each expectation sees what was written just before it.
    const auto fontName = [&] { return desktop::gtkSettingsFontName(user, systemConfig, system); };

    EXPECT_EQ(fontName(), std::nullopt);
    // The files are written from the last place looked in to the first, and the earlier ones stay.
    // Each new answer therefore shows that its place goes before all those below it.
    write(system[1] + "/gtk-3.0/settings.ini", "[Settings]\ngtk-font-name=From Share 9\n");
    EXPECT_EQ(fontName(), QStringLiteral("From Share 9"));
    // The spaces around the equals sign are no part of the value.
    write(system[0] + "/gtk-3.0/settings.ini", "[Settings]\ngtk-font-name = From Etc 9\n");
    EXPECT_EQ(fontName(), QStringLiteral("From Etc 9"));
    write(systemConfig[1] + "/gtk-3.0/settings.ini", "[Settings]\ngtk-font-name=Second 9\n");
    EXPECT_EQ(fontName(), QStringLiteral("Second 9"));
    write(systemConfig[0] + "/gtk-3.0/settings.ini", "[Settings]\ngtk-font-name=First 9\n");
    EXPECT_EQ(fontName(), QStringLiteral("First 9"));
    // A file without the key leaves it to the next.
    write(user + "/gtk-3.0/settings.ini", "[Settings]\ngtk-theme-name=Adwaita\n");
    EXPECT_EQ(fontName(), QStringLiteral("First 9"));
    write(user + "/gtk-3.0/settings.ini", "[Settings]\ngtk-font-name=Users 12\n");
    EXPECT_EQ(fontName(), QStringLiteral("Users 12"));
}

TEST(GtkSettingsFileTest, ReadsTheKeyOfTheSettingsGroupAsAKeyFileHasIt)
{
    // The "\\s" is a backslash and an s in the file, which a key file uses for a space; that is
    // how a value can begin with one. Of a key given twice in the group, the later one counts.
    const std::map<std::string, std::pair<QByteArray, std::optional<QString>>> files{
        {"escapes undone", {"[Settings]\ngtk-font-name=\\sNoto\\sSans 10\n", QStringLiteral(" Noto Sans 10")}},
        {"comments and other groups",
         {"# gtk-font-name=Commented 9\n[Other]\ngtk-font-name=Other 9\n"
          "[Settings]\ngtk-theme-name=Adwaita\ngtk-font-name=Noto Sans 10\n",
          QStringLiteral("Noto Sans 10")}},
        {"the last of two", {"[Settings]\ngtk-font-name=First 9\ngtk-font-name=Last 9\n", QStringLiteral("Last 9")}},
        {"only in another group", {"[Other]\ngtk-font-name=Other 9\n", std::nullopt}},
        {"a longer key", {"[Settings]\ngtk-font-name-extra=Other 9\n", std::nullopt}},
    };
    for (const auto& [row, file] : files) {
        SCOPED_TRACE(row);
        const QTemporaryDir root;
        write(root.filePath("user/gtk-3.0/settings.ini"), file.first);
        // With both lists empty only the user's file can give an answer.
        EXPECT_EQ(desktop::gtkSettingsFontName(root.filePath("user"), {}, {}), file.second);
    }
}

TEST(KdeGlobalsTest, TheFirstDirectoryThatSetsAFontGivesItAsQtsKdeThemeReadsIt)
{
    const QTemporaryDir root;
    const QStringList directories{root.filePath("user"), root.filePath("system")};
    EXPECT_EQ(desktop::kdeGlobalsFont(directories), std::nullopt);

    write(directories[1] + "/kdeglobals", "[General]\nfont=Noto Sans,10,-1,5,50,0,0,0,0,0\n");
    // The user's file exists but sets no font, so the search has to go on to the system's.
    write(directories[0] + "/kdeglobals", "[General]\nColorScheme=BreezeDark\n");
    std::optional<QFont> font = desktop::kdeGlobalsFont(directories);
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->family(), QStringLiteral("Noto Sans"));
    EXPECT_EQ(font->pointSizeF(), 10);

    // The first file has its commas bare and this one has them in quotes. Both have to come
    // through as one whole description, not as its first field only.
    write(directories[0] + "/kdeglobals", "[General]\nfont=\"DejaVu Serif,13,-1,5,75,0,0,0,0,0\"\n");
    font = desktop::kdeGlobalsFont(directories);
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(font->pointSizeF(), 13);
    // The 75 in the file is on Qt 5's scale of weights, where it means bold and 50 normal. It must
    // not be taken as a weight of 75 on the present scale, where bold is 700.
    EXPECT_EQ(font->weight(), QFont::Bold);
}

TEST(GSettingsTest, GivesTheFontNameOfGnomesInterfaceSettings)
{
    // GLib's key-file backend, which reads what dconf would hold from a file; GLib picks its
    // backend once, here, the only place in these tests that asks for one.
    const QTemporaryDir home;
    write(home.filePath("glib-2.0/settings/keyfile"), "[org/gnome/desktop/interface]\nfont-name='DejaVu Serif 15'\n");
    // An optional keeps a variable that was not set apart from one that was set to nothing, so it
    // can be put back as it was.
    const std::optional<QByteArray> configHome =
        qEnvironmentVariableIsSet("XDG_CONFIG_HOME") ? std::optional(qgetenv("XDG_CONFIG_HOME")) : std::nullopt;
    // Has to come before the first settings object in the process: once GLib has chosen its
    // backend, the variable no longer changes it.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    // The backend looks for glib-2.0/settings/keyfile below this folder, which is where the file
    // was written.
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    EXPECT_EQ(desktop::gsettingsFontName(), QStringLiteral("DejaVu Serif 15"));
    qunsetenv("GSETTINGS_BACKEND");
    if (configHome)
        qputenv("XDG_CONFIG_HOME", *configHome);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

// Sets the variables a session sets, and puts back what was there.
class SessionVariables {
public:
    explicit SessionVariables(const std::map<const char*, const char*>& values)
    {
        // All five are cleared, not only those a row sets, so the desktop the tests run on cannot
        // change an answer.
        for (const char* name : {"XDG_CURRENT_DESKTOP", "KDE_SESSION_VERSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "DESKTOP_SESSION"}) {
            // Only a variable that was set is kept, so one that was not stays unset at the end.
            if (qEnvironmentVariableIsSet(name))
                saved_[name] = qgetenv(name);
            qunsetenv(name);
        }
        for (const auto& [name, value] : values)
            qputenv(name, value);
    }
    // A copy would put the saved values back a second time, at the end of its own life.
    SessionVariables(const SessionVariables&) = delete;
    SessionVariables& operator=(const SessionVariables&) = delete;
    ~SessionVariables()
    {
        // Cleared before the saved values return, as a variable that a row set may have been unset
        // earlier and has nothing saved. The list has to match the constructor's: a variable
        // outside it would keep the row's value.
        for (const char* name : {"XDG_CURRENT_DESKTOP", "KDE_SESSION_VERSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "DESKTOP_SESSION"})
            qunsetenv(name);
        for (const auto& [name, value] : saved_)
            qputenv(name.c_str(), value);
    }

private:
    // Keyed by the text of the name. The maps given to the constructor have pointers as keys and
    // are ordered by address, which is enough to go through them but not to look up a name.
    std::map<std::string, QByteArray> saved_;
};

TEST(DesktopToolkitTest, FollowsTheDesktopAsQtDoesWhenItPicksATheme)
{
    // XDG_CURRENT_DESKTOP may be a list with colons, as "ubuntu:GNOME" shows, and when it is set
    // the older variables are not asked. KDE counts only together with its session version. Of a
    // DESKTOP_SESSION that is a path, the last part counts.
    const struct {
        const char* row;
        std::map<const char*, const char*> variables;
        DesktopToolkit toolkit;
    } cases[] = {
        {"GNOME", {{"XDG_CURRENT_DESKTOP", "GNOME"}}, DesktopToolkit::gtk},
        {"Ubuntu's GNOME", {{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}}, DesktopToolkit::gtk},
        {"Cinnamon", {{"XDG_CURRENT_DESKTOP", "X-Cinnamon"}}, DesktopToolkit::gtk},
        {"Xfce", {{"XDG_CURRENT_DESKTOP", "XFCE"}}, DesktopToolkit::gtk},
        {"MATE", {{"XDG_CURRENT_DESKTOP", "MATE"}}, DesktopToolkit::gtk},
        {"Plasma", {{"XDG_CURRENT_DESKTOP", "KDE"}, {"KDE_SESSION_VERSION", "5"}}, DesktopToolkit::kde},
        {"KDE without its version", {{"XDG_CURRENT_DESKTOP", "KDE"}}, DesktopToolkit::none},
        {"sway", {{"XDG_CURRENT_DESKTOP", "sway"}}, DesktopToolkit::none},
        {"no desktop", {}, DesktopToolkit::none},
        {"an older GNOME session", {{"DESKTOP_SESSION", "gnome"}}, DesktopToolkit::gtk},
        {"an older session by its path", {{"DESKTOP_SESSION", "/usr/share/xsessions/xfce"}}, DesktopToolkit::gtk},
        {"an older Plasma session", {{"KDE_FULL_SESSION", "true"}, {"KDE_SESSION_VERSION", "5"}}, DesktopToolkit::kde},
        {"XDG_CURRENT_DESKTOP before the others",
         {{"XDG_CURRENT_DESKTOP", "sway"}, {"DESKTOP_SESSION", "gnome"}},
         DesktopToolkit::none},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.row);
        // It needs its name: a temporary would end with this statement and take the row's
        // variables away before the next line asks for the toolkit. It ends with each turn of the
        // loop, so no row sees the one before.
        const SessionVariables session(testCase.variables);
        EXPECT_EQ(desktop::desktopToolkit(), testCase.toolkit);
    }
}

} // namespace
} // namespace receiver_selector::test
