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

#include <unistd.h>

#include <array>
#include <string>

namespace receiver_selector {
namespace {

// What Qt does only when it first draws: populating the font database, loading the fonts and
// shaping the glyphs, the style's caches. A panel drawn into an image, never shown, does all of it
// before any selector waits for it.
void warmUp()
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
    Panel panel(std::move(sample));
    QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
    panel.render(&image);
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
    warmUp();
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
    return runPanel(std::move(*initData));
}

} // namespace receiver_selector
