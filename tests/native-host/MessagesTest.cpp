// SPDX-License-Identifier: MIT
// The native host's messages: the framing cut from any pieces, the extension's messages read as
// the selector reads its argument and its update lines, and the host's own messages, byte for byte.
#include "ExtensionMessage.h"
#include "HostMessages.h"
#include "MessageFrames.h"
#include "Samples.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

namespace receiver_selector::test {
namespace {

// Copies the number's four bytes as they lie in memory, so the header has this machine's byte
// order without any swapping. It is written apart from framed() so that it can check it, and so
// that a header can promise more than follows.
std::string lengthOf(std::uint32_t length)
{
    std::string bytes(sizeof length, '\0');
    std::memcpy(bytes.data(), &length, sizeof length);
    return bytes;
}

// Feeds the bytes in pieces as a pipe might deliver them and collects what can be cut after each
// one. A piece must be at least 1, or the loop would never advance; the last may be shorter, as
// substr stops at the end.
std::vector<MessageFrames::Frame> cut(const std::string& bytes, std::size_t piece)
{
    MessageFrames frames;
    std::vector<MessageFrames::Frame> found;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        frames.receive(std::string_view(bytes).substr(at, piece));
        // One piece can complete several messages, so next() is asked until it has none left.
        while (std::optional<MessageFrames::Frame> frame = frames.next())
            found.push_back(std::move(*frame));
    }
    // The input ends on a message's end, so nothing may be left half read.
    EXPECT_FALSE(frames.midMessage());
    return found;
}

TEST(MessageFramesTest, CutsMessagesFromAnyPiecesAndPassesOverOnesTooLongWithoutHoldingThem)
{
    // One byte over the limit is refused, while exactly the limit, in the next line, is still
    // delivered whole.
    const std::string tooLong(longestExtensionMessage + 1, 'x');
    const std::string longest(longestExtensionMessage, 'y');
    // The short message after the long one shows that the long one's bytes are counted off in
    // full. Had the reader stopped early, it would take some of the x's for the next length.
    const std::string bytes =
        framed("{}") + framed("") + framed(longest) + lengthOf(tooLong.size()) + tooLong + framed(R"({"close":true})");
    // Pieces of 1 and 3 bytes split the four-byte length itself; the last size delivers all five
    // messages at once.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{4096}, bytes.size()}) {
        SCOPED_TRACE(piece);
        const std::vector<MessageFrames::Frame> frames = cut(bytes, piece);
        // A message too long still yields a frame, marked and without text, so that it can be
        // answered in its turn. An empty message is a frame too, not the end of the input.
        ASSERT_EQ(frames.size(), 5U);
        EXPECT_EQ(frames[0].text, "{}");
        EXPECT_EQ(frames[1].text, "");
        EXPECT_EQ(frames[2].text, longest);
        EXPECT_FALSE(frames[2].tooLong);
        EXPECT_TRUE(frames[3].tooLong);
        EXPECT_EQ(frames[3].text, "");
        EXPECT_EQ(frames[4].text, R"({"close":true})");
    }
}

TEST(MessageFramesTest, KnowsWhenTheInputStopsInTheMiddleOfAMessage)
{
    // The input stops within the length, after two of five bytes, and after two of five million.
    // In all three next() has nothing to give, and only midMessage() tells this from an orderly
    // end.
    for (const std::string& start : {std::string("\x05"), lengthOf(5) + "{}", lengthOf(5000000) + "xy"}) {
        MessageFrames frames;
        frames.receive(start);
        EXPECT_FALSE(frames.next().has_value());
        EXPECT_TRUE(frames.midMessage());
    }
}

TEST(MessageFramesTest, FramesWithTheLengthInThisMachinesByteOrder)
{
    // The text {"a":1} is seven bytes long; the length doesn't count its own four.
    EXPECT_EQ(framed(R"({"a":1})"), lengthOf(7) + R"({"a":1})");
}

// The document is pasted in as it is, neither escaped nor checked, so a test can also pass one
// that is faulty.
std::string openMessage(const std::string& document)
{
    return R"({"open":)" + document + "}";
}

