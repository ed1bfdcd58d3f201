// SPDX-License-Identifier: MIT
// Reading and writing the input document: nine required members and one that may be left out, the
// receivers list and its paths, the order in which failures are found, and members that are
// dropped.
#include "Samples.h"

#include "receiver-selector/records/InitData.h"
#include "records/JsonDocument.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <cctype>
#include <ranges>
#include <string>
#include <vector>

namespace receiver_selector {

using namespace detail;
namespace {

using test::receiverObject;

// Turns the value into text first, so a document built or altered as a Boost.JSON object still
// goes through the same text reader as real input. Tests that care about the exact text call
// decodeJson directly instead.
ReadResult<InitData> decode(const boost::json::value& value)
{
    return decodeJson<InitData>(test::text(value));
}

// Anchors the other tests. They start from initDataObject() and change one thing, so this one pins
// what the unchanged sample must read as: two receivers, in order, and the media type tab.
TEST(InitDataReading, TakesEveryMember)
{
    const ReadResult<InitData> initData = decode(test::initDataObject());
    ASSERT_TRUE(initData.has_value());
    EXPECT_EQ(*initData, test::initDataWith({test::livingRoom(), test::kitchen()}, MediaType::tab));
}

// Absent and null are separate problems under the same path. The loop takes its keys from
// initDataNames, which holds the nine required names and not liveUpdates.
TEST(InitDataReading, EveryKeyIsRequiredAndNeverNull)
{
    for (const std::string& key : test::initDataNames) {
        SCOPED_TRACE(key);
        boost::json::object missing = test::initDataObject();
        missing.erase(key);
        test::expectReadFailure(decode(missing), key, ReadProblem::missing);

        // Starts again from the complete sample, so that the null is the only fault and the key
        // erased above plays no part.
        boost::json::object null = test::initDataObject();
        null[key] = nullptr;
        test::expectReadFailure(decode(null), key, ReadProblem::null);
    }
}

// A member under a differently cased name is treated like any unknown member and dropped. The
// failure is therefore `missing` for the exact key, with no complaint about the variant.
TEST(InitDataReading, KeysMatchInExactLetterCaseOnly)
{
    for (const std::string& key : test::initDataNames) {
        std::string firstUpper = key;
        // The cast to unsigned char matters because toupper is undefined for negative values other
        // than EOF, which a plain char can hold.
        firstUpper.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(key.front())));
        std::string lastUpper = key;
        lastUpper.back() = static_cast<char>(std::toupper(static_cast<unsigned char>(key.back())));
        std::string allLower;
        for (const char c : key)
            allLower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

        // For "receivers" the variants are "Receivers", "receiverS" and "receivers". The last
        // equals the key, would read successfully, and so has to be skipped.
        for (const std::string& variant : {firstUpper, lastUpper, allLower}) {
            if (variant == key)
                continue; // "receivers" has no upper case letter to lose
            SCOPED_TRACE(variant);
            boost::json::object object = test::initDataObject();
            // Copied before the erase, since operator[] returns a reference into the object that
            // erasing the key would leave dangling. The valid value then moves to the wrong name,
            // leaving the name as the only fault.
            boost::json::value value = object[key];
            object.erase(key);
            object[variant] = value;
            test::expectReadFailure(decode(object), key, ReadProblem::missing);
        }
    }
}

