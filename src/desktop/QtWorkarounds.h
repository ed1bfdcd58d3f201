// SPDX-License-Identifier: MIT
// Where Qt 6.4, the Qt of Debian 12, fails the panel, each mended in one place and saying which
// Qt behaviour it answers, so that it can go once that Qt is gone. The others stand in their own
// units: EmptyTitle (a Wayland title Qt will not leave empty) and OpeningAnnouncement (a window
// activated before the accessibility bridge listens).
#pragma once

namespace receiver_selector::desktop {

// Qt 6.4's xcb plugin takes each shared-memory image of the window from the X server as a
// descriptor passed over the connection (MIT-SHM 1.2); with none free, the kernel drops it and
// libxcb waits for it for ever, and the panel answers nothing. Where the process starts with few
// descriptors free, this has Qt draw without shared memory (QT_XCB_NO_MITSHM), before the
// QApplication exists.
void drawWithoutSharedMemoryWhereDescriptorsAreFew();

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
