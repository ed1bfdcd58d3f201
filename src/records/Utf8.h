// SPDX-License-Identifier: MIT
// UTF-8 well-formedness, by the table of well-formed byte sequences of the Unicode Standard (3.9, table 3-7).
#pragma once

#include <cstddef>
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

// How many bytes from the front of `bytes` are ASCII. Most text is, and a run of it needs no
// decoding, so runs are skipped eight bytes at a time.
std::size_t asciiPrefixLength(std::string_view bytes);

} // namespace receiver_selector::detail
