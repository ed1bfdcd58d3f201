// SPDX-License-Identifier: MIT
#include "DesktopFont.h"

#include "WindowSystem.h"
#include "X11Atom.h"

#include <QFile>
#include <QGuiApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <dlfcn.h>

#include <array>
#include <cstdint>
#include <ranges>
#include <vector>

namespace receiver_selector::desktop {
namespace {

// The desktops that Qt gives its GTK theme, as Qt spells them once it has put XDG_CURRENT_DESKTOP
// in capitals.
constexpr std::array gtkDesktops{"GNOME", "X-CINNAMON", "UNITY", "MATE", "XFCE", "LXDE"};

// What GTK shows where nothing names a font.
constexpr const char* gtkDefaultFontName = "Sans 10";

// The desktop's name as Qt finds it: XDG_CURRENT_DESKTOP, else the variables sessions set before
// there was one.
QByteArray desktopName()
{
    const QByteArray current = qgetenv("XDG_CURRENT_DESKTOP");
    if (!current.isEmpty())
        return current.toUpper();
    if (!qEnvironmentVariableIsEmpty("KDE_FULL_SESSION"))
        return "KDE";
    if (!qEnvironmentVariableIsEmpty("GNOME_DESKTOP_SESSION_ID"))
        return "GNOME";
    QByteArray session = qgetenv("DESKTOP_SESSION");
    session = session.mid(session.lastIndexOf('/') + 1);
    if (session == "gnome" || session == "xfce" || session == "kde")
        return session.toUpper();
    return {};
}

// Pango's style words, each with what it sets; a word may leave out its hyphen ("SemiBold").
struct StyleWord {
    const char* word;
    void (*apply)(QFont&);
};

template <int weight>
void setWeight(QFont& font)
{
    font.setWeight(static_cast<QFont::Weight>(weight));
}
template <QFont::Stretch stretch>
void setStretch(QFont& font)
{
    font.setStretch(stretch);
}
template <QFont::Style style>
void setStyle(QFont& font)
{
    font.setStyle(style);
}
void setSmallCaps(QFont& font)
{
    font.setCapitalization(QFont::SmallCaps);
}
// A word that Pango knows and that changes nothing Qt draws here: "Normal", the other caps
// variants, which Qt has no setting for, and the gravities, which only vertical text has.
void nothing(QFont&) {}

constexpr StyleWord styleWords[] = {
    {"normal", nothing},
    {"roman", nothing},
    {"oblique", setStyle<QFont::StyleOblique>},
    {"italic", setStyle<QFont::StyleItalic>},
    {"smallcaps", setSmallCaps},
    {"allsmallcaps", nothing},
    {"petitecaps", nothing},
    {"allpetitecaps", nothing},
    {"unicase", nothing},
    {"titlecaps", nothing},
    {"thin", setWeight<100>},
    {"ultralight", setWeight<200>},
    {"extralight", setWeight<200>},
    {"light", setWeight<300>},
    {"semilight", setWeight<350>},
    {"demilight", setWeight<350>},
    {"book", setWeight<380>},
    {"regular", setWeight<400>},
    {"medium", setWeight<500>},
    {"semibold", setWeight<600>},
    {"demibold", setWeight<600>},
    {"bold", setWeight<700>},
    {"ultrabold", setWeight<800>},
    {"extrabold", setWeight<800>},
    {"heavy", setWeight<900>},
    {"black", setWeight<900>},
    {"ultraheavy", setWeight<1000>},
    {"extraheavy", setWeight<1000>},
    {"ultrablack", setWeight<1000>},
    {"extrablack", setWeight<1000>},
    {"ultracondensed", setStretch<QFont::UltraCondensed>},
    {"extracondensed", setStretch<QFont::ExtraCondensed>},
    {"condensed", setStretch<QFont::Condensed>},
    {"semicondensed", setStretch<QFont::SemiCondensed>},
    {"semiexpanded", setStretch<QFont::SemiExpanded>},
    {"expanded", setStretch<QFont::Expanded>},
    {"extraexpanded", setStretch<QFont::ExtraExpanded>},
    {"ultraexpanded", setStretch<QFont::UltraExpanded>},
    {"notrotated", nothing},
    {"south", nothing},
    {"upsidedown", nothing},
    {"north", nothing},
    {"rotatedleft", nothing},
    {"east", nothing},
    {"rotatedright", nothing},
    {"west", nothing},
};

const StyleWord* styleWordFor(QStringView word)
{
    QString folded = word.toString().toLower();
    folded.remove(u'-');
    for (const StyleWord& styleWord : styleWords) {
        if (folded == QLatin1StringView(styleWord.word))
            return &styleWord;
    }
    return nullptr;
}

// Pango's size: a number of points that is not negative, or of pixels with "px" after it.
struct PangoSize {
    double value;
    bool pixels;
};
std::optional<PangoSize> pangoSize(QStringView word)
{
    const bool pixels = word.endsWith(u"px");
    bool number = false;
    const double value = (pixels ? word.chopped(2) : word).toDouble(&number);
    if (!number || value < 0)
        return std::nullopt;
    return PangoSize{value, pixels};
}

// The last word of `text`, whitespace apart; empty when there is none.
QStringView lastWord(QStringView text)
{
    text = text.trimmed();
    qsizetype start = text.size();
    while (start > 0 && !text.at(start - 1).isSpace())
        --start;
    return text.mid(start);
}

std::uint32_t card32(QByteArrayView bytes, qsizetype at, bool mostSignificantFirst)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[at + (mostSignificantFirst ? i : 3 - i)]);
        value = value << 8 | byte;
    }
    return value;
}

