// SPDX-License-Identifier: MIT
// Reads the font configuration (46 files, milliseconds of expat) on a thread of its own while Qt's
// start waits for its libraries and the display; Qt 6.4 would read it on the main thread at its
// first font, and finds it loaded instead.
#pragma once

#include <pthread.h>

namespace receiver_selector::desktop {

class FontConfigurationReading {
public:
    // Starts reading. Should no thread be had, it reads the configuration before it returns.
    FontConfigurationReading();
    FontConfigurationReading(const FontConfigurationReading&) = delete;
    FontConfigurationReading& operator=(const FontConfigurationReading&) = delete;
    // Waits until the reading is done.
    ~FontConfigurationReading() { finish(); }

    void finish();

private:
    pthread_t thread_{};
    bool reading_ = false;
};

} // namespace receiver_selector::desktop
