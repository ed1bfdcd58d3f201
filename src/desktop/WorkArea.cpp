// SPDX-License-Identifier: MIT
#include "WorkArea.h"

#include "WindowSystem.h"
#include "X11Atom.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <vector>

namespace receiver_selector::desktop {
namespace {

// The cardinal values of a window's property, if it has it.
std::vector<long> cardinals(xcb_connection_t* connection, xcb_get_property_cookie_t asked)
{
    const auto reply = ownReply(xcb_get_property_reply(connection, asked, nullptr));
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_CARDINAL)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return {values, values + count};
}

xcb_get_property_cookie_t askCardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    return xcb_get_property(connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 12);
}

std::vector<xcb_window_t> children(xcb_connection_t* connection, xcb_query_tree_cookie_t asked)
{
    const auto tree = ownReply(xcb_query_tree_reply(connection, asked, nullptr));
    if (!tree)
        return {};
    const xcb_window_t* first = xcb_query_tree_children(tree.get());
    return {first, first + xcb_query_tree_children_length(tree.get())};
}

// The struts of the root's children and of their children: a window manager that frames its
// docks (i3 does) keeps the dock's own window one level down. Each level is asked for in one go,
// every request before the first reply: the walk costs three round trips to the X server however
// many windows there are, where a round trip a window had cost a millisecond and more a call.
std::vector<std::array<long, 12>> strutsOf(xcb_connection_t* connection, xcb_window_t root, const QSize& rootSize,
                                           xcb_atom_t partial, xcb_atom_t plain)
{
    const std::vector<xcb_window_t> tops = children(connection, xcb_query_tree(connection, root));
    std::vector<xcb_query_tree_cookie_t> treesAsked;
    treesAsked.reserve(tops.size());
    for (const xcb_window_t top : tops)
        treesAsked.push_back(xcb_query_tree(connection, top));
    // Each top-level window followed by its children, the order in which their struts apply.
    std::vector<xcb_window_t> windows;
    for (std::size_t index = 0; index < tops.size(); ++index) {
        windows.push_back(tops[index]);
        for (const xcb_window_t inner : children(connection, treesAsked[index]))
            windows.push_back(inner);
    }
    std::vector<std::array<xcb_get_property_cookie_t, 2>> asked;
    asked.reserve(windows.size());
    for (const xcb_window_t window : windows)
        asked.push_back({askCardinals(connection, window, partial), askCardinals(connection, window, plain)});

    std::vector<std::array<long, 12>> struts;
    for (const auto& [partialAsked, plainAsked] : asked) {
        std::vector<long> values = cardinals(connection, partialAsked);
        std::vector<long> plainValues = cardinals(connection, plainAsked);
        if (values.size() < 12) {
            values = std::move(plainValues);
            if (values.size() < 4)
                continue;
            // Each edge's strut along the whole edge.
            values.resize(12);
            values[4] = values[6] = 0;
            values[5] = values[7] = rootSize.height() - 1;
            values[8] = values[10] = 0;
            values[9] = values[11] = rootSize.width() - 1;
        }
        std::array<long, 12> strut{};
        std::copy_n(values.begin(), 12, strut.begin());
        struts.push_back(strut);
    }
    return struts;
}

} // namespace

QRect areaLessStruts(const QRect& screen, const QSize& rootSize, const std::vector<std::array<long, 12>>& struts)
{
    QRect area = screen;
    for (const std::array<long, 12>& s : struts) {
        const auto [left, right, top, bottom] = std::array<long, 4>{s[0], s[1], s[2], s[3]};
        const auto reserve = [&](const QRect& reserved, auto shrink) {
            if (reserved.isValid() && reserved.intersects(area))
                shrink(reserved);
        };
        reserve(QRect(0, static_cast<int>(s[4]), static_cast<int>(left), static_cast<int>(s[5] - s[4] + 1)),
                [&](const QRect& r) { area.setLeft(std::max(area.left(), r.right() + 1)); });
        reserve(QRect(rootSize.width() - static_cast<int>(right), static_cast<int>(s[6]), static_cast<int>(right),
                      static_cast<int>(s[7] - s[6] + 1)),
                [&](const QRect& r) { area.setRight(std::min(area.right(), r.left() - 1)); });
        reserve(QRect(static_cast<int>(s[8]), 0, static_cast<int>(s[9] - s[8] + 1), static_cast<int>(top)),
                [&](const QRect& r) { area.setTop(std::max(area.top(), r.bottom() + 1)); });
        reserve(QRect(static_cast<int>(s[10]), rootSize.height() - static_cast<int>(bottom),
                      static_cast<int>(s[11] - s[10] + 1), static_cast<int>(bottom)),
                [&](const QRect& r) { area.setBottom(std::min(area.bottom(), r.top() - 1)); });
    }
    return area;
}

QRect areaForWindows(const QScreen* screen)
{
    const QRect available = screen->availableGeometry();
    if (!onX11())
        return available;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr)
        return available;
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const auto [workArea, partial, plain] =
        atoms<3>(connection, {"_NET_WORKAREA", "_NET_WM_STRUT_PARTIAL", "_NET_WM_STRUT"});
    const auto hasWorkArea = ownReply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root->root, workArea, XCB_ATOM_ANY, 0, 0), nullptr));
    if (hasWorkArea && hasWorkArea->type != XCB_ATOM_NONE)
        return available;
    // The root window's pixels are the device's; Qt's geometry is in logical pixels.
    const qreal ratio = screen->devicePixelRatio();
    const QRect device(QPoint(qRound(screen->geometry().x() * ratio), qRound(screen->geometry().y() * ratio)),
                       screen->geometry().size() * ratio);
    const QSize rootSize(root->width_in_pixels, root->height_in_pixels);
    const QRect left = areaLessStruts(device, rootSize, strutsOf(connection, root->root, rootSize, partial, plain));
    if (left.isEmpty())
        return available;
    return {QPoint(qRound(left.x() / ratio), qRound(left.y() / ratio)), left.size() / ratio};
}

} // namespace receiver_selector::desktop
