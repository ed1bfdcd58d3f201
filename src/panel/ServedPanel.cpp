// SPDX-License-Identifier: MIT
#include "ServedPanel.h"

#include "Panel.h"
#include "RunPanel.h"
#include "desktop/LaunchIdentity.h"
#include "exchange/InputAcquisition.h"
#include "resident/HandOver.h"

#include <QEventLoop>
#include <QImage>
#include <QSocketNotifier>
#include <QThreadPool>
#include <QWidget>
#include <QWindow>

#include <unistd.h>

#include <array>
#include <memory>
#include <string>

namespace receiver_selector {
namespace {

// What Qt does only when it first draws: populating the font database, loading the fonts and
// shaping the glyphs, the style's caches. A panel drawn into an image, never shown, does all of it
// before any selector waits for it. It is kept until the selector's panel is made: Qt's font cache
// lets go of the fonts that no widget holds after a while, and a standby waits for minutes.
std::unique_ptr<Panel> warmUp()
{
    InitData sample;
    sample.receivers = {{"Living Room", "192.0.2.1", "warm-up-1", 8100}, {"Kitchen", "192.0.2.2", "warm-up-2", 8100}};
    sample.i18n_extensionName = "Beam Lantern";
    sample.i18n_castButtonTitle = "Cast";
    sample.i18n_mediaTypeApp = "App";
    sample.i18n_mediaTypeTab = "Tab";
    sample.i18n_mediaTypeScreen = "Screen";
    sample.i18n_mediaSelectCastLabel = "Cast";
    sample.i18n_mediaSelectToLabel = "to";
    auto panel = std::make_unique<Panel>(std::move(sample));
    QImage image(panel->size(), QImage::Format_ARGB32_Premultiplied);
    panel->render(&image);
    // And what it does only when it first makes a window of the desktop's: the pointer's cursor,
    // which Qt reads from the cursor theme's files and keeps, and its first native window. Made
    // and never mapped, the window is nothing that a window manager or a person sees.
    QWidget window(nullptr, Qt::Tool);
    window.winId();
    window.windowHandle()->setCursor(Qt::ArrowCursor);
    return panel;
}

// Waits in the event loop, so that Qt keeps up with the display meanwhile (screens that come and
// go), until the server writes on `control`.
void waitForServer(int control)
{
    QEventLoop waiting;
    QSocketNotifier handed(control, QSocketNotifier::Read);
    QObject::connect(&handed, &QSocketNotifier::activated, &waiting, &QEventLoop::quit);
    waiting.exec();
}

} // namespace

int serveHandedPanel(int control)
{
    // The thread that Qt's painting hands its larger fills to stays too, as it would not past half
    // a minute of waiting.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    std::unique_ptr<Panel> warm = warmUp();
    if (write(control, &resident::word::warm, 1) != 1)
        return failureExitStatus;
    waitForServer(control);
    std::optional<resident::HandedSelector> selector = resident::takeOverSelector(control);
    close(control);
    if (!selector)
        return failureExitStatus;
    const std::array<std::string, 2> arguments{"receiver-selector", selector->document};
    std::expected<InitData, Failure> initData = readInitData(arguments);
    // The selector read the same bytes with the same reader: the module's identity, which it
    // checked, is the build's. Should it differ all the same, the selector shows its own panel.
    if (!initData)
        return failureExitStatus;
    desktop::adoptLaunch(selector->pid, selector->startupId, selector->activationToken);
    if (!resident::confirmReady(selector->connection.get()))
        return 0;
    resident::keepSelectorInformed(std::move(selector->connection));
    // Once the event loop runs, after the selector's panel has taken the fonts.
    warm.release()->deleteLater();
    return runPanel(std::move(*initData));
}

} // namespace receiver_selector
