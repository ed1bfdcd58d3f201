// SPDX-License-Identifier: MIT
// Mends of Qt 6.4 (Debian 12's) faults, each saying what it answers so that it can go with that Qt.
// Two more have units of their own: EmptyTitle and OpeningAnnouncement.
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

// Qt 6.4's Wayland plugin, taken down, can wait forever for an event thread that waits for a read
// nobody makes, and the host with it. On Wayland this ends the process with `status` (the selection
// was flushed when written) without taking Qt down; elsewhere it gives `status` back.
int endWithoutWaylandTeardown(int status);

} // namespace receiver_selector::desktop
