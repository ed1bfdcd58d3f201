// SPDX-License-Identifier: MIT
// The font configuration read on a thread of its own while Qt starts. Reading it (46 files,
// parsed with expat) takes milliseconds of work that waits for nothing, while Qt's start mostly
// waits, for its libraries and the display; Qt 6.4 would read it on the main thread at the first
// font it needs, and finds it loaded instead.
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