TEST(InitDataReading, EachMemberTakesOnlyItsOwnKind)
{
    // The rows for defaultMediaType show how far a number gets before it fails.
    // 9223372036854775807 still fits a signed 64-bit integer, so it fails as an unknown media
    // type; one more is outOfRange, and 0.5 is notInteger. A quoted "1" or a boolean is not
    // converted to a number at all.
    const struct {
        std::string_view key;
        std::vector<std::string_view> wrong;
        ReadProblem problem;
    } cases[] = {
        {"receivers", {"{}", R"({"0":{}})", R"("")", "0", "true", "false"}, ReadProblem::expectedArray},
        {"defaultMediaType", {R"("1")", R"("tab")", "true", "false", "[]", "[1]", "{}"}, ReadProblem::expectedNumber},
        {"defaultMediaType", {"3", "-1", "9223372036854775807"}, ReadProblem::unknownMediaType},
        {"defaultMediaType", {"0.5"}, ReadProblem::notInteger},
        {"defaultMediaType", {"9223372036854775808"}, ReadProblem::outOfRange},
    };
    for (const auto& c : cases) {
        for (const std::string_view wrong : c.wrong) {
            SCOPED_TRACE(std::string(c.key) + " = " + std::string(wrong));
            boost::json::object object = test::initDataObject();
            object[c.key] = boost::json::parse(wrong);
            test::expectReadFailure(decode(object), c.key, c.problem);
        }
    }

    const std::vector<std::string> keys = test::initDataNames;
    // Starts at 2 because the first two names, receivers and defaultMediaType, are covered by the
    // table above. The names from there on are all texts, and a number or boolean is not turned
    // into one.
    for (std::size_t i = 2; i < keys.size(); ++i) {
        for (const std::string_view wrong : {"5", "0", "true", "false", "[]", R"(["Cast"])", "{}"}) {
            SCOPED_TRACE(keys[i] + " = " + std::string(wrong));
            boost::json::object object = test::initDataObject();
            object[keys[i]] = boost::json::parse(wrong);
            test::expectReadFailure(decode(object), keys[i], ReadProblem::expectedString);
        }
    }
}

// The fault lies in the document itself and not in a member, so the path is empty. An array
// holding one object is not unwrapped.
TEST(InitDataReading, OnlyAnObjectIsAnInputDocument)
{
    for (const std::string_view document : {"[]", "[{}]", R"("receivers")", "1", "false"}) {
        SCOPED_TRACE(document);
        test::expectReadFailure(decodeJson<InitData>(document), "", ReadProblem::expectedObject);
    }
    // Null keeps its own problem at the top level too, instead of counting as one more value that
    // is not an object.
    test::expectReadFailure(decodeJson<InitData>("null"), "", ReadProblem::null);
}

// Paths carry the zero-based position in the list and, when the fault is inside a receiver, a dot
// and the member's name. One bad receiver fails the whole document; it is not skipped in favour of
// the good ones.
TEST(InitDataReading, AFailingReceiverFailsTheDocumentAndIsNamedByItsPath)
{
    const boost::json::object good = receiverObject("Living room", "192.168.1.20", "living-room-1", 4711);
    // Two faults in one receiver: no host, and a port given as a string. The table expects the
    // host to be named, because it is read before the port.
    boost::json::object noHostBadPort = good;
    noHostBadPort.erase("host");
    noHostBadPort["port"] = "4711";
    boost::json::object badId = good;
    badId["id"] = 7;
    boost::json::object badName = good;
    badName["friendlyName"] = false;

    // The last row sets list order against field order. The second receiver fails at friendlyName,
    // an earlier field than id, yet receivers[0].id is reported because the first receiver is
    // finished before the second is begun.
    const struct {
        boost::json::array receivers;
        std::string_view path;
        ReadProblem problem;
    } cases[] = {
        {{nullptr}, "receivers[0]", ReadProblem::null},
        {{good, nullptr}, "receivers[1]", ReadProblem::null},
        {{good, good, 5}, "receivers[2]", ReadProblem::expectedObject},
        {{good, boost::json::array{"Living room", "192.168.1.20", "living-room-1", 4711}},
         "receivers[1]",
         ReadProblem::expectedObject},
        {{good, boost::json::object{}}, "receivers[1].friendlyName", ReadProblem::missing},
        {{good, noHostBadPort}, "receivers[1].host", ReadProblem::missing},
        {{good, receiverObject("n", "h", "i", 1), badId}, "receivers[2].id", ReadProblem::expectedString},
        {{badId, badName}, "receivers[0].id", ReadProblem::expectedString},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::text(c.receivers));
        boost::json::object object = test::initDataObject();
        object["receivers"] = c.receivers;
        test::expectReadFailure(decode(object), c.path, c.problem);
    }

    // A port follows the same integer rule as the media type: 2.5 is a number, so the problem is
    // notInteger and not expectedNumber.
    boost::json::object badPort = good;
    badPort["port"] = 2.5;
    boost::json::object object = test::initDataObject();
    object["receivers"] = boost::json::array{good, badPort};
    test::expectReadFailure(decode(object), "receivers[1].port", ReadProblem::notInteger);
}

