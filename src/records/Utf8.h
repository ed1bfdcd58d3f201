// SPDX-License-Identifier: MIT
// UTF-8 from a host, in one place: well-formedness by the Unicode Standard's table 3-7 (3.9), the
// repair a browser's decoder makes, and escapes of half a surrogate pair, the same fault in JSON.
// The argument and the update lines are repaired here alike; the writer checks its texts here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace receiver_selector::detail {

// The unit at the front of a byte string: either one well-formed sequence (one code point),
// or the maximal subpart of an ill-formed one, the part that a decoder replaces by one U+FFFD.
struct Utf8Unit {
    std::size_t length; // at least 1
    bool wellFormed;
};

// `bytes` must not be empty.
Utf8Unit frontUtf8Unit(std::string_view bytes);

bool isWellFormedUtf8(std::string_view bytes);

// Any byte string as well-formed UTF-8: each maximal subpart of an ill-formed sequence becomes one
// U+FFFD; well-formed text is left unchanged.
std::string repairUtf8(std::string_view bytes);

// `json` with each \u escape of a lone surrogate in a string made \uFFFD, which the JSON reader takes
// where it refuses the half: JSON.stringify writes "\ud83d" for a string cut mid-emoji. Whole pairs
// and all outside strings stay (a \u there stays an error). No value when nothing is rewritten.
std::optional<std::string> repairSurrogateEscapes(std::string_view json);

// The text for the JSON reader: ill-formed UTF-8 repaired, then half-pair escapes, so the reader
// always gets well-formed UTF-8. Text that needs neither (nearly all) comes back where it stands;
// a repaired copy is kept in `storage`.
std::string_view repairedForReading(std::string_view text, std::string& storage);

} // namespace receiver_selector::detail
