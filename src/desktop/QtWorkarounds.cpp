// SPDX-License-Identifier: MIT
#include "QtWorkarounds.h"

#include "WindowSystem.h"

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QThreadPool>

#include <fcntl.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace receiver_selector::desktop {
namespace {

// The panel holds 8 descriptors of its own (the X connection, Qt's three event descriptors, a live
// panel's input), the accessibility buses a few more, every drawing thread one and every image one
// while it arrives: with fewer than this free at the start, one may be missing when it is needed.
constexpr int descriptorsForSharedMemory = 32;

// Whether fewer than `wanted` descriptors under the limit are free; none is opened to find out.
bool fewerDescriptorsFreeThan(int wanted)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    int free = 0;
    for (int descriptor = 0; static_cast<rlim_t>(descriptor) < limit.rlim_cur && free < wanted; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF)
            ++free;
    }
    return free < wanted;
}

} // namespace

DescriptorSparing::DescriptorSparing() : few_(fewerDescriptorsFreeThan(descriptorsForSharedMemory))
{
    if (few_)
        qputenv("QT_XCB_NO_MITSHM", "1");
}

void DescriptorSparing::qtStarted()
{
    if (!few_)
        return;
    // The panel's one pool thread (see the module's entry), started while descriptors are left.
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    pool->start([] {});
}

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