TEST(InitDataReading, StopsAtTheFirstFailureInFieldOrder)
{
    // Keys before `first` are valid; `first` and every later key are wrong, and the wrong members
    // come first in the text, in reverse, so that only field order can pick the reported one.
    const std::vector<std::string> keys = test::initDataNames;
    // Gives each key a fault of its own sort: a good receiver followed by null, a media type one
    // past the known ones, and a number where a text belongs. firstProblem below states what each
    // must be reported as, so the two have to change together.
    const auto wrongValue = [](std::size_t index) -> boost::json::value {
        if (index == 0)
            return boost::json::array{receiverObject("n", "h", "i", 1), nullptr};
        if (index == 1)
            return 3;
        return 5;
    };
    const auto firstProblem = [&](std::size_t index) {
        return index == 0   ? std::pair{std::string("receivers[1]"), ReadProblem::null}
               : index == 1 ? std::pair{keys[1], ReadProblem::unknownMediaType}
                            : std::pair{keys[index], ReadProblem::expectedString};
    };

    const boost::json::object valid = test::initDataObject();
    for (std::size_t first = 0; first < keys.size(); ++first) {
        SCOPED_TRACE(keys[first]);
        boost::json::object object;
        // Boost.JSON objects keep insertion order, so this fixes the order of the text. With nine
        // keys and `first` at 7, it inserts 8 and 7, and the loop below then adds 0 to 6.
        // Comparing before decrementing includes `first` itself and ends cleanly when it is 0.
        for (std::size_t i = keys.size(); i-- > first;)
            object[keys[i]] = wrongValue(i);
        for (std::size_t i = 0; i < first; ++i)
            object[keys[i]] = valid.at(keys[i]);
        const auto [path, problem] = firstProblem(first);
        test::expectReadFailure(decode(object), path, problem);
    }
}

// The fault sits in the last field of the last receiver, while the media type and the extension
// name are wrong as well and stand earlier in the text. Reporting the port shows that the list is
// read to its end before defaultMediaType is looked at.
TEST(InitDataReading, AReceiverIsReadCompletelyBeforeTheNextKey)
{
    const boost::json::value document = boost::json::parse(R"({
        "i18n_extensionName": 1,
        "defaultMediaType": 7,
        "receivers": [
            {"friendlyName": "a", "host": "h", "id": "i", "port": 1},
            {"port": "1", "friendlyName": "b", "host": "h", "id": "i"}
        ]})");
    test::expectReadFailure(decode(document), "receivers[1].port", ReadProblem::expectedNumber);
}

TEST(InitDataReading, ReceiversKeepTheirOrderAndMayBeEmpty)
{
    // All three share one id and are sorted neither by name nor by port, so a reader that removed
    // duplicates or sorted the list would fail here.
    boost::json::object object = test::initDataObject();
    object["receivers"] = boost::json::array{receiverObject("c", "h3", "same", 3), receiverObject("a", "h1", "same", 1),
                                             receiverObject("b", "h2", "same", 2)};
    const ReadResult<InitData> three = decode(object);
    ASSERT_TRUE(three.has_value());
    EXPECT_EQ(three->receivers,
              (std::vector<Receiver>{Receiver{.friendlyName = "c", .host = "h3", .id = "same", .port = 3},
                                     Receiver{.friendlyName = "a", .host = "h1", .id = "same", .port = 1},
                                     Receiver{.friendlyName = "b", .host = "h2", .id = "same", .port = 2}}));

    // An empty list is a valid document, unlike a missing or null one.
    object["receivers"] = boost::json::array{};
    const ReadResult<InitData> none = decode(object);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->receivers.empty());
}

