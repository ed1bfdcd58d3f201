// SPDX-License-Identifier: MIT
// Reading and writing one receiver object: required keys, JSON kinds, dropped members and the
// texts and ports that must survive a round trip unchanged.
#include "Samples.h"
#include "Utf8Cases.h"

#include "receiver-selector/records/Receiver.h"
#include "records/JsonDocument.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <limits>
#include <string>

namespace receiver_selector {

using namespace detail;
namespace {

using test::receiverObject;

boost::json::object validReceiver()
{
    return receiverObject(test::livingRoom());
}

ReadResult<Receiver> decode(const boost::json::value& value)
{
    return decodeJson<Receiver>(test::text(value));
}

Receiver roundTrip(const Receiver& receiver)
{
    const WriteResult<std::string> written = encodeJson(receiver);
    EXPECT_TRUE(written.has_value());
    if (!written)
        return Receiver{};
    ReadResult<Receiver> read = decodeJson<Receiver>(*written);
    EXPECT_TRUE(read.has_value()) << *written;
    return read ? *read : Receiver{};
}

TEST(ReceiverReading, TakesTheFourFields)
{
    const ReadResult<Receiver> receiver = decode(validReceiver());
    ASSERT_TRUE(receiver.has_value());
    EXPECT_EQ(receiver->friendlyName, "Living room");
    EXPECT_EQ(receiver->host, "192.168.1.20");
    EXPECT_EQ(receiver->id, "living-room-1");
    EXPECT_EQ(receiver->port, 4711);
}

TEST(ReceiverReading, EveryKeyIsRequiredAndNeverNull)
{
    for (const std::string& key : test::receiverNames) {
        SCOPED_TRACE(key);
        boost::json::object missing = validReceiver();
        missing.erase(key);
        test::expectReadFailure(decode(missing), key, ReadProblem::missing);

        boost::json::object null = validReceiver();
        null[key] = nullptr;
        test::expectReadFailure(decode(null), key, ReadProblem::null);
    }
}

TEST(ReceiverReading, KeysMatchInExactLetterCaseOnly)
{
    for (const std::string& key : test::receiverNames) {
        std::string capitalised = key;
        capitalised[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
        std::string shouted;
        for (const char c : key)
            shouted += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

        for (const std::string& variant : {capitalised, shouted}) {
            SCOPED_TRACE(variant);
            boost::json::object object = validReceiver();
            boost::json::value value = object[key];
            object.erase(key);
            object[variant] = value;
            test::expectReadFailure(decode(object), key, ReadProblem::missing);
        }
    }
}

TEST(ReceiverReading, TextsTakeOnlyStrings)
{
    // A number is never taken as its digits, a boolean never as its name.
    for (const std::string_view key : {"friendlyName", "host", "id"}) {
        for (const std::string_view wrong :
             {"5", "0", "-1.5", "true", "false", "[]", R"(["a"])", "{}", R"({"a":"b"})"}) {
            SCOPED_TRACE(std::string(key) + " = " + std::string(wrong));
            boost::json::object object = validReceiver();
            object[key] = boost::json::parse(wrong);
            test::expectReadFailure(decode(object), key, ReadProblem::expectedString);
        }
    }
}

TEST(ReceiverReading, PortTakesOnlyNumbers)
{
    for (const std::string_view wrong :
         {R"("4711")", R"("")", R"("0x1267")", "true", "false", "[]", "[4711]", "{}", R"({"port":4711})"}) {
        SCOPED_TRACE(wrong);
        boost::json::object object = validReceiver();
        object["port"] = boost::json::parse(wrong);
        test::expectReadFailure(decode(object), "port", ReadProblem::expectedNumber);
    }
}

TEST(ReceiverReading, OnlyAnObjectIsAReceiver)
{
    const struct {
        std::string_view document;
        ReadProblem problem;
    } cases[] = {
        {"[]", ReadProblem::expectedObject},
        {R"(["Living room","192.168.1.20","living-room-1",4711])", ReadProblem::expectedObject},
        {R"("Living room")", ReadProblem::expectedObject},
        {"4711", ReadProblem::expectedObject},
        {"true", ReadProblem::expectedObject},
        {"null", ReadProblem::null},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        test::expectReadFailure(decodeJson<Receiver>(c.document), "", c.problem);
    }
}

TEST(ReceiverReading, StopsAtTheFirstFailureInFieldOrder)
{
    // Keys before `first` are valid, `first` and every key after it are wrong, and the wrong
    // members come first in the text, so only field order can pick the reported one.
    const struct {
        std::string_view key;
        std::string_view wrong;
        ReadProblem problem;
    } fields[] = {
        {"friendlyName", "1", ReadProblem::expectedString},
        {"host", "null", ReadProblem::null},
        {"id", "[]", ReadProblem::expectedString},
        {"port", "2.5", ReadProblem::notInteger},
    };
    for (std::size_t first = 0; first < std::size(fields); ++first) {
        SCOPED_TRACE(fields[first].key);
        boost::json::object object;
        for (std::size_t i = std::size(fields); i-- > first;)
            object[fields[i].key] = boost::json::parse(fields[i].wrong);
        const boost::json::object valid = validReceiver();
        for (std::size_t i = 0; i < first; ++i)
            object[fields[i].key] = valid.at(fields[i].key);
        test::expectReadFailure(decode(object), fields[first].key, fields[first].problem);
    }
}

TEST(ReceiverReading, LastOfTwoEqualNamesCounts)
{
    const struct {
        std::string_view document;
        bool succeeds;
        std::int64_t port;
    } cases[] = {
        {R"({"friendlyName":"a","host":"h","id":"i","port":1,"port":2})", true, 2},
        {R"({"friendlyName":"a","host":"h","id":"i","port":null,"port":3})", true, 3},
        {R"({"friendlyName":"a","host":"h","id":"i","port":"x","port":4})", true, 4},
        {R"({"friendlyName":"a","host":"h","id":"i","port":5,"port":null})", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        const ReadResult<Receiver> receiver = decodeJson<Receiver>(c.document);
        if (c.succeeds) {
            ASSERT_TRUE(receiver.has_value());
            EXPECT_EQ(receiver->port, c.port);
        } else {
            test::expectReadFailure(receiver, "port", ReadProblem::null);
        }
    }

    const ReadResult<Receiver> renamed =
        decodeJson<Receiver>(R"({"friendlyName":"first","friendlyName":"second","host":"h","id":"i","port":1})");
    ASSERT_TRUE(renamed.has_value());
    EXPECT_EQ(renamed->friendlyName, "second");
}

TEST(ReceiverReading, OtherMembersAreIgnoredAndNotWrittenAgain)
{
    // Whatever an unknown member holds, even values that would fail in a declared key, and even
    // a near-miss of a key's name.
    boost::json::object object = validReceiver();
    object["FriendlyName"] = "shadow";
    object["model"] = "Glimmerbox Ultra";
    object["port2"] = 1e300;
    object["capabilities"] = boost::json::parse(R"({"video":[1,2,{"hdr":null}],"audio":true})");
    object["nothing"] = nullptr;
    object[""] = "empty name";
    // Spliced in as text: the serializer would write infinity as a bare word that is not JSON.
    std::string document = test::text(object);
    document.insert(document.size() - 1, R"(,"huge":1e400,"low":-9223372036854775809)");

    const ReadResult<Receiver> receiver = decodeJson<Receiver>(document);
    ASSERT_TRUE(receiver.has_value());
    EXPECT_EQ(receiver->friendlyName, "Living room");
    const WriteResult<std::string> written = encodeJson(*receiver);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(test::memberNames(boost::json::parse(*written).as_object()), test::sorted(test::receiverNames));
}

TEST(ReceiverRoundTrip, PortsOfAnyValueSurviveUnchanged)
{
    // Nothing holds a port to 0..65535.
    for (const std::int64_t port :
         {std::int64_t{0}, std::int64_t{-1}, std::int64_t{65535}, std::int64_t{65536}, std::int64_t{-65536},
          std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
        SCOPED_TRACE(port);
        const Receiver original{.friendlyName = "Kitchen", .host = "kitchen.local", .id = "kitchen-1", .port = port};
        EXPECT_EQ(roundTrip(original), original);

        const WriteResult<std::string> written = encodeJson(original);
        ASSERT_TRUE(written.has_value());
        EXPECT_NE(written->find("\"port\":" + std::to_string(port) + "}"), std::string::npos) << *written;
    }
}

TEST(ReceiverRoundTrip, TextsSurviveUnchanged)
{
    const Receiver cases[] = {
        Receiver{.friendlyName = "", .host = "", .id = "", .port = 0},
        Receiver{.friendlyName = "Wohnzimmer \xE2\x80\x93 K\xC3\xBC"
                                 "che \xF0\x9F\x93\xBA",
                 .host = "\xE4\xBE\x8B\xE3\x81\x88.jp",
                 .id = "\xE5\xAE\xA2\xE5\x8E\x85-1",
                 .port = 7300},
        Receiver{.friendlyName = "quote \" backslash \\ slash /",
                 .host = "tab\tnewline\nreturn\r",
                 .id = std::string("nul\0inside", 10),
                 .port = 1},
        Receiver{.friendlyName = "\x01\x1F\x7F", .host = "<img src=x>", .id = "&amp; \\u0041", .port = 2},
        Receiver{.friendlyName = std::string(100000, 'x'), .host = "host", .id = "same-id", .port = 3},
    };
    for (const Receiver& original : cases) {
        SCOPED_TRACE(original.friendlyName.substr(0, 40));
        EXPECT_EQ(roundTrip(original), original);
    }
}

TEST(ReceiverWriting, EmptyTextsAreWrittenAsEmptyStrings)
{
    const WriteResult<std::string> written = encodeJson(Receiver{.friendlyName = "", .host = "", .id = "", .port = 0});
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, R"({"friendlyName":"","host":"","id":"","port":0})");
}

TEST(ReceiverWriting, IllFormedTextFailsNamingItsKey)
{
    for (const test::Utf8Case& c : test::utf8Cases) {
        if (c.wellFormed())
            continue;
        SCOPED_TRACE(c.name);
        const std::string bytes(c.bytes);
        const struct {
            Receiver receiver;
            std::string_view path;
        } placements[] = {
            {Receiver{.friendlyName = bytes, .host = "h", .id = "i", .port = 1}, "friendlyName"},
            {Receiver{.friendlyName = "n", .host = "h" + bytes, .id = "i", .port = 1}, "host"},
            {Receiver{.friendlyName = "n", .host = "h", .id = bytes + "i", .port = 1}, "id"},
            // Only the first failure in field order is reported.
            {Receiver{.friendlyName = "n", .host = bytes, .id = bytes, .port = 1}, "host"},
        };
        for (const auto& placement : placements) {
            const WriteResult<std::string> written = encodeJson(placement.receiver);
            ASSERT_FALSE(written.has_value());
            EXPECT_EQ(written.error().path, placement.path);
        }
    }
}

} // namespace
} // namespace receiver_selector