std::uint16_t card16(QByteArrayView bytes, qsizetype at, bool mostSignificantFirst)
{
    const auto first = static_cast<std::uint8_t>(bytes[at]);
    const auto second = static_cast<std::uint8_t>(bytes[at + 1]);
    return static_cast<std::uint16_t>(mostSignificantFirst ? first << 8 | second : second << 8 | first);
}

qsizetype padded(qsizetype length)
{
    return (length + 3) / 4 * 4;
}

// The screen of DISPLAY, whose XSETTINGS manager Qt's connection to it would consult: the number
// after the display's, as in ":0.1", and 0 without one.
int screenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype dot = display.lastIndexOf('.');
    if (dot < 0 || dot < display.lastIndexOf(':'))
        return 0;
    bool number = false;
    const int screen = display.mid(dot + 1).toInt(&number);
    return number ? screen : 0;
}

// What GTK reads on X11: Gtk/FontName from the XSETTINGS manager that the desktop runs, gnome-
// settings-daemon's, xfsettingsd or another, over Qt's own connection.
std::optional<QString> xsettingsFontName()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr)
        return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    const QByteArray selectionName = "_XSETTINGS_S" + QByteArray::number(screenNumber());
    const xcb_intern_atom_cookie_t selectionCookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(selectionName.size()), selectionName.constData());
    const xcb_intern_atom_cookie_t settingsCookie = xcb_intern_atom(connection, 0, 19, "_XSETTINGS_SETTINGS");
    const auto selection = ownReply(xcb_intern_atom_reply(connection, selectionCookie, nullptr));
    const auto settings = ownReply(xcb_intern_atom_reply(connection, settingsCookie, nullptr));
    if (!selection || !settings)
        return std::nullopt;
    const auto owner = ownReply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection->atom), nullptr));
    if (!owner || owner->owner == XCB_NONE)
        return std::nullopt;
    // The whole property, however long: its length is counted in 32-bit units.
    const auto property = ownReply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, owner->owner, settings->atom, settings->atom, 0, UINT32_MAX / 4),
        nullptr));
    // A manager that has just gone leaves no property: the reply reports the error, and nothing is
    // said about it to Qt.
    if (!property || property->format != 8)
        return std::nullopt;
    return xsettingsString(QByteArrayView(static_cast<const char*>(xcb_get_property_value(property.get())),
                                          xcb_get_property_value_length(property.get())),
                           "Gtk/FontName");
}

// A value of GLib's key files with its escapes undone: \s, \n, \t, \r and \\.
QString keyFileValue(QStringView raw)
{
    QString value;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) != u'\\' || i + 1 == raw.size()) {
            value.append(raw.at(i));
            continue;
        }
        switch (raw.at(++i).unicode()) {
        case u's': value.append(u' '); break;
        case u'n': value.append(u'\n'); break;
        case u't': value.append(u'\t'); break;
        case u'r': value.append(u'\r'); break;
        default: value.append(raw.at(i)); break;
        }
    }
    return value;
}

// gtk-font-name in the [Settings] group of one settings.ini.
std::optional<QString> settingsIniFontName(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());
    bool inSettings = false;
    std::optional<QString> name;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inSettings = line == u"[Settings]";
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // The last of a key given twice is the one a key file keeps.
        if (inSettings && equals > 0 && line.first(equals).trimmed() == u"gtk-font-name")
            name = keyFileValue(line.sliced(equals + 1).trimmed());
    }
    return name;
}

} // namespace

