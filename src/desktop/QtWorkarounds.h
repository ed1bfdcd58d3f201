// SPDX-License-Identifier: MIT
// Where Qt 6.4, the Qt of Debian 12, fails the panel, each mended in one place and saying which
// Qt behaviour it answers, so that it can go once that Qt is gone. The others stand in their own
// units: EmptyTitle (a Wayland title Qt will not leave empty) and OpeningAnnouncement (a window
// activated before the accessibility bridge listens).
#pragma once

namespace receiver_selector::desktop {

// Qt 6.4 takes descriptors that a host's low `ulimit -n` may not leave, and fails badly without
// them. Its xcb plugin takes each shared-memory image of the window from the X server as a
// descriptor passed over the connection (MIT-SHM 1.2): with none free, the kernel drops it and
// libxcb waits for it for ever, and the panel answers nothing. Its raster engine fills large areas
// on the threads of QThreadPool::globalInstance(), made as they are needed, up to one a core,
// each with a descriptor of its own: one made while none is free ends the process mid-use. Where
// the process starts with few descriptors free, the panel draws without shared memory
// (QT_XCB_NO_MITSHM) and with one pool thread, made as Qt starts and kept, so that a panel short of
// descriptors ends as it starts, with Qt's word on why, or works.
class DescriptorSparing {
public:
    // Before the QApplication exists.
    DescriptorSparing();
    // Once it exists.
    void qtStarted();

private:
    bool few_ = false;
};

// Qt 6.4's AT-SPI bridge reports itself on (enabledChanged) from its constructor, before anything
// listens, when AT_SPI_BUS_ADDRESS names the bus: accessibility then never switches on. This says
// it again through the platform integration, Qt's private API, after the QApplication exists.
void switchOnAccessibilityOnNamedBus();

// Qt 6.4's Wayland plugin, taken down, can wait forever for its event thread, which waits for a
// read no thread makes any more: the panel is gone, the process never ends and its host waits.
// On Wayland the process ends here with `status` without taking Qt down (the selection was flushed
// when it was written); elsewhere this gives `status` back.
int endWithoutWaylandTeardown(int status);

} // namespace receiver_selector::desktop
