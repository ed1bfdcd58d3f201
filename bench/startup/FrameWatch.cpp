// SPDX-License-Identifier: MIT
#include "FrameWatch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <stdexcept>

namespace receiver_selector::bench {

FrameWatch::FrameWatch(const std::string& display) : display_(XOpenDisplay(display.c_str()))
{
    if (display_ == nullptr)
        throw std::runtime_error("cannot open display " + display);
    int errorBase = 0;
    if (!XDamageQueryExtension(display_, &damageEventBase_, &errorBase)) {
        XCloseDisplay(display_);
        throw std::runtime_error("the X server has no DAMAGE extension");
    }
    int major = 1;
    int minor = 1;
    XDamageQueryVersion(display_, &major, &minor);
}

FrameWatch::~FrameWatch()
{
    XCloseDisplay(display_);
}

std::optional<Frame> FrameWatch::grab(unsigned long window)
{
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    // A window that has gone fails these calls; the benchmark's error handler ignores that.
    if (XGetGeometry(display_, window, &root, &x, &y, &width, &height, &border, &depth) == 0 ||
        XTranslateCoordinates(display_, window, root, 0, 0, &rootX, &rootY, &child) == 0)
        return std::nullopt;
    // The server reads only what is on the screen: the part of the window there is what is seen.
    XWindowAttributes screen;
    if (XGetWindowAttributes(display_, root, &screen) == 0)
        return std::nullopt;
    const int left = std::max(0, -rootX);
    const int top = std::max(0, -rootY);
    const int right = std::min(static_cast<int>(width), screen.width - rootX);
    const int bottom = std::min(static_cast<int>(height), screen.height - rootY);
    if (right <= left || bottom <= top)
        return std::nullopt;
    XImage* image = XGetImage(display_, window, left, top, static_cast<unsigned int>(right - left),
                              static_cast<unsigned int>(bottom - top), AllPlanes, ZPixmap);
    const Clock::time_point at = Clock::now();
    if (image == nullptr)
        return std::nullopt;
    // FNV-1a over the colour of every pixel, row by row, leaving out what is not the picture: the
    // padding at the end of each row and, at 32 bits a pixel, the byte beyond a depth of 24. Read
    // from memory where the layout is that one, so that a frame is taken before the next is drawn.
    std::uint64_t digest = 14695981039346656037ULL;
    const unsigned long mask = depth >= 32 ? 0xFFFFFFFFUL : (1UL << depth) - 1;
    const unsigned long first = XGetPixel(image, 0, 0) & mask;
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    bool drawn = false;
    for (int row = 0; row < image->height; ++row) {
        const auto* line =
            reinterpret_cast<const unsigned char*>(image->data) + std::ptrdiff_t{row} * image->bytes_per_line;
        for (int column = 0; column < image->width; ++column) {
            const unsigned char* bytes = line + std::ptrdiff_t{4} * column;
            const unsigned long pixel =
                (direct ? bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<unsigned long>(bytes[3]) << 24
                        : XGetPixel(image, column, row)) &
                mask;
            drawn = drawn || pixel != first;
            for (int shift = 0; shift < 32; shift += 8) {
                digest ^= (pixel >> shift) & 0xFF;
                digest *= 1099511628211ULL;
            }
        }
    }
    XDestroyImage(image);
    return Frame{at, digest, drawn};
}

std::vector<Frame> FrameWatch::record(unsigned long window, Clock::time_point until)
{
    std::vector<Frame> frames;
    const auto keep = [&frames](const std::optional<Frame>& frame) {
        if (frame && (frames.empty() || frames.back().pixels != frame->pixels))
            frames.push_back(*frame);
    };
    // Each change from here on is reported once until it is subtracted, and it is subtracted just
    // before the pixels are read: what changes during the read is reported again.
    const Damage damage = XDamageCreate(display_, window, XDamageReportNonEmpty);
    XDamageSubtract(display_, damage, None, None);
    keep(grab(window));
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0)
            break;
        bool damaged = false;
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            damaged = damaged || event.type == damageEventBase_ + XDamageNotify;
        }
        if (damaged) {
            XDamageSubtract(display_, damage, None, None);
            keep(grab(window));
            continue;
        }
        pollfd entry{ConnectionNumber(display_), POLLIN, 0};
        if (poll(&entry, 1, static_cast<int>(left)) < 0 && errno != EINTR)
            throw std::runtime_error("poll failed");
    }
    keep(grab(window));
    XDamageDestroy(display_, damage);
    XSync(display_, True);
    return frames;
}

FrameTimes frameTimes(const std::vector<Frame>& frames, Clock::time_point start)
{
    FrameTimes times;
    const auto since = [start](Clock::time_point at) {
        return std::chrono::duration<double, std::milli>(at - start).count();
    };
    for (const Frame& frame : frames) {
        if (frame.drawn) {
            times.firstDrawnMs = since(frame.at);
            break;
        }
    }
    if (!frames.empty()) {
        for (const Frame& frame : frames) {
            if (frame.pixels == frames.back().pixels) {
                times.finalMs = since(frame.at);
                break;
            }
        }
    }
    return times;
}

} // namespace receiver_selector::bench