TEST(ExtensionMessageTest, AnOpenMessageCarriesTheInputDocumentAsTheSelectorReadsIt)
{
    InitData live = initDataWith({livingRoom(), kitchen()});
    // The request is compared as a whole, so this flag has to survive the way through the document
    // too.
    live.liveUpdates = true;
    EXPECT_EQ(readExtensionMessage(openMessage(documentFor(live))), ExtensionMessage(OpenRequest{live}));
    // Members beside open are ignored, as everywhere.
    EXPECT_EQ(readExtensionMessage(R"({"tag":7,"open":)" + documentFor(live) + "}"),
              ExtensionMessage(OpenRequest{live}));

    // A name cut in the middle of an emoji, as JSON.stringify writes it, and bytes that are not
    // UTF-8: each stands for U+FFFD, as in the selector's own argument.
    InitData repaired = initDataWith({{"Den \xEF\xBF\xBD", "10.1.2.3", "den-\xEF\xBF\xBD", 42000}});
    // Takes a document without receivers and drops its beginning up to the comma, which leaves the
    // other members to be put behind a hand-written list. This relies on documentFor writing
    // receivers first and without spaces.
    const std::string texts = documentFor(initDataWith({})).substr(std::string_view(R"({"receivers":[],)").size());
    EXPECT_EQ(readExtensionMessage(openMessage(R"({"receivers":[{"friendlyName":"Den \ud83d","host":"10.1.2.3",)"
                                               R"("id":"den-)"
                                               "\xFF"
                                               R"(","port":42000}],)" +
                                               texts)),
              ExtensionMessage(OpenRequest{repaired}));
}

TEST(ExtensionMessageTest, UpdatesAreTheUpdateLinesObjects)
{
    // A message without open is read as an update, and its one member decides which kind.
    EXPECT_EQ(readExtensionMessage(R"({"receivers":[]})"), ExtensionMessage(Update(ReceiversUpdate{})));
    EXPECT_EQ(readExtensionMessage(R"({"castFailed":"Busy \ud83d"})"),
              ExtensionMessage(Update(CastFailed{"Busy \xEF\xBF\xBD"})));
    EXPECT_EQ(readExtensionMessage(R"({"close":true})"), ExtensionMessage(Update(ClosePanel{})));
}

struct Refused {
    const char* name;
    std::string message;
    RefusalCode code;
    const char* sentence;
    // GoogleTest finds this function by the argument's type and prints the short name for a case,
    // where it would otherwise dump the struct's bytes.
    friend void PrintTo(const Refused& refused, std::ostream* out) { *out << refused.name; }
};

class RefusedMessageTest : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedMessageTest, IsRefusedWithItsCodeAndASentenceThatSaysWhere)
{
    const ExtensionMessage message = readExtensionMessage(GetParam().message);
    // get_if gives null if the message was accepted after all, so the assertion has to come before
    // the refusal is read.
    const Refusal* refusal = std::get_if<Refusal>(&message);
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(*refusal, (Refusal{GetParam().code, GetParam().sentence}));
}

// The checks run from the outside in. Text that isn't JSON is refused as such even when open comes
// first and the fault later, as in OpenNotJsonFurtherOn. Then the message must be an object, and
// only then is its content judged. A sentence names one place by its path, such as
// open.receivers[0].port, even if more is missing, as in OpenWithoutATitle. No kind of update and
// two kinds get the same answer.
INSTANTIATE_TEST_SUITE_P(
    Messages, RefusedMessageTest,
    ::testing::Values(
        Refused{"NotJson", "{", RefusalCode::notJson, "the message is not JSON"},
        Refused{"Empty", "", RefusalCode::notJson, "the message is not JSON"},
        Refused{"ObjectWithTrailingText", R"({"close":true} x)", RefusalCode::notJson, "the message is not JSON"},
        Refused{"OpenNotJsonFurtherOn", R"({"open":{},"x":[})", RefusalCode::notJson, "the message is not JSON"},
        Refused{"Number", "42", RefusalCode::notAnObject, "the message is not a JSON object"},
        Refused{"Array", R"([{"close":true}])", RefusalCode::notAnObject, "the message is not a JSON object"},
        Refused{"OpenNotADocument", R"({"open":[]})", RefusalCode::notAnInputDocument,
                "not an input document: open is not an object"},
        Refused{"OpenWithAPortAsText",
                openMessage(R"({"receivers":[{"friendlyName":"a","host":"b","id":"c","port":"1"}]})"),
                RefusalCode::notAnInputDocument, "not an input document: open.receivers[0].port is not a number"},
        Refused{"OpenWithoutATitle", openMessage(R"({"receivers":[],"defaultMediaType":0})"),
                RefusalCode::notAnInputDocument, "not an input document: open.i18n_extensionName is missing"},
        Refused{"NoKindOfUpdate", "{}", RefusalCode::notAnUpdate,
                "not an update: the message is not exactly one of receivers, castFailed and close"},
        Refused{"TwoKinds", R"({"close":true,"castFailed":"x"})", RefusalCode::notAnUpdate,
                "not an update: the message is not exactly one of receivers, castFailed and close"},
        Refused{"CloseFalse", R"({"close":false})", RefusalCode::notAnUpdate, "not an update: close is not true"},
        Refused{"CastFailedNumber", R"({"castFailed":3})", RefusalCode::notAnUpdate,
                "not an update: castFailed is not a string"}));

