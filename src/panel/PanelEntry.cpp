// SPDX-License-Identifier: MIT
// The panel module's entry point: starts Qt and runs the application on a document already read.
#include "PanelEntry.h"

#include "Appearance.h"
#include "RunPanel.h"
#include "ServedPanel.h"
#include "desktop/DesktopFont.h"
#include "desktop/DisplayLoss.h"
#include "desktop/FontConfiguration.h"
#include "desktop/QtWorkarounds.h"
#include "desktop/QuietMessages.h"
#include "desktop/WaylandDecorations.h"
#include "desktop/WindowSystem.h"
#include "exchange/ProcessContract.h"

#include <QApplication>
#include <QThreadPool>

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

// Starts Qt as the panel needs it and gives what `run` gives once Qt runs.
template <typename Run>
int withQt(Run run)
{
    receiver_selector::desktop::installQuietMessageHandler(receiver_selector::failureExitStatus);

    // What Qt starts unasked and this panel never uses, each at a cost in start-up time:
    qputenv("QT_IM_MODULE", "none"); // an input method; no text is edited, keys reach the buttons
    qunsetenv("SESSION_MANAGER");    // a session, which would bring a one-choice panel back at login
    qputenv("QT_NO_GLIB", "1");      // GLib's main loop; nothing here uses GLib, and Qt's starts faster
    // Without a bus address libdbus starts one through dbus-launch, outliving this process; an
    // address no transport knows makes Qt's accessibility give up instead. A screen reader's bus is
    // found through a running session's, or AT_SPI_BUS_ADDRESS, which needs none.
    if (!sessionBusRuns())
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");

    // Counted before any thread of ours or of Qt's opens one.
    receiver_selector::desktop::DescriptorSparing descriptors;

    // Qt and the font configuration start helper threads, and each would get a heap of its own;
    // for the few megabytes this process holds, one heap wastes less.
    mallopt(M_ARENA_MAX, 1);

    // The panel draws with its own style and palette; of a desktop's theme it would take the font
    // alone, which is read here the way the desktop's own programs read it, at a fraction of what
    // loading the theme costs.
    receiver_selector::desktop::useNoDesktopTheme();
    // The title bar of a compositor that draws none is the panel's own, with a close button alone.
    receiver_selector::desktop::drawNoQtTitleBar();

    // Started once the environment is set: fontconfig reads it with getenv, which glibc's setenv
    // and unsetenv beside it can crash. Qt 6.4's platform plugins unset DESKTOP_STARTUP_ID and
    // XDG_ACTIVATION_TOKEN as they start, so with either set, the reading ends before Qt starts.
    receiver_selector::desktop::FontConfigurationReading fontConfiguration;
    if (qEnvironmentVariableIsSet("DESKTOP_STARTUP_ID") || qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"))
        fontConfiguration.finish();

    // Qt is given the program's name alone: it would take arguments such as -reverse or -style
    // as its own options, while this program has no options at all.
    char programName[] = "receiver-selector";
    char* qtArgv[] = {programName, nullptr};
    int qtArgc = 1;
    QApplication qtApplication(qtArgc, qtArgv);
    // Qt's raster engine shares a large fill (a scroll bar's, as tall as the screen) among the
    // global pool's threads, up to one a processor, which it starts when first needed: starting
    // them cost about 2 ms of the first frame, for fills of microseconds. One thread does them.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    descriptors.qtStarted();
    // After Qt has opened the display, whose handler of its loss it sets then.
    receiver_selector::desktop::endQuietlyOnDisplayLoss(receiver_selector::failureExitStatus);
    receiver_selector::desktop::switchOnAccessibilityOnNamedBus();
    fontConfiguration.finish();

    if (const std::optional<QFont> font = receiver_selector::desktop::desktopFont())
        QApplication::setFont(*font);
    receiver_selector::useAppearance();

    return receiver_selector::desktop::endWithoutWaylandTeardown(run());
}

} // namespace

int receiverSelectorRunPanel(receiver_selector::InitData& initData)
{
    return withQt([&initData] { return receiver_selector::runPanel(std::move(initData)); });
}

int receiverSelectorServePanel(int control)
{
    return withQt([control] { return receiver_selector::serveHandedPanel(control); });
}
