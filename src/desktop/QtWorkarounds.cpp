// SPDX-License-Identifier: MIT
#include "QtWorkarounds.h"

#include "WindowSystem.h"

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <cstdio>
#include <cstdlib>

namespace receiver_selector::desktop {

void switchOnAccessibilityOnNamedBus()
{
    if (qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS"))
        return;
    // Where Qt reported it in time, this finds it on already and changes nothing.
    if (auto* bridge = dynamic_cast<QObject*>(QGuiApplicationPrivate::platformIntegration()->accessibility()))
        QMetaObject::invokeMethod(bridge, "enabledChanged", Q_ARG(bool, true));
}

int endWithoutWaylandTeardown(int status)
{
    if (onWayland()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

} // namespace receiver_selector::desktop
