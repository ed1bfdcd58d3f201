// SPDX-License-Identifier: MIT
// What is printed of a figure's samples.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace receiver_selector::bench {

struct Summary {
    double median = 0;
    double minimum = 0;
    double maximum = 0;
};

// `samples` must not be empty.
inline Summary summarize(std::vector<double> samples)
{
    std::ranges::sort(samples);
    const std::size_t middle = samples.size() / 2;
    const double median = samples.size() % 2 == 1 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
    return {median, samples.front(), samples.back()};
}

} // namespace receiver_selector::bench
