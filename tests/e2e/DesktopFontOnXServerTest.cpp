// SPDX-License-Identifier: MIT
// The real program on a private X server as GNOME and KDE Plasma start it: it loads no desktop
// platform theme, and its text is set in the font the desktop names, which a GNOME session serves
// through its XSETTINGS manager and Plasma writes in kdeglobals. The font shows in the panel's
// height, which its heading line and buttons take from the interface font's size.
#include "ProgramEnd.h"
#include "Samples.h"
#include "Subprocess.h"
#include "XClient.h"
#include "XSession.h"

#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

namespace receiver_selector::test {
namespace {

// Qt's GTK 3 platform theme, which Qt loads on GNOME wherever it is installed, as Debian's Qt
// recommends.
constexpr const char* gtkThemePlugin = GTK_THEME_PLUGIN;

// An XSETTINGS manager, as gnome-settings-daemon is one, serving Gtk/FontName alone.
class SettingsManager {
public:
    SettingsManager(const std::string& display, const std::string& fontName) : display_(XOpenDisplay(display.c_str()))
    {
        if (display_ == nullptr)
            throw std::runtime_error("cannot open display " + display);
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        // Least significant byte first, serial 0, one string setting with its serial 0.
        std::string property{'\0', '\0', '\0', '\0'};
        const auto card32 = [&property](std::uint32_t value) {
            for (int shift = 0; shift < 32; shift += 8)
                property.push_back(static_cast<char>(value >> shift & 0xFF));
        };
        const auto pad = [&property] { property.append((4 - property.size() % 4) % 4, '\0'); };
        const std::string name = "Gtk/FontName";
        card32(0);
        card32(1);
        property += {'\1', '\0', static_cast<char>(name.size()), '\0'};
        property += name;
        pad();
        card32(0);
        card32(static_cast<std::uint32_t>(fontName.size()));
        property += fontName;
        pad();
        const Atom settings = XInternAtom(display_, "_XSETTINGS_SETTINGS", False);
        XChangeProperty(display_, window_, settings, settings, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(property.data()), static_cast<int>(property.size()));
        XSetSelectionOwner(display_, XInternAtom(display_, "_XSETTINGS_S0", False), window_, CurrentTime);
        XSync(display_, False);
    }
    SettingsManager(const SettingsManager&) = delete;
    SettingsManager& operator=(const SettingsManager&) = delete;
    ~SettingsManager() { XCloseDisplay(display_); }

private:
    Display* display_;
    Window window_ = 0;
};

class DesktopFontOnXServerTest : public ::testing::Test {
protected:
    DesktopFontOnXServerTest() : client(server.display()) {}
    ~DesktopFontOnXServerTest() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }

    // The panel's height, started with `desktop`'s variables on top of the tests' environment, and
    // whether Qt's GTK theme or GTK itself was loaded into it.
    struct Shown {
        int height;
        bool gtkLoaded;
    };
    Shown show(const std::map<std::string, std::optional<std::string>>& desktop)
    {
        ProcessOptions options;
        options.environment = programEnvironment(server.display());
        options.environment["XDG_CONFIG_HOME"] = home.string();
        options.environment["QT_QPA_PLATFORMTHEME"] = std::nullopt;
        for (const auto& [name, value] : desktop)
            options.environment[name] = value;
        Subprocess program({RECEIVER_SELECTOR, documentFor(initDataWith({livingRoom(), kitchen()}))}, options);
        const Window panel = client.waitForPanel(program);
        std::ifstream maps("/proc/" + std::to_string(program.pid()) + "/maps");
        const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
        const Shown shown{client.geometry(panel).height,
                          mapped.find("libqgtk3") != std::string::npos || mapped.find("libgtk-3") != std::string::npos};
        client.requestClose(panel);
        expectEndedCleanly(program, "");
        return shown;
    }

    XServer server;
    XClient client;
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("desktop-font-test-" + std::to_string(getpid()));
};

TEST_F(DesktopFontOnXServerTest, OnGnomeNoThemeIsLoadedAndTheFontIsTheOneGnomesSettingsManagerServes)
{
    ASSERT_TRUE(std::filesystem::exists(gtkThemePlugin)) << "without it, Qt would load no theme to begin with";
    const std::map<std::string, std::optional<std::string>> gnome{{"XDG_CURRENT_DESKTOP", "GNOME"}};
    int small = 0;
    int large = 0;
    {
        const SettingsManager settings(server.display(), "DejaVu Sans 8");
        const Shown shown = show(gnome);
        EXPECT_FALSE(shown.gtkLoaded);
        small = shown.height;
    }
    {
        const SettingsManager settings(server.display(), "DejaVu Sans 20");
        const Shown shown = show(gnome);
        EXPECT_FALSE(shown.gtkLoaded);
        large = shown.height;
    }
    EXPECT_GT(large, small);
}

TEST_F(DesktopFontOnXServerTest, OnPlasmaTheFontIsTheOneKdeglobalsNames)
{
    const std::map<std::string, std::optional<std::string>> plasma{{"XDG_CURRENT_DESKTOP", "KDE"},
                                                                   {"KDE_SESSION_VERSION", "5"}};
    std::filesystem::create_directories(home);
    const auto withFont = [&](const std::string& font) {
        std::ofstream(home / "kdeglobals") << "[General]\nfont=" << font << '\n';
        return show(plasma).height;
    };
    const int small = withFont("DejaVu Sans,8,-1,5,50,0,0,0,0,0");
    const int large = withFont("DejaVu Sans,20,-1,5,50,0,0,0,0,0");
    EXPECT_GT(large, small);
}

} // namespace
} // namespace receiver_selector::test
