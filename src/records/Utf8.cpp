// SPDX-License-Identifier: MIT
#include "Utf8.h"

#include <cstdint>
#include <cstring>

namespace receiver_selector::detail {
namespace {

struct ByteRange {
    unsigned char low;
    unsigned char high;
};

constexpr ByteRange continuation{0x80, 0xBF};

} // namespace

Utf8Unit frontUtf8Unit(std::string_view bytes)
{
    const auto lead = static_cast<unsigned char>(bytes.front());
    if (lead < 0x80)
        return {1, true};

    // The lead byte decides the length and the range of the second byte; any further bytes are
    // plain continuation bytes.
    std::size_t length = 0;
    ByteRange second = continuation;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead == 0xE0) {
        length = 3;
        second = {0xA0, 0xBF};
    } else if (lead == 0xED) {
        length = 3;
        second = {0x80, 0x9F}; // no surrogates
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        length = 3;
    } else if (lead == 0xF0) {
        length = 4;
        second = {0x90, 0xBF};
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        length = 4;
    } else if (lead == 0xF4) {
        length = 4;
        second = {0x80, 0x8F}; // nothing above U+10FFFF
    } else {
        return {1, false}; // a stray continuation byte, C0, C1 or F5 to FF
    }

    for (std::size_t i = 1; i < length; ++i) {
        const ByteRange allowed = i == 1 ? second : continuation;
        if (i >= bytes.size())
            return {i, false};
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < allowed.low || byte > allowed.high)
            return {i, false};
    }
    return {length, true};
}

std::size_t asciiPrefixLength(std::string_view bytes)
{
    constexpr std::uint64_t highBits = 0x8080808080808080u;
    std::size_t i = 0;
    for (std::uint64_t word = 0; i + sizeof word <= bytes.size(); i += sizeof word) {
        std::memcpy(&word, bytes.data() + i, sizeof word);
        if ((word & highBits) != 0)
            break;
    }
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
        ++i;
    return i;
}

bool isWellFormedUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        i += asciiPrefixLength(bytes.substr(i));
        if (i == bytes.size())
            break;
        const Utf8Unit unit = frontUtf8Unit(bytes.substr(i));
        if (!unit.wellFormed)
            return false;
        i += unit.length;
    }
    return true;
}

} // namespace receiver_selector::detail
