// SPDX-License-Identifier: MIT
// The fixed pseudo-random sequence the benchmarks draw their receivers from, so that runs and
// machines compare.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace receiver_selector::bench {

// SplitMix64: a fixed, well-spread sequence without the platform dependence of <random>'s
// distributions.
inline std::uint64_t mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15u;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

// `value`'s lowest `digits` hexadecimal digits.
inline std::string hex(std::uint64_t value, int digits)
{
    static constexpr char alphabet[] = "0123456789abcdef";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = alphabet[value & 0xF];
    return text;
}

} // namespace receiver_selector::bench
