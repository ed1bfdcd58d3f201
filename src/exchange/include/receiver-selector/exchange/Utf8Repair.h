// SPDX-License-Identifier: MIT
// Turns any byte string into well-formed UTF-8, the way a browser decodes text: each maximal
// subpart of an ill-formed sequence becomes one U+FFFD; well-formed text is left unchanged.
#pragma once

#include <string>
#include <string_view>

namespace selector {

std::string repairUtf8(std::string_view bytes);

} // namespace selector
