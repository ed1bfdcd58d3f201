// SPDX-License-Identifier: MIT
// The closed set of JSON member names of one record, each spelled once, in field order.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace receiver_selector::detail {

template <typename Key, std::size_t N>
class KeySet {
public:
    constexpr explicit KeySet(std::array<std::string_view, N> names) : names_(names) {}

    constexpr std::string_view text(Key key) const { return names_[std::to_underlying(key)]; }

    // Names match exactly, letter case included; the first equal key in field order wins.
    constexpr std::optional<Key> key(std::string_view text) const
    {
        for (std::size_t i = 0; i < N; ++i) {
            if (names_[i] == text)
                return static_cast<Key>(i);
        }
        return std::nullopt;
    }

    static constexpr std::size_t size() { return N; }

private:
    std::array<std::string_view, N> names_;
};

} // namespace receiver_selector::detail