DesktopToolkit desktopToolkit()
{
    const QByteArray desktop = desktopName();
    // Qt's KDE theme reads Plasma's settings from its fifth version on; before that, in KDE's own
    // directories, with which no Qt 6 desktop runs.
    if (desktop == "KDE")
        return qEnvironmentVariableIntValue("KDE_SESSION_VERSION") >= 5 ? DesktopToolkit::kde : DesktopToolkit::none;
    for (const QByteArray& name : desktop.split(':')) {
        for (const char* gtkDesktop : gtkDesktops) {
            if (name == gtkDesktop)
                return DesktopToolkit::gtk;
        }
    }
    return DesktopToolkit::none;
}

void useNoDesktopTheme()
{
    // A theme the user names is kept whole: some read their settings only where Qt is told to
    // follow the desktop.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME"))
        QGuiApplication::setDesktopSettingsAware(false);
}

std::optional<QFont> desktopFont()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME"))
        return std::nullopt;
    // The user's configuration directory, then the system's, as GLib and Qt both find them.
    const QStringList configDirectories = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    switch (desktopToolkit()) {
    case DesktopToolkit::none: return std::nullopt;
    case DesktopToolkit::kde: return kdeGlobalsFont(configDirectories);
    case DesktopToolkit::gtk: break;
    }
    // As GTK reads it: the desktop's settings service, then the settings.ini files, then GTK's own
    // default.
    std::optional<QString> name = onX11() ? xsettingsFontName() : onWayland() ? gsettingsFontName() : std::nullopt;
    // Qt always lists the user's directory, $HOME/.config where nothing else is set.
    if (!name)
        name = gtkSettingsFontName(configDirectories.front(), configDirectories.mid(1), {"/etc", "/usr/share"});
    const QFont base = QGuiApplication::font();
    if (std::optional<QFont> font = fontFromPangoName(name.value_or(gtkDefaultFontName), base))
        return font;
    // A name that names no family ("Bold 10", or nothing) is taken for none.
    return fontFromPangoName(QString::fromLatin1(gtkDefaultFontName), base);
}

std::optional<QFont> fontFromPangoName(QStringView name, const QFont& base)
{
    QFont font = base;
    QStringView rest = name.trimmed();
    // Font variations ("@wght=300") come last; Qt 6.4 has no setting for them.
    if (lastWord(rest).startsWith(u'@'))
        rest = rest.chopped(lastWord(rest).size()).trimmed();
    const std::optional<PangoSize> size = pangoSize(lastWord(rest));
    if (size)
        rest = rest.chopped(lastWord(rest).size()).trimmed();
    // Style words from the end, up to the first word that is none: the families come before them.
    std::vector<const StyleWord*> styles;
    while (!rest.isEmpty()) {
        const StyleWord* style = styleWordFor(lastWord(rest));
        if (style == nullptr)
            break;
        styles.push_back(style);
        rest = rest.chopped(lastWord(rest).size()).trimmed();
    }
    QStringList families;
    for (QStringView family : rest.split(u',')) {
        if (!family.trimmed().isEmpty())
            families.append(family.trimmed().toString());
    }
    if (families.isEmpty())
        return std::nullopt;
    font.setFamilies(families);
    // In the order they were written, so that the last of two weights is the one that holds.
    for (const StyleWord* style : std::ranges::reverse_view(styles))
        style->apply(font);
    if (size && size->value > 0) {
        if (size->pixels)
            font.setPixelSize(qRound(size->value));
        else
            font.setPointSizeF(size->value);
    }
    return font;
}