TEST(InitDataReading, MemberOrderMakesNoDifference)
{
    const boost::json::object forward = test::initDataObject();
    boost::json::object backward;
    const std::vector<std::string> keys = test::initDataNames;
    for (const std::string& key : std::views::reverse(keys))
        backward[key] = forward.at(key);
    // Guards the comparison below: if both objects gave the same text, equal results would say
    // nothing about member order.
    ASSERT_NE(test::text(forward), test::text(backward));

    const ReadResult<InitData> a = decode(forward);
    const ReadResult<InitData> b = decode(backward);
    ASSERT_TRUE(a.has_value());
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(*b, *a);
}

TEST(InitDataReading, TextsMayBeEmptyOrEqualAndAreKeptAsGiven)
{
    boost::json::object object = test::initDataObject();
    const std::vector<std::string> keys = test::initDataNames;
    // Blanks every text, from index 2 onward; the two set afterwards replace their blanks. Their
    // equal values and outer spaces must survive, so nothing is trimmed and duplicates are
    // allowed.
    for (std::size_t i = 2; i < keys.size(); ++i)
        object[keys[i]] = "";
    object["i18n_mediaTypeTab"] = "  Same  ";
    object["i18n_mediaTypeScreen"] = "  Same  ";

    const ReadResult<InitData> initData = decode(object);
    ASSERT_TRUE(initData.has_value());
    EXPECT_EQ(initData->i18n_extensionName, "");
    EXPECT_EQ(initData->i18n_castButtonTitle, "");
    EXPECT_EQ(initData->i18n_mediaTypeApp, "");
    EXPECT_EQ(initData->i18n_mediaTypeTab, "  Same  ");
    EXPECT_EQ(initData->i18n_mediaTypeScreen, "  Same  ");
    EXPECT_EQ(initData->i18n_mediaSelectCastLabel, "");
    EXPECT_EQ(initData->i18n_mediaSelectToLabel, "");
}

// Reads a document with extra members, writes the record again and looks at the names that come
// out. Dropping happens because the record has nowhere to keep them, so no extra can reach the
// written text.
TEST(InitDataReading, OtherMembersAtEveryLevelAreDroppedOnTheWayOut)
{
    boost::json::object object = test::initDataObject();
    object["i18n_extraText"] = "ignored";
    // Several extras sit close to real names and would fail if they were matched loosely: a list
    // holding null under "Receivers" here, and the number 5 under "ID" in each receiver below.
    object["Receivers"] = boost::json::array{nullptr};
    object["version"] = 2;
    object["defaultMediaType2"] = "not even a number";
    for (boost::json::value& receiver : object["receivers"].as_array()) {
        receiver.as_object()["model"] = "Wisp Hub";
        receiver.as_object()["ID"] = 5;
        receiver.as_object()["tags"] = boost::json::parse(R"([{"a":[null,{}]}])");
    }

    const ReadResult<InitData> initData = decode(object);
    ASSERT_TRUE(initData.has_value());
    const WriteResult<std::string> written = encodeJson(*initData);
    ASSERT_TRUE(written.has_value());

    const boost::json::object document = boost::json::parse(*written).as_object();
    EXPECT_EQ(test::memberNames(document), test::sorted(test::initDataNames));
    const boost::json::array& receivers = document.at("receivers").as_array();
    // Without the size check, the loop below would pass on an empty list without comparing
    // anything.
    ASSERT_EQ(receivers.size(), 2u);
    for (const boost::json::value& receiver : receivers)
        EXPECT_EQ(test::memberNames(receiver.as_object()), test::sorted(test::receiverNames));
}

