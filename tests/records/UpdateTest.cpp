// SPDX-License-Identifier: MIT
// Reading and writing update lines: one member names the kind, read by the same strict rules as
// every document, and members of other names are ignored.
#include "Samples.h"

#include "receiver-selector/records/Documents.h"
#include "records/JsonDocument.h"

#include <boost/json/string.hpp>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace receiver_selector {

using namespace detail;
namespace {

TEST(UpdateReading, EachKindReadsFromItsOneMember)
{
    const Receiver kitchen{.friendlyName = "Kitchen", .host = "192.168.1.21", .id = "kitchen-1", .port = 7300};
    const struct {
        std::string_view text;
        Update update;
    } cases[] = {
        {R"({"receivers":[]})", ReceiversUpdate{}},
        {R"({"receivers":[{"friendlyName":"Kitchen","host":"192.168.1.21","id":"kitchen-1","port":7300}]})",
         ReceiversUpdate{{kitchen}}},
        {R"({"receivers":[{"port":7300,"id":"kitchen-1","model":"Wisp","host":"192.168.1.21","friendlyName":"Kitchen"}],
             "version":2, "castFailed2":"x"})",
         ReceiversUpdate{{kitchen}}},
        {R"({"castFailed":""})", CastFailed{""}},
        {R"({"castFailed":"Kitchen is busy \u2014 try again"})", CastFailed{"Kitchen is busy \xE2\x80\x94 try again"}},
        {R"({"castFailed":"<b>not markup</b>\n"})", CastFailed{"<b>not markup</b>\n"}},
        {R"({"close":true})", ClosePanel{}},
        {R"( {"close" : true, "receivers2": [null], "Close": false} )", ClosePanel{}},
        // Of two equal names the last counts, as in every document.
        {R"({"close":false,"close":true})", ClosePanel{}},
        {R"({"castFailed":5,"castFailed":"late"})", CastFailed{"late"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ReadResult<Update> update = decodeJson<Update>(c.text);
        ASSERT_TRUE(update.has_value()) << describe(update.error().problem) << " at " << update.error().path;
        EXPECT_EQ(*update, c.update);
    }
}

TEST(UpdateReading, ALineNamesExactlyOneKindAndHoldsItsKindOfValue)
{
    const struct {
        std::string_view text;
        std::string_view path;
        ReadProblem problem;
    } cases[] = {
        {R"({})", "", ReadProblem::notOneUpdate},
        {R"({"Receivers":[],"castfailed":"x","CLOSE":true})", "", ReadProblem::notOneUpdate},
        {R"({"receivers":[],"close":true})", "", ReadProblem::notOneUpdate},
        {R"({"castFailed":"x","close":true})", "", ReadProblem::notOneUpdate},
        {R"({"receivers":[],"castFailed":"x","close":true})", "", ReadProblem::notOneUpdate},
        {R"({"close":false})", "close", ReadProblem::expectedTrue},
        {R"({"close":null})", "close", ReadProblem::null},
        {R"({"close":1})", "close", ReadProblem::expectedBoolean},
        {R"({"close":"true"})", "close", ReadProblem::expectedBoolean},
        {R"({"close":{}})", "close", ReadProblem::expectedBoolean},
        {R"({"castFailed":null})", "castFailed", ReadProblem::null},
        {R"({"castFailed":5})", "castFailed", ReadProblem::expectedString},
        {R"({"castFailed":["x"]})", "castFailed", ReadProblem::expectedString},
        {R"({"receivers":null})", "receivers", ReadProblem::null},
        {R"({"receivers":{}})", "receivers", ReadProblem::expectedArray},
        {R"({"receivers":[null]})", "receivers[0]", ReadProblem::null},
        {R"({"receivers":[{"friendlyName":"a","id":"i","port":1}]})", "receivers[0].host", ReadProblem::missing},
        {R"({"receivers":[{"friendlyName":"a","host":"h","id":"i","port":"1"}]})", "receivers[0].port",
         ReadProblem::expectedNumber},
        {R"({"receivers":[{"friendlyName":"a","host":"h","id":"i","port":1.0}]})", "receivers[0].port",
         ReadProblem::notInteger},
        // A member that fails is found before the line is counted for its kinds, in field order.
        {R"({"close":7,"receivers":[null]})", "receivers[0]", ReadProblem::null},
        {R"({"close":false,"castFailed":1})", "castFailed", ReadProblem::expectedString},
        {R"([])", "", ReadProblem::expectedObject},
        {R"("close")", "", ReadProblem::expectedObject},
        {R"(true)", "", ReadProblem::expectedObject},
        {R"(null)", "", ReadProblem::null},
        {R"()", "", ReadProblem::notJson},
        {R"({"close":true}{"close":true})", "", ReadProblem::notJson},
        {R"({"close":true,})", "", ReadProblem::notJson},
        {R"({"close":tru})", "", ReadProblem::notJson},
        {R"({"castFailed":"a
b"})",
         "", ReadProblem::notJson},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        test::expectReadFailure(decodeJson<Update>(c.text), c.path, c.problem);
    }
}

TEST(UpdateReading, EachKindIsNamedByItsExactMemberNameOnly)
{
    const struct {
        std::string_view line;
        std::vector<std::string_view> misses;
    } table[] = {
        {R"({"receivers":[]})", {"Receivers", "receiver", "receivers ", "RECEIVERS", "list"}},
        {R"({"castFailed":"x"})", {"castfailed", "CastFailed", "cast_failed", "castFailed\n", "failed"}},
        {R"({"close":true})", {"Close", "CLOSE", "closed", " close", "clos"}},
    };
    for (const auto& names : table) {
        ASSERT_TRUE(decodeJson<Update>(names.line).has_value()) << names.line;
        // {"name":value} becomes {"miss":value}.
        const std::string_view value = names.line.substr(names.line.find(':'));
        for (const std::string_view miss : names.misses) {
            const std::string renamed = "{" + test::text(boost::json::string(miss)) + std::string(value);
            SCOPED_TRACE(renamed);
            test::expectReadFailure(decodeJson<Update>(renamed), "", ReadProblem::notOneUpdate);
        }
    }
}

TEST(UpdateWriting, EachKindIsOneCompactLineThatReadsBack)
{
    const Update cases[] = {
        ReceiversUpdate{},
        ReceiversUpdate{
            {Receiver{.friendlyName = "Kitchen", .host = "192.168.1.21", .id = "kitchen-1", .port = 7300},
             Receiver{.friendlyName = "", .host = "", .id = "", .port = -1},
             Receiver{
                 .friendlyName = "Line\nbreak", .host = "fe80::1", .id = "kitchen-1", .port = 9223372036854775807}}},
        CastFailed{""},
        CastFailed{"Le t\xC3\xA9l\xC3\xA9viseur ne r\xC3\xA9pond pas.\nR\xC3\xA9"
                   "essayez."},
        ClosePanel{},
    };
    for (const Update& update : cases) {
        const std::optional<std::string> line = writeUpdateLine(update);
        ASSERT_TRUE(line.has_value());
        SCOPED_TRACE(*line);
        ASSERT_FALSE(line->empty());
        EXPECT_EQ(line->back(), '\n');
        EXPECT_EQ(line->find('\n'), line->size() - 1);
        const ReadResult<Update> read = decodeJson<Update>(std::string_view(*line).substr(0, line->size() - 1));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, update);
    }
    EXPECT_EQ(writeUpdateLine(ClosePanel{}), R"({"close":true})"
                                             "\n");
    EXPECT_EQ(writeUpdateLine(CastFailed{"Busy"}), R"({"castFailed":"Busy"})"
                                                   "\n");
    EXPECT_EQ(writeUpdateLine(ReceiversUpdate{{Receiver{.friendlyName = "K", .host = "h", .id = "k", .port = 1}}}),
              R"({"receivers":[{"friendlyName":"K","host":"h","id":"k","port":1}]})"
              "\n");
}

TEST(UpdateWriting, IllFormedTextGivesNoLine)
{
    EXPECT_EQ(writeUpdateLine(CastFailed{"\xC0\xAF"}), std::nullopt);
    EXPECT_EQ(writeUpdateLine(ReceiversUpdate{{Receiver{.friendlyName = "ok", .host = "h", .id = "i", .port = 1},
                                               Receiver{.friendlyName = "n", .host = "h", .id = "\x80", .port = 1}}}),
              std::nullopt);
}

} // namespace
} // namespace receiver_selector
