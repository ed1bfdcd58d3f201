// What Qt will not do on X11: give a window an empty title.
#pragma once

#include <QtGlobal>

namespace selector::platform {

// Sets the window's _NET_WM_NAME, the title window managers show, to the empty text.
void setEmptyX11Title(quintptr window);

} // namespace selector::platform
