// SPDX-License-Identifier: MIT
// Byte strings and what a decoder that replaces each maximal subpart of an ill-formed sequence by
// one U+FFFD makes of them. Well-formedness and the repair are both checked against this table, so
// the two always agree on what "well-formed" means.
#pragma once

#include <ostream>
#include <string_view>

namespace receiver_selector::test {

struct Utf8Case {
    std::string_view name;
    std::string_view bytes;
    std::string_view repaired; // equal to `bytes` exactly when they are well-formed

    bool wellFormed() const { return bytes == repaired; }
    friend void PrintTo(const Utf8Case& c, std::ostream* out) { *out << c.name; }
};

#define SELECTOR_FFFD "\xEF\xBF\xBD"

inline constexpr Utf8Case utf8Cases[] = {
    {"Empty", "", ""},
    {"Ascii", "Living room 42", "Living room 42"},
    {"TwoByte",
     "K\xC3\xBC"
     "che",
     "K\xC3\xBC"
     "che"},
    {"ThreeByte", "\xE5\xAE\xA2\xE5\x8E\x85", "\xE5\xAE\xA2\xE5\x8E\x85"},
    {"FourByte", "\xF0\x9F\x93\xBA", "\xF0\x9F\x93\xBA"},
    {"HighestCodePoint", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
    {"LastBeforeSurrogates", "\xED\x9F\xBF", "\xED\x9F\xBF"},
    {"FirstAfterSurrogates", "\xEE\x80\x80", "\xEE\x80\x80"},
    {"ReplacementCharacterItself", SELECTOR_FFFD, SELECTOR_FFFD},
    {"OverlongSlash", "\xC0\xAF", SELECTOR_FFFD SELECTOR_FFFD},
    {"OverlongTwoByteLeadC1", "\xC1\xBF", SELECTOR_FFFD SELECTOR_FFFD},
    {"OverlongThreeByte", "\xE0\x80\xAF", SELECTOR_FFFD SELECTOR_FFFD SELECTOR_FFFD},
    {"Surrogate", "\xED\xA0\x80", SELECTOR_FFFD SELECTOR_FFFD SELECTOR_FFFD},
    {"TruncatedFourByteBeforeAscii", "\xF0\x9F\x98x", SELECTOR_FFFD "x"},
    {"TruncatedFourByteAtEnd", "ab\xF0\x9F\x98", "ab" SELECTOR_FFFD},
    {"TruncatedTwoByteAtEnd", "\xC3", SELECTOR_FFFD},
    {"AboveHighestCodePoint", "\xF4\x90\x80\x80", SELECTOR_FFFD SELECTOR_FFFD SELECTOR_FFFD SELECTOR_FFFD},
    {"LoneContinuation", "\x80", SELECTOR_FFFD},
    {"LoneContinuationBetweenAscii",
     "A\x80"
     "B",
     "A" SELECTOR_FFFD "B"},
    {"LeadF5", "\xF5\x80\x80\x80", SELECTOR_FFFD SELECTOR_FFFD SELECTOR_FFFD SELECTOR_FFFD},
    {"ByteFF", "\xFF", SELECTOR_FFFD},
    {"TwoTruncatedLeads", "\xE2\x82\xE2\x82\xAC", SELECTOR_FFFD "\xE2\x82\xAC"},
};

#undef SELECTOR_FFFD

} // namespace receiver_selector::test
