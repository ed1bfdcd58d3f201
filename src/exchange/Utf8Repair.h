// SPDX-License-Identifier: MIT
// Turns any byte string into well-formed UTF-8, the way a browser decodes text: each maximal
// subpart of an ill-formed sequence becomes one U+FFFD; well-formed text is left unchanged.
#pragma once

#include <string>
#include <string_view>

namespace receiver_selector {

std::string repairUtf8(std::string_view bytes);

// The text as the JSON reader is given it: ill-formed UTF-8 repaired as above, then escapes of
// half a surrogate pair, the same fault spelt in JSON (SurrogateEscapes.h). After the repair the
// text is well-formed UTF-8, so turning it into bytes for the reader cannot fail. Text that needs
// neither, as nearly all does, comes back where it stands; a repaired copy is kept in `storage`.
std::string_view repairedForReading(std::string_view text, std::string& storage);

} // namespace receiver_selector
