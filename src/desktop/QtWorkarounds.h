// SPDX-License-Identifier: MIT
// Mends of Qt 6.4 (Debian 12's) faults, each saying what it answers so that it can go with that Qt.
// Two more have units of their own: EmptyTitle and OpeningAnnouncement.
#pragma once

namespace receiver_selector::desktop {

// Short of descriptors (a host's low `ulimit -n`), Qt 6.4 hangs or dies: libxcb waits for ever for
// a MIT-SHM 1.2 image's descriptor the kernel dropped, and a QThreadPool thread made without one
// ends the process. With few free, the panel draws without MIT-SHM and starts its one pool thread
// at once, never to end.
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
