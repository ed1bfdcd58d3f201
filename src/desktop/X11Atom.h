// SPDX-License-Identifier: MIT
// The X11 atom of a name, and ownership of a reply, for the platform's own requests to the X server.
#pragma once

#include <xcb/xcb.h>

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

} // namespace receiver_selector::desktop
