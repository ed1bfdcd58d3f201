// SPDX-License-Identifier: MIT
// A host whose strings are UTF-16 (any JavaScript host) can send an escape of half a surrogate
// pair: a name cut by code units in the middle of an emoji comes out of JSON.stringify as
// "\ud83d". Such an escape names no character; like an ill-formed byte sequence it stands for
// U+FFFD, and the JSON reader, which refuses it, is given that instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace receiver_selector {

// `json` with every \u escape of a lone surrogate inside a string rewritten as \uFFFD; an escaped
// pair that is well-formed, and everything outside strings, stay as they are (a \u outside a
// string stays an error). No value when there is nothing to rewrite.
std::optional<std::string> repairSurrogateEscapes(std::string_view json);

} // namespace receiver_selector
