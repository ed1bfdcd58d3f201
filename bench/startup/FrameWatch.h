// SPDX-License-Identifier: MIT
// What a person sees of a window while a program starts: every frame its pixels go through, each
// with the time it was on screen, heard through the X server's DAMAGE extension on a connection
// of the benchmark's own, so that the figures of the other connection stay as they were.
#pragma once

#include "XConnection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay; // NOLINT(bugprone-reserved-identifier): Xlib's Display, kept out of this header

namespace receiver_selector::bench {

struct Frame {
    Clock::time_point at; // when the benchmark saw these pixels
    std::uint64_t pixels; // a digest of the window's pixels: equal frames have equal digests
    bool drawn;           // false while every pixel is of one colour: nothing drawn yet
};

class FrameWatch {
public:
    explicit FrameWatch(const std::string& display);
    ~FrameWatch();
    FrameWatch(const FrameWatch&) = delete;
    FrameWatch& operator=(const FrameWatch&) = delete;

    // The frames of `window` from now until `until`: its pixels as they stand now, then after each
    // change; the last one is taken at `until`, whether or not anything changed just before it.
    // Empty when the window is gone before its pixels could be read.
    std::vector<Frame> record(unsigned long window, Clock::time_point until);

private:
    std::optional<Frame> grab(unsigned long window);

    _XDisplay* display_;
    int damageEventBase_ = 0;
};

// Since `start`, in milliseconds: when the first frame with something drawn was seen, and when the
// first frame with the pixels of the last one was. nullopt where no frame is so.
struct FrameTimes {
    std::optional<double> firstDrawnMs;
    std::optional<double> finalMs;
};
FrameTimes frameTimes(const std::vector<Frame>& frames, Clock::time_point start);

} // namespace receiver_selector::bench
