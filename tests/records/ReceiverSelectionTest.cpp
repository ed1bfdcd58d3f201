// SPDX-License-Identifier: MIT
// Reading and writing the selection document, the selector's only output.
#include "Samples.h"

#include "receiver-selector/records/ReceiverSelection.h"
#include "records/JsonDocument.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <string>

namespace receiver_selector {

using namespace detail;
namespace {

// Takes a document built as a JSON value and turns it into text first, so that it passes through
// the same text decoder as the literal documents below.
ReadResult<ReceiverSelection> decode(const boost::json::value& value)
{
    return decodeJson<ReceiverSelection>(test::text(value));
}

// Shared by the writing, reading and round-trip tests. It has to stay equal to the receiver inside
// test::selectionObject(), and its fields have to match the text spelt out in the compact document
// test.
const Receiver livingRoom = test::livingRoom();

TEST(ReceiverSelectionWriting, WritesTheCompactDocument)
{
    // Members follow field order; a reader must not rely on it, but the bytes are reproducible.
    const WriteResult<std::string> written =
        encodeJson(ReceiverSelection{.receiver = livingRoom, .mediaType = MediaType::tab});
    ASSERT_TRUE(written.has_value());
    // Compared as text and not as parsed JSON, so that member order and any added whitespace
    // count. The two raw literals join into one string.
    EXPECT_EQ(*written,
              R"({"receiver":{"friendlyName":"Living room","host":"192.168.1.20","id":"living-room-1","port":4711},)"
              R"("mediaType":1})");
}

TEST(ReceiverSelectionWriting, MediaTypeIsItsIntegerNeverItsName)
{
    // The numbers are written out here instead of taken from rawValue, so a changed enumerator
    // value cannot slip through by changing both sides at once.
    const struct {
        MediaType mediaType;
        std::int64_t written;
    } cases[] = {{MediaType::app, 0}, {MediaType::tab, 1}, {MediaType::screen, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const WriteResult<std::string> written =
            encodeJson(ReceiverSelection{.receiver = livingRoom, .mediaType = c.mediaType});
        ASSERT_TRUE(written.has_value());
        const boost::json::value document = boost::json::parse(*written);
        const boost::json::value& mediaType = document.at("mediaType");
        // Checks the kind before the number: a string "1" or a 1.0 would parse to another kind and
        // stop here. It also meets the precondition of get_int64 on the next check.
        ASSERT_TRUE(mediaType.is_int64()) << *written;
        EXPECT_EQ(mediaType.get_int64(), c.written);
    }
}

TEST(ReceiverSelectionWriting, IllFormedReceiverTextFailsNamingItsPath)
{
    // Each row breaks UTF-8 in its own way: an overlong two-byte form, an overlong three-byte
    // form, a lone continuation byte, and a four-byte sequence cut short. The last row also has an
    // encoded surrogate in id, yet the path expected is friendlyName: with two bad fields, the
    // earlier one in field order is named.
    const struct {
        Receiver receiver;
        std::string_view path;
    } cases[] = {
        {Receiver{.friendlyName = "\xC0\xAF", .host = "h", .id = "i", .port = 1}, "receiver.friendlyName"},
        {Receiver{.friendlyName = "n", .host = "h\xE0\x80\xAF", .id = "i", .port = 1}, "receiver.host"},
        {Receiver{.friendlyName = "n", .host = "h", .id = "\x80", .port = 1}, "receiver.id"},
        {Receiver{.friendlyName = "\xF0\x9F\x98", .host = "h", .id = "\xED\xA0\x80", .port = 1},
         "receiver.friendlyName"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const WriteResult<std::string> written =
            encodeJson(ReceiverSelection{.receiver = c.receiver, .mediaType = MediaType::screen});
        // The streamed *written is evaluated only when the assertion fails, which is when there is
        // a value to show.
        ASSERT_FALSE(written.has_value()) << *written;
        EXPECT_EQ(written.error().path, c.path);
    }
}

TEST(ReceiverSelectionReading, TakesBothFields)
{
    // The sample must decode to exactly these values; the tests that alter one member of it rely
    // on the rest being valid.
    const ReadResult<ReceiverSelection> selection = decode(test::selectionObject());
    ASSERT_TRUE(selection.has_value());
    EXPECT_EQ(*selection, (ReceiverSelection{.receiver = livingRoom, .mediaType = MediaType::tab}));
}

TEST(ReceiverSelectionReading, FailsOnAnyMissingNullOrMistypedMember)
{
    // Paths are given from the document's root, so a fault inside the receiver reads
    // "receiver.id", and an empty path means the document itself is of the wrong kind, as with []
    // and null.
    const struct {
        std::string_view document;
        std::string_view path;
        ReadProblem problem;
    } cases[] = {
        {R"({"mediaType":1})", "receiver", ReadProblem::missing},
        {R"({"receiver":null,"mediaType":1})", "receiver", ReadProblem::null},
        {R"({"receiver":[],"mediaType":1})", "receiver", ReadProblem::expectedObject},
        {R"({"receiver":"Living room","mediaType":1})", "receiver", ReadProblem::expectedObject},
        {R"({"Receiver":{"friendlyName":"n","host":"h","id":"i","port":1},"mediaType":1})", "receiver",
         ReadProblem::missing},
        {R"({"receiver":{"friendlyName":"n","host":"h","port":1},"mediaType":1})", "receiver.id", ReadProblem::missing},
        {R"({"receiver":{"friendlyName":"n","host":"h","id":null,"port":1},"mediaType":1})", "receiver.id",
         ReadProblem::null},
        {R"({"receiver":{"friendlyName":"n","host":"h","id":"i","port":"1"},"mediaType":1})", "receiver.port",
         ReadProblem::expectedNumber},
        {R"({"receiver":{"friendlyName":"n","host":"h","id":"i","port":1}})", "mediaType", ReadProblem::missing},
        {R"({"receiver":{"friendlyName":"n","host":"h","id":"i","port":1},"MediaType":1})", "mediaType",
         ReadProblem::missing},
        {R"({"receiver":{"friendlyName":"n","host":"h","id":"i","port":1},"mediaType":null})", "mediaType",
         ReadProblem::null},
        {R"({"receiver":{"friendlyName":"n","host":"h","id":"i","port":1},"mediaType":3})", "mediaType",
         ReadProblem::unknownMediaType},
        {R"({"receiver":{"friendlyName":"n","host":"h","id":"i","port":1},"mediaType":-1})", "mediaType",
         ReadProblem::unknownMediaType},
        {R"({"receiver":{"friendlyName":"n","host":"h","id":"i","port":1},"mediaType":"tab"})", "mediaType",
         ReadProblem::expectedNumber},
        // Field order decides, not text order; the receiver is read completely first.
        {R"({"mediaType":"tab","receiver":5})", "receiver", ReadProblem::expectedObject},
        {R"({"mediaType":9,"receiver":{"port":1,"id":"i","host":"h","friendlyName":0}})", "receiver.friendlyName",
         ReadProblem::expectedString},
        {"[]", "", ReadProblem::expectedObject},
        {"null", "", ReadProblem::null},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        // The text goes to the decoder as it stands, without the detour through a parsed value
        // that decode takes, so the rows control the exact bytes and member order read.
        test::expectReadFailure(decodeJson<ReceiverSelection>(c.document), c.path, c.problem);
    }
}

TEST(ReceiverSelectionReading, OtherMembersAtBothLevelsAreDroppedOnTheWayOut)
{
    // The additions sit beside a complete set of genuine members, so the read must succeed.
    // "mediatype" differs from a real name by one letter's case and holds a string, which would be
    // refused if it were taken for mediaType.
    boost::json::object object = test::selectionObject();
    object["timestamp"] = 1700000000;
    object["mediatype"] = "ignored";
    object["receiver"].as_object()["model"] = "Glimmerbox";
    // The nested null shows that the content of an unknown member is not held to the rules for
    // known ones, where null is a problem.
    object["receiver"].as_object()["capabilities"] = boost::json::parse(R"({"audio":[1,{"x":null}]})");

    const ReadResult<ReceiverSelection> selection = decode(object);
    ASSERT_TRUE(selection.has_value());
    const WriteResult<std::string> written = encodeJson(*selection);
    ASSERT_TRUE(written.has_value());
    // Held by value, because parse returns a temporary and a reference into it would dangle after
    // this statement.
    const boost::json::object document = boost::json::parse(*written).as_object();
    // The expected names are sorted, so this checks which members were written and not their
    // order, which the compact document test covers.
    EXPECT_EQ(test::memberNames(document), test::sorted(test::selectionNames));
    EXPECT_EQ(test::memberNames(document.at("receiver").as_object()), test::sorted(test::receiverNames));
}

TEST(ReceiverSelectionRoundTrip, WrittenSelectionsReadBackWithTheSameValues)
{
    // These rows fix what a record may hold: empty strings, port 0 and a negative port are all
    // written and read back without complaint. The first name is split after \xBC because a hex
    // escape takes in every hex digit that follows, and the c of "che" is one. The largest port
    // would show a detour through a double, which would round 9223372036854775807 up to
    // 9223372036854775808, beyond the signed range.
    const ReceiverSelection cases[] = {
        ReceiverSelection{.receiver = livingRoom, .mediaType = MediaType::app},
        ReceiverSelection{.receiver = Receiver{.friendlyName = "", .host = "", .id = "", .port = 0},
                          .mediaType = MediaType::tab},
        ReceiverSelection{.receiver = Receiver{.friendlyName = "K\xC3\xBC"
                                                               "che \xF0\x9F\x94\x8A",
                                               .host = "::1",
                                               .id = "\xE5\x8E\xA8\xE6\x88\xBF",
                                               .port = -7300},
                          .mediaType = MediaType::screen},
        ReceiverSelection{.receiver =
                              Receiver{.friendlyName = "big", .host = "h", .id = "i", .port = 9223372036854775807},
                          .mediaType = MediaType::app},
    };
    for (const ReceiverSelection& original : cases) {
        SCOPED_TRACE(original.receiver.friendlyName);
        const WriteResult<std::string> written = encodeJson(original);
        ASSERT_TRUE(written.has_value());
        const ReadResult<ReceiverSelection> read = decodeJson<ReceiverSelection>(*written);
        ASSERT_TRUE(read.has_value()) << *written;
        // Compares the whole record, so a field lost or altered on either the way out or the way
        // in fails here.
        EXPECT_EQ(*read, original);
    }
}

} // namespace
} // namespace receiver_selector
