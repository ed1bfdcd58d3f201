// SPDX-License-Identifier: MIT
// The panel module's entry point: starts Qt and runs the application on a document already read.
#include "PanelEntry.h"

#include "desktop/DisplayLoss.h"

#include "Appearance.h"
#include "RunPanel.h"
#include "desktop/DesktopFont.h"
#include "desktop/QuietMessages.h"
#include "desktop/WindowSystem.h"
#include "exchange/ProcessContract.h"

#include <QApplication>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <fontconfig/fontconfig.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The font configuration thread's stack: FcInit takes about 80 KiB of it.
constexpr std::size_t fontConfigurationStack = std::size_t{1024} * 1024;

void* readFontConfiguration(void* /*unused*/)
{
    FcInit();
    return nullptr;
}

// Whether a session bus can be reached without starting one: its address is set, or its socket
// lies where libdbus looks next, in the user's runtime directory.
bool sessionBusRuns()
{
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat socket{};
    return !runtime.isEmpty() && stat((runtime + "/bus").constData(), &socket) == 0 && S_ISSOCK(socket.st_mode) &&
           socket.st_uid == getuid();
}

// A host, or the session, may name a screen reader's bus in AT_SPI_BUS_ADDRESS, where no session
// bus need be asked for it. Qt connects to that bus when its accessibility starts, but says so
// before anything listens, in the constructor of the object that connects, so the accessibility
// never switches on. It is switched on here the way Qt itself would have, once the connection
// exists; where Qt reports it in time, this finds it on already and changes nothing.
void honourAccessibilityBusAddress()
{
    if (qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS"))
        return;
    if (auto* bridge = dynamic_cast<QObject*>(QGuiApplicationPrivate::platformIntegration()->accessibility()))
        QMetaObject::invokeMethod(bridge, "enabledChanged", Q_ARG(bool, true));
}

} // namespace

int receiverSelectorRunPanel(receiver_selector::InitData& initData)
{
    receiver_selector::desktop::installQuietMessageHandler(receiver_selector::failureExitStatus);

    // Qt starts, unasked, what this panel has no use for; each costs start-up time. No input
    // method: the panel has no text to edit, so keys reach its buttons as they are. No session
    // manager: a panel a host opens for one choice must never come back at the next login. No GLib
    // main loop: nothing in this process uses GLib, and Qt's own loop starts faster.
    qputenv("QT_IM_MODULE", "none");
    qunsetenv("SESSION_MANAGER");
    qputenv("QT_NO_GLIB", "1");
    // Qt's accessibility asks for the session bus, and libdbus, given no address for one, starts
    // one of its own through dbus-launch, whose daemon outlives this process: a program a host
    // starts for one choice must leave nothing running. An address no transport knows makes it
    // give up at once instead. A screen reader runs on a session whose bus is found; the bus of a
    // screen reader that the host names in AT_SPI_BUS_ADDRESS is reached without the session's.
    if (!sessionBusRuns())
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");

    // Qt and the font configuration start helper threads, and each would get a heap of its own;
    // for the few megabytes this process holds, one heap wastes less.
    mallopt(M_ARENA_MAX, 1);

    // Reading the font configuration takes milliseconds of work that waits for nothing, while
    // Qt's own start mostly waits: for the platform plugin's libraries and for the display. The
    // first runs beside the second; Qt then finds the configuration loaded. A new thread's stack
    // is as large as RLIMIT_STACK unless it is given one, and the configuration's XML parser needs
    // about 80 KiB, more than a host's `ulimit -s 64` leaves; it gets what it needs many times
    // over. Should no thread be had, Qt reads the configuration itself when it first needs it.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, fontConfigurationStack);
    pthread_t fontConfiguration{};
    const bool readingFonts = pthread_create(&fontConfiguration, &attributes, readFontConfiguration, nullptr) == 0;
    pthread_attr_destroy(&attributes);

    // The panel draws with its own style and palette; of a desktop's theme it would take the font
    // alone, which is read here the way the desktop's own programs read it, at a fraction of what
    // loading the theme costs.
    receiver_selector::desktop::useNoDesktopTheme();

    // Qt is given the program's name alone: it would take arguments such as -reverse or -style
    // as its own options, while this program has no options at all.
    char programName[] = "receiver-selector";
    char* qtArgv[] = {programName, nullptr};
    int qtArgc = 1;
    QApplication qtApplication(qtArgc, qtArgv);
    // After Qt has opened the display, whose handler of its loss it sets then.
    receiver_selector::desktop::endQuietlyOnDisplayLoss(receiver_selector::failureExitStatus);
    honourAccessibilityBusAddress();
    if (readingFonts)
        pthread_join(fontConfiguration, nullptr);

    if (const std::optional<QFont> font = receiver_selector::desktop::desktopFont())
        QApplication::setFont(*font);
    receiver_selector::useAppearance();

    const int status = receiver_selector::runPanel(std::move(initData));
    // Qt 6.4's Wayland plugin, taken down, can wait forever for its event thread, which waits in
    // turn for a read that no thread makes any more: the panel is gone but the process never ends,
    // and its host waits on it. Nothing is left to do by then (the selection was flushed when it
    // was written), so on Wayland the process ends without taking Qt down.
    if (receiver_selector::desktop::onWayland()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