TEST(InitDataReading, LiveUpdatesMayBeLeftOutAndIsTrueOrFalse)
{
    // Absence reads as false and is no failure, which sets this member apart from the nine
    // required ones.
    const ReadResult<InitData> without = decode(test::initDataObject());
    ASSERT_TRUE(without.has_value());
    EXPECT_FALSE(without->liveUpdates);

    for (const bool live : {true, false}) {
        SCOPED_TRACE(live);
        boost::json::object object = test::initDataObject();
        object["liveUpdates"] = live;
        const ReadResult<InitData> initData = decode(object);
        ASSERT_TRUE(initData.has_value());
        EXPECT_EQ(initData->liveUpdates, live);
    }

    // Being optional does not make null a way to say "absent": null fails with its own problem. 1,
    // 0 and "true" are not converted to a boolean either.
    const struct {
        std::string_view wrong;
        ReadProblem problem;
    } cases[] = {
        {"null", ReadProblem::null},          {R"("true")", ReadProblem::expectedBoolean},
        {"1", ReadProblem::expectedBoolean},  {"0", ReadProblem::expectedBoolean},
        {"[]", ReadProblem::expectedBoolean}, {"[true]", ReadProblem::expectedBoolean},
        {"{}", ReadProblem::expectedBoolean}, {R"("")", ReadProblem::expectedBoolean},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wrong);
        boost::json::object object = test::initDataObject();
        object["liveUpdates"] = boost::json::parse(c.wrong);
        test::expectReadFailure(decode(object), "liveUpdates", c.problem);
    }
}

TEST(InitDataReading, LiveUpdatesCountsOnlyByItsExactNameAndAfterTheNineOthers)
{
    // Each near miss is set to true, trailing space included, so the flag would turn true if any
    // of them were accepted.
    boost::json::object object = test::initDataObject();
    for (const char* miss : {"LiveUpdates", "liveupdates", "live_updates", "liveUpdates ", "live"})
        object[miss] = true;
    const ReadResult<InitData> initData = decode(object);
    ASSERT_TRUE(initData.has_value());
    EXPECT_FALSE(initData->liveUpdates);

    // Two faults at once: reporting the text shows that liveUpdates is looked at only after the
    // last of the nine has passed.
    boost::json::object twoWrong = test::initDataObject();
    twoWrong["liveUpdates"] = 1;
    twoWrong["i18n_mediaSelectToLabel"] = 5;
    test::expectReadFailure(decode(twoWrong), "i18n_mediaSelectToLabel", ReadProblem::expectedString);
}

// False is expressed by leaving the member out, which reads back as false. When true it must come
// last, since the expected text is the plain document with its closing brace replaced by the extra
// member and a new brace.
TEST(InitDataWriting, LiveUpdatesIsWrittenOnlyWhenAskedFor)
{
    InitData initData = test::initDataWith({test::kitchen()});
    const WriteResult<std::string> plain = encodeJson(initData);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->find("liveUpdates"), std::string::npos) << *plain;

    initData.liveUpdates = true;
    const WriteResult<std::string> live = encodeJson(initData);
    ASSERT_TRUE(live.has_value());
    // The same document, and the one member more.
    EXPECT_EQ(*live, plain->substr(0, plain->size() - 1) + R"(,"liveUpdates":true})");
}

