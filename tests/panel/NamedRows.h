// SPDX-License-Identifier: MIT
// The rows of a table test are named by their `name` field, so that a failure names its row.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace receiver_selector::test {

struct RowName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& row) const
    {
        return row.param.name;
    }
};

} // namespace receiver_selector::test