std::optional<QString> xsettingsString(QByteArrayView settings, QByteArrayView name)
{
    // The layout is the XSETTINGS specification's: a byte order, a serial and a count, then each
    // setting as a type, its name padded to 4 bytes, a serial and its value.
    if (settings.size() < 12 || (settings[0] != 0 && settings[0] != 1))
        return std::nullopt;
    const bool msbFirst = settings[0] == 1;
    const std::uint32_t count = card32(settings, 8, msbFirst);
    qsizetype at = 12;
    const auto has = [&](qsizetype bytes) { return bytes >= 0 && at + bytes <= settings.size(); };
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!has(4))
            return std::nullopt;
        const auto type = static_cast<std::uint8_t>(settings[at]);
        const qsizetype nameLength = card16(settings, at + 2, msbFirst);
        at += 4;
        if (!has(padded(nameLength) + 4))
            return std::nullopt;
        const QByteArrayView settingName = settings.sliced(at, nameLength);
        at += padded(nameLength) + 4; // the name, then the serial of its last change
        switch (type) {
        case 0: // an integer
            at += 4;
            break;
        case 1: { // a string
            if (!has(4))
                return std::nullopt;
            const qsizetype length = card32(settings, at, msbFirst);
            at += 4;
            if (!has(padded(length)))
                return std::nullopt;
            if (settingName == name)
                return QString::fromUtf8(settings.sliced(at, length));
            at += padded(length);
            break;
        }
        case 2: // a colour: four 16-bit channels
            at += 8;
            break;
        default: return std::nullopt;
        }
        if (at > settings.size())
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> gtkSettingsFontName(const QString& userConfigDirectory,
                                           const QStringList& systemConfigDirectories,
                                           const QStringList& systemDirectories)
{
    QStringList files{userConfigDirectory + "/gtk-3.0/settings.ini"};
    for (const QString& directory : systemConfigDirectories + systemDirectories)
        files.append(directory + "/gtk-3.0/settings.ini");
    for (const QString& file : files) {
        if (std::optional<QString> name = settingsIniFontName(file))
            return name;
    }
    return std::nullopt;
}

// What GTK reads on Wayland: the font-name of GNOME's interface settings, through GSettings. GIO
// is loaded only here, where it is needed, and what it would say on standard error is kept back:
// standard error is the host's.
std::optional<QString> gsettingsFontName()
{
    void* gio = dlopen("libgio-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (gio == nullptr)
        return std::nullopt;
    using Handler = void (*)(const char*, int, const char*, void*);
    const auto setDefaultHandler =
        reinterpret_cast<Handler (*)(Handler, void*)>(dlsym(gio, "g_log_set_default_handler"));
    const auto defaultSource = reinterpret_cast<void* (*)()>(dlsym(gio, "g_settings_schema_source_get_default"));
    const auto lookup =
        reinterpret_cast<void* (*)(void*, const char*, int)>(dlsym(gio, "g_settings_schema_source_lookup"));
    const auto newSettings = reinterpret_cast<void* (*)(void*, void*, const char*)>(dlsym(gio, "g_settings_new_full"));
    const auto getString = reinterpret_cast<char* (*)(void*, const char*)>(dlsym(gio, "g_settings_get_string"));
    const auto unrefSchema = reinterpret_cast<void (*)(void*)>(dlsym(gio, "g_settings_schema_unref"));
    const auto unrefObject = reinterpret_cast<void (*)(void*)>(dlsym(gio, "g_object_unref"));
    const auto freeMemory = reinterpret_cast<void (*)(void*)>(dlsym(gio, "g_free"));
    // GIO, once loaded, stays: it registers types with GLib that unloading would leave dangling.
    if (setDefaultHandler == nullptr || defaultSource == nullptr || lookup == nullptr || newSettings == nullptr ||
        getString == nullptr || unrefSchema == nullptr || unrefObject == nullptr || freeMemory == nullptr)
        return std::nullopt;
    setDefaultHandler([](const char*, int, const char*, void*) {}, nullptr);
    void* source = defaultSource();
    void* schema = source != nullptr ? lookup(source, "org.gnome.desktop.interface", 1) : nullptr;
    if (schema == nullptr)
        return std::nullopt;
    void* settings = newSettings(schema, nullptr, nullptr);
    char* value = getString(settings, "font-name");
    std::optional<QString> name = QString::fromUtf8(value);
    freeMemory(value);
    unrefObject(settings);
    unrefSchema(schema);
    return name;
}

std::optional<QFont> kdeGlobalsFont(const QStringList& configDirectories)
{
    for (const QString& directory : configDirectories) {
        const QString path = directory + "/kdeglobals";
        if (!QFile::exists(path))
            continue;
        // As Qt's KDE theme reads it: QSettings takes "Noto Sans,10,-1,5,50,0,0,0,0,0" as a list,
        // which is joined again and read as Qt writes a font.
        const QVariant value = QSettings(path, QSettings::IniFormat).value("font");
        if (!value.isValid())
            continue;
        const QString description =
            value.userType() == QMetaType::QStringList ? value.toStringList().join(u',') : value.toString();
        QFont font(description.section(u',', 0, 0));
        if (!description.isEmpty() && font.fromString(description))
            return font;
    }
    return std::nullopt;
}

} // namespace receiver_selector::desktop
