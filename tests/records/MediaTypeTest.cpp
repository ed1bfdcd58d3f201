// SPDX-License-Identifier: MIT
// The three media types, their integer values, and the integers that name none.
#include "Samples.h"

#include "receiver-selector/records/InitData.h"
#include "receiver-selector/records/MediaType.h"
#include "receiver-selector/records/ReceiverSelection.h"
#include "records/JsonDocument.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace receiver_selector {

using namespace detail;
namespace {

TEST(MediaType, OnlyZeroOneAndTwoNameAMediaType)
{
    // -1 and 3 are the nearest integers on either side of the accepted range. The two extremes
    // would show up a narrowing conversion: cut to its low 32 bits, the smallest 64-bit value
    // becomes 0 and would pass for app.
    const struct {
        std::int64_t value;
        std::optional<MediaType> mediaType;
    } cases[] = {
        {0, MediaType::app},
        {1, MediaType::tab},
        {2, MediaType::screen},
        {-1, std::nullopt},
        {3, std::nullopt},
        {std::numeric_limits<std::int64_t>::min(), std::nullopt},
        {std::numeric_limits<std::int64_t>::max(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(mediaTypeFromInteger(c.value), c.mediaType);
    }
}

TEST(MediaType, RawValueAndFromIntegerAreInverse)
{
    // The numbers are spelt out because the round trip alone is not enough: if app and tab swapped
    // their values in both directions, each would still come back as itself.
    const struct {
        MediaType mediaType;
        std::int64_t rawValue;
    } cases[] = {{MediaType::app, 0}, {MediaType::tab, 1}, {MediaType::screen, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rawValue);
        EXPECT_EQ(rawValue(c.mediaType), c.rawValue);
        EXPECT_EQ(mediaTypeFromInteger(rawValue(c.mediaType)), c.mediaType);
    }
}

// Every media-type field reads the same way; both records that hold one are checked.
TEST(MediaType, ReadFromJsonAsAnIntegerOnly)
{
    // An empty mediaType marks a row that must be refused, and problem is read for those rows
    // alone, hence the {} in the first three. The integer is judged before its meaning:
    // -9223372036854775808 fits 64 bits and so is an unknown media type, while 9223372036854775808
    // does not fit and is out of range.
    const struct {
        std::string_view json;
        std::optional<MediaType> mediaType;
        ReadProblem problem;
    } cases[] = {
        {"0", MediaType::app, {}},
        {"1", MediaType::tab, {}},
        {"2", MediaType::screen, {}},
        {"2.0", std::nullopt, ReadProblem::notInteger},
        {"1e0", std::nullopt, ReadProblem::notInteger},
        {"-1", std::nullopt, ReadProblem::unknownMediaType},
        {"3", std::nullopt, ReadProblem::unknownMediaType},
        {"-9223372036854775808", std::nullopt, ReadProblem::unknownMediaType},
        {"9223372036854775808", std::nullopt, ReadProblem::outOfRange},
        {"1.5", std::nullopt, ReadProblem::notInteger},
        {R"("1")", std::nullopt, ReadProblem::expectedNumber},
        {R"("app")", std::nullopt, ReadProblem::expectedNumber},
        {R"("tab")", std::nullopt, ReadProblem::expectedNumber},
        {"true", std::nullopt, ReadProblem::expectedNumber},
        {"[1]", std::nullopt, ReadProblem::expectedNumber},
        {R"({"rawValue":1})", std::nullopt, ReadProblem::expectedNumber},
        {"null", std::nullopt, ReadProblem::null},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Both sample documents are built anew on each pass and are valid but for the member
        // replaced, so a refusal can come from that member alone.
        boost::json::object selection = test::selectionObject();
        // The fragment is parsed and later written out again, so the decoder sees Boost.JSON's
        // spelling and not the one in the table. A fraction survives this as a kind: 2.0 is held
        // as a double, which Boost.JSON writes with an exponent, so it is still not written as a
        // whole number.
        selection["mediaType"] = boost::json::parse(c.json);
        const ReadResult<ReceiverSelection> fromSelection = decodeJson<ReceiverSelection>(test::text(selection));

        boost::json::object initData = test::initDataObject();
        initData["defaultMediaType"] = boost::json::parse(c.json);
        const ReadResult<InitData> fromInitData = decodeJson<InitData>(test::text(initData));

        // The assertions come before the results are dereferenced, because a failed read holds no
        // value.
        if (c.mediaType) {
            ASSERT_TRUE(fromSelection.has_value());
            EXPECT_EQ(fromSelection->mediaType, *c.mediaType);
            ASSERT_TRUE(fromInitData.has_value());
            EXPECT_EQ(fromInitData->defaultMediaType, *c.mediaType);
        } else {
            // The same problem is expected from both records, each under the name its own member
            // has.
            test::expectReadFailure(fromSelection, "mediaType", c.problem);
            test::expectReadFailure(fromInitData, "defaultMediaType", c.problem);
        }
    }
}

} // namespace
} // namespace receiver_selector
