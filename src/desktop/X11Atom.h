// SPDX-License-Identifier: MIT
// The X11 atom of a name, and ownership of a reply, for the platform's own requests to the X server.
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace receiver_selector::desktop {

// A reply from xcb, freed as xcb asks its callers to (std::free) when it goes out of scope.
template <typename Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
XcbReply<Reply> ownReply(Reply* reply)
{
    return XcbReply<Reply>(reply, &std::free);
}

inline xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// The atoms of several names, asked for together: one round trip for all of them.
template <std::size_t Count>
std::array<xcb_atom_t, Count> atoms(xcb_connection_t* connection, const std::array<const char*, Count>& names)
{
    std::array<xcb_intern_atom_cookie_t, Count> asked{};
    for (std::size_t index = 0; index < Count; ++index)
        asked[index] =
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(names[index])), names[index]);
    std::array<xcb_atom_t, Count> found{};
    for (std::size_t index = 0; index < Count; ++index) {
        const auto reply = ownReply(xcb_intern_atom_reply(connection, asked[index], nullptr));
        found[index] = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }
    return found;
}

} // namespace receiver_selector::desktop
