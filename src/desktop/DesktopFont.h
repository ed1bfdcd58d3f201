// SPDX-License-Identifier: MIT
// The desktop's interface font, read where its own programs read it: Qt's GTK 3 platform theme
// would bring GTK in on GNOME, doubling the launch, for a panel that has its own style and palette
// and takes its scale factor from Qt's window-system plugin.
#pragma once

#include <QByteArrayView>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace receiver_selector::desktop {

// The toolkit whose settings the desktop's own programs follow, as Qt tells desktops apart when it
// picks a platform theme: by XDG_CURRENT_DESKTOP, then by the variables older sessions set.
enum class DesktopToolkit { none, gtk, kde };
DesktopToolkit desktopToolkit();

// Keeps Qt from loading a desktop's platform theme: before the QApplication is made. A theme named
// in QT_QPA_PLATFORMTHEME is the user's own choice and is still loaded; its font then stands.
void useNoDesktopTheme();

// The desktop's interface font, where the desktop says one: after the QApplication is made, so
// that what is not said keeps the platform's default. nullopt where a theme chosen in
// QT_QPA_PLATFORMTHEME gives the font, or where the desktop says nothing.
std::optional<QFont> desktopFont();

// The parts, for the tests.

// A font as GTK names it, in Pango's words: "[FAMILY-LIST] [STYLE-OPTIONS] [SIZE]", such as
// "Cantarell 11", "Noto Sans Bold 10.5" or "Monospace 13px", set on `base`. nullopt when it names
// no family.
std::optional<QFont> fontFromPangoName(QStringView name, const QFont& base);

// The string setting `name` in an XSETTINGS manager's _XSETTINGS_SETTINGS property; nullopt where it
// is not there, or not a string, or the property is not well formed.
std::optional<QString> xsettingsString(QByteArrayView settings, QByteArrayView name);

// GTK 3's gtk-font-name from its settings.ini files, in GTK's order: the user's configuration
// directory first, then each of `systemConfigDirectories` in turn, then `systemDirectories` in turn
// (/etc, then /usr/share, for GTK).
std::optional<QString> gtkSettingsFontName(const QString& userConfigDirectory,
                                           const QStringList& systemConfigDirectories,
                                           const QStringList& systemDirectories);

// GNOME's interface font-name through GSettings, as GTK reads it on Wayland; nullopt where GIO or
// GNOME's interface schema is not installed.
std::optional<QString> gsettingsFontName();

// KDE's font from the kdeglobals files in `configDirectories`, the first that sets one, as Qt's
// own KDE theme reads it.
std::optional<QFont> kdeGlobalsFont(const QStringList& configDirectories);

} // namespace receiver_selector::desktop
