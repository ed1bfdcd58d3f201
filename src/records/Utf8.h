// SPDX-License-Identifier: MIT
// UTF-8 as the selector takes it from a host, in one place: well-formedness by the table of
// well-formed byte sequences of the Unicode Standard (3.9, table 3-7), the repair of what is not
// well-formed as a browser decodes it, and escapes of half a surrogate pair, the same fault spelt
// in JSON. The argument and the update lines are repaired here alike; the writer checks texts here.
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

// A host whose strings are UTF-16 (any JavaScript host) can send an escape of half a surrogate
// pair: a name cut by code units in the middle of an emoji comes out of JSON.stringify as
// "\ud83d". Such an escape names no character; like an ill-formed byte sequence it stands for
// U+FFFD, and the JSON reader, which refuses it, is given that instead.
//
// `json` with every \u escape of a lone surrogate inside a string rewritten as \uFFFD; an escaped
// pair that is well-formed, and everything outside strings, stay as they are (a \u outside a
// string stays an error). No value when there is nothing to rewrite.
std::optional<std::string> repairSurrogateEscapes(std::string_view json);

// The text as the JSON reader is given it: ill-formed UTF-8 repaired, then escapes of half a
// surrogate pair. After the repair the text is well-formed UTF-8, so turning it into bytes for the
// reader cannot fail. Text that needs neither, as nearly all does, comes back where it stands; a
// repaired copy is kept in `storage`.
std::string_view repairedForReading(std::string_view text, std::string& storage);

} // namespace receiver_selector::detail