TEST(HostMessagesTest, ASelectionIsTheSelectionDocumentAsTheSelectorWritesIt)
{
    // Quotes, an emoji and a percent sign are in the receiver so that a difference in escaping
    // between the two writers would show.
    const Receiver den{"Den \"west\" \xF0\x9F\x93\xBA", "fe80::1%eth0", "den-1", 42000};
    std::string line = selectionLineFor(den, MediaType::screen);
    // The selector's line ends in a line break, which has no place inside the message.
    line.pop_back();
    EXPECT_EQ(selectionMessage({den, MediaType::screen}), R"({"selection":)" + line + "}");
}

TEST(HostMessagesTest, TheEndSaysHowTheSelectorEndedAsTheHostLibraryTellsIt)
{
    EXPECT_EQ(endedMessage(SelectorClosed{}), R"({"ended":{"exitStatus":0,"signal":null,"message":"","error":null}})");
    EXPECT_EQ(
        endedMessage(SelectorFailure{"Error: Failed to parse update data\n", 1, std::nullopt, {}}),
        R"({"ended":{"exitStatus":1,"signal":null,"message":"Error: Failed to parse update data\n","error":null}})");
    // Signals and errors go out by their symbolic names, not their numbers. This error is from the
    // generic category and the next from the system one, and both are named in the same way.
    EXPECT_EQ(endedMessage(SelectorFailure{"", std::nullopt, SIGKILL, std::make_error_code(std::errc::bad_message)}),
              R"({"ended":{"exitStatus":null,"signal":"SIGKILL","message":"","error":"EBADMSG"}})");
    EXPECT_EQ(endedMessage(SelectorFailure{"", std::nullopt, std::nullopt, {ENOENT, std::system_category()}}),
              R"({"ended":{"exitStatus":null,"signal":null,"message":"","error":"ENOENT"}})");
    // Standard error is any bytes; the message is UTF-8, each ill-formed sequence a U+FFFD.
    EXPECT_EQ(endedMessage(SelectorFailure{"caf\xE9\x01", 1, std::nullopt, {}}),
              R"({"ended":{"exitStatus":1,"signal":null,"message":"caf)"
              "\xEF\xBF\xBD"
              R"(\u0001","error":null}})");
}

TEST(HostMessagesTest, ARefusalHasItsCodeAndItsSentence)
{
    // The quotes inside the sentence must come out escaped, or the message would no longer be
    // JSON.
    EXPECT_EQ(errorMessage({RefusalCode::notLive, R"(not "live")"}),
              R"({"error":{"code":"not-live","message":"not \"live\""}})");
    // These texts are what the extension receives as code, so changing one changes the protocol.
    // The list is kept by hand: nothing here notices a code that was added to the enumeration but
    // not to it.
    const std::vector<std::pair<RefusalCode, const char*>> codes{
        {RefusalCode::notJson, "not-json"},
        {RefusalCode::notAnObject, "not-an-object"},
        {RefusalCode::tooLong, "too-long"},
        {RefusalCode::notOpen, "not-open"},
        {RefusalCode::alreadyOpen, "already-open"},
        {RefusalCode::notAnInputDocument, "not-an-input-document"},
        {RefusalCode::documentTooLong, "document-too-long"},
        {RefusalCode::notAnUpdate, "not-an-update"},
        {RefusalCode::notLive, "not-live"},
        {RefusalCode::noCast, "no-cast"},
    };
    for (const auto& [code, text] : codes)
        EXPECT_EQ(codeText(code), text);
}

} // namespace
} // namespace receiver_selector::test