TEST(InitDataRoundTrip, WrittenRecordsReadBackWithTheSameValues)
{
    // The values are chosen to be awkward and yet legal: no receivers, the same receiver twice,
    // empty fields, and ports of -1 and 70000, which shows that ports are not held to the TCP
    // range. The texts add characters outside ASCII, plus quotes and a newline that must be
    // escaped in JSON.
    const InitData cases[] = {
        test::initDataWith({}, MediaType::app),
        test::initDataWith({test::livingRoom(), test::livingRoom(),
                            Receiver{.friendlyName = "", .host = "", .id = "", .port = -1},
                            Receiver{.friendlyName = "z", .host = "fe80::1%eth0", .id = "z", .port = 70000}},
                           MediaType::tab),
        InitData{
            .receivers = {Receiver{.friendlyName = "Wohnzimmer", .host = "wohnzimmer.local", .id = "w", .port = 7300}},
            .defaultMediaType = MediaType::screen,
            .i18n_extensionName = "Ma\xC3\xAEtre \xE2\x80\x94 \xF0\x9F\x8E\xAC",
            .i18n_castButtonTitle = "\xD0\x9F\xD1\x83\xD1\x81\xD0\xBA",
            .i18n_mediaTypeApp = "\xE3\x82\xA2\xE3\x83\x97\xE3\x83\xAA",
            .i18n_mediaTypeTab = "\"Tab\"",
            .i18n_mediaTypeScreen = "Screen\n",
            .i18n_mediaSelectCastLabel = "",
            .i18n_mediaSelectToLabel = "\xD8\xA5\xD9\x84\xD9\x89"},
        [] {
            // The only case with liveUpdates set; the others leave it false, so without this one
            // the written form of the flag would never be read back.
            InitData live = test::initDataWith({test::kitchen()});
            live.liveUpdates = true;
            return live;
        }(),
    };
    for (const InitData& original : cases) {
        SCOPED_TRACE(original.i18n_extensionName);
        const WriteResult<std::string> written = encodeJson(original);
        ASSERT_TRUE(written.has_value());
        const ReadResult<InitData> read = decodeJson<InitData>(*written);
        ASSERT_TRUE(read.has_value()) << *written;
        EXPECT_EQ(*read, original);
    }
}

// Writing text that is not well-formed UTF-8 fails as a whole instead of being repaired, and the
// error uses the same path notation as reading.
TEST(InitDataWriting, IllFormedTextFailsNamingItsPath)
{
    const Receiver good = test::kitchen();
    // The sample document around `receivers`, one of its texts changed.
    const auto withText = [](std::vector<Receiver> receivers, std::string InitData::* text, std::string value) {
        // The pointer to member lets each row pick which text to spoil, while the rest of the
        // sample stays valid.
        InitData initData = test::initDataWith(std::move(receivers));
        initData.*text = std::move(value);
        return initData;
    };
    // Some faulty texts begin with ordinary letters, so a check of the first byte alone would not
    // do. Where two receivers are both at fault, the earlier one is named.
    const struct {
        InitData initData;
        std::string_view path;
    } cases[] = {
        {test::initDataWith({good, Receiver{.friendlyName = "n", .host = "h", .id = "\x80", .port = 1}}),
         "receivers[1].id"},
        {test::initDataWith({Receiver{.friendlyName = "\xC0\xAF", .host = "h", .id = "i", .port = 1},
                             Receiver{.friendlyName = "n", .host = "\xC0\xAF", .id = "i", .port = 1}}),
         "receivers[0].friendlyName"},
        {withText({good}, &InitData::i18n_mediaTypeTab, "T\xED\xA0\x80"), "i18n_mediaTypeTab"},
        // The receivers come before the texts in the document, and the first fault is the one named.
        {withText({Receiver{.friendlyName = "n", .host = "h", .id = "i\xF0\x9F", .port = 1}},
                  &InitData::i18n_extensionName, "\xFF"),
         "receivers[0].id"},
        {withText({good}, &InitData::i18n_mediaSelectToLabel, "to\xF4\x90\x80\x80"), "i18n_mediaSelectToLabel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const WriteResult<std::string> written = encodeJson(c.initData);
        // The dereference is evaluated only when the assertion fails, which is exactly when a
        // written text exists to print.
        ASSERT_FALSE(written.has_value()) << *written;
        EXPECT_EQ(written.error().path, c.path);
    }
}

} // namespace
} // namespace receiver_selector
