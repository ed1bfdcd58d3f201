// SPDX-License-Identifier: MIT
// Whole documents: which texts are JSON at all, how deep an ignored member may nest, and the
// shape of the written text.
#include "Samples.h"

#include "receiver-selector/records/InitData.h"
#include "receiver-selector/records/ReceiverSelection.h"
#include "records/JsonDocument.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <pthread.h>

#include <optional>
#include <string>

namespace receiver_selector {

using namespace detail;
namespace {

// `document` with one more member, `member`, spliced in as text.
std::string withMember(const std::string& document, std::string_view member)
{
    return document.substr(0, document.size() - 1) + "," + std::string(member) + "}";
}

TEST(JsonDocumentReading, TextThatIsNotStrictJsonFailsBeforeAnyField)
{
    const std::string valid = test::text(test::initDataObject());
    const std::string cases[] = {
        "",
        " \n\t",
        "{",
        "nul",
        "{} x",
        valid + " x",
        valid + valid,
        "{'receivers':[]}",
        R"({"receivers":[],})",
        "/* comment */" + valid,
        valid.substr(0, valid.size() - 1),
        "NaN",
        // The strict parser refuses ill-formed UTF-8; repairing it is the caller's business.
        std::string(R"({"i18n_extensionName":")") + "\xC0\xAF" + R"("})",
        std::string("{\0}", 3),
        // Faults after a member that fails, or inside one that nobody reads.
        R"({"receivers":5,)",
        R"({"receivers":5 "defaultMediaType":1})",
        R"({"receivers":[null,]})",
        withMember(valid, R"("extra":[[1,2],[3 4]])"),
        withMember(valid, R"("extra":{"a":1,"b"})"),
        withMember(valid, R"("extra":{"a":1,2:3})"),
        withMember(valid, R"("extra":{"a" 1})"),
        withMember(valid, R"("extra":[{"a":[]},])"),
        withMember(valid, R"("extra":[[[]])"),
        withMember(valid, R"("extra":"\x")"),
        withMember(valid, R"("extra":tru)"),
        withMember(valid, R"("extra":01)"),
        withMember(valid, R"("extra":-)"),
        withMember(valid, R"("extra":1.)"),
        // Beyond what the parser counts in an exponent, though RFC 8259 sets no bound.
        withMember(valid, R"("extra":1e2147483648)"),
    };
    for (const std::string& document : cases) {
        SCOPED_TRACE(document.substr(0, 60));
        test::expectReadFailure(decodeJson<InitData>(document), "", ReadProblem::notJson);
    }
}

// A receiver whose ignored member `extra` holds `depth - 2` nested containers, so that the whole
// document is `depth` levels deep counting the receiver object itself.
std::string receiverNestedTo(std::size_t depth)
{
    const std::size_t inner = depth - 2;
    std::string nested;
    for (std::size_t i = 0; i < inner; ++i)
        nested += i % 2 == 0 ? "[" : "{\"a\":";
    nested += "{}";
    for (std::size_t i = inner; i-- > 0;)
        nested += i % 2 == 0 ? "]" : "}";
    return R"({"friendlyName":"n","host":"h","id":"i","port":1,"extra":)" + nested + "}";
}

TEST(JsonDocumentReading, IgnoredMembersMayNestFarBeyondTheParserDefault)
{
    for (const std::size_t depth : {std::size_t{33}, std::size_t{100}, maxJsonDepth - 1, maxJsonDepth}) {
        SCOPED_TRACE(depth);
        const ReadResult<Receiver> receiver = decodeJson<Receiver>(receiverNestedTo(depth));
        ASSERT_TRUE(receiver.has_value()) << describe(receiver.error().problem);
        EXPECT_EQ(receiver->port, 1);
    }
}

// Reads `text` as a receiver on a thread whose whole stack is `bytes` long, as small as a host's
// `ulimit -s` may make the selector's.
std::optional<ReadResult<Receiver>> decodeOnStackOf(std::size_t bytes, const std::string& text)
{
    struct Job {
        const std::string& text;
        std::optional<ReadResult<Receiver>> result;
    } job{text, std::nullopt};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, bytes);
    pthread_t thread;
    const auto run = [](void* argument) -> void* {
        Job& ran = *static_cast<Job*>(argument);
        ran.result = decodeJson<Receiver>(ran.text);
        return nullptr;
    };
    const int created = pthread_create(&thread, &attributes, run, &job);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(created, 0);
    if (created == 0)
        pthread_join(thread, nullptr);
    return job.result;
}

TEST(JsonDocumentReading, HowDeepIgnoredMembersNestCostsNoStack)
{
    // 64 KiB for the whole thread: a reader that descended once per level would need several
    // times that for the deepest document, under the sanitizers many times.
    constexpr std::size_t stack = std::size_t{64} * 1024;
    const std::optional<ReadResult<Receiver>> deepest = decodeOnStackOf(stack, receiverNestedTo(maxJsonDepth));
    ASSERT_TRUE(deepest.has_value());
    ASSERT_TRUE(deepest->has_value()) << describe(deepest->error().problem);
    EXPECT_EQ((*deepest)->port, 1);

    for (const std::string& refused : {receiverNestedTo(maxJsonDepth + 1), std::string(100000, '[')}) {
        const std::optional<ReadResult<Receiver>> read = decodeOnStackOf(stack, refused);
        ASSERT_TRUE(read.has_value());
        test::expectReadFailure(*read, "", ReadProblem::notJson);
    }
}

TEST(JsonDocumentReading, NestingBeyondTheLimitIsNotJsonInsteadOfACrash)
{
    EXPECT_EQ(maxJsonDepth, 4096u);
    for (const std::size_t depth : {maxJsonDepth + 1, std::size_t{100000}}) {
        SCOPED_TRACE(depth);
        test::expectReadFailure(decodeJson<Receiver>(receiverNestedTo(depth)), "", ReadProblem::notJson);
    }
    // Unbalanced too, the way an attacker would send it.
    test::expectReadFailure(decodeJson<InitData>(std::string(100000, '[')), "", ReadProblem::notJson);
}

TEST(JsonDocumentReading, WhitespaceEscapesAndNestingInIgnoredMembersAreJsonAsAnywhere)
{
    const std::string valid = test::text(test::initDataObject());
    const std::string cases[] = {
        " \t\r\n" + valid + " \t\r\n",
        withMember(valid, R"( "extra" : [ { "a" : [ ] , "b" : { } } , 1.5e-3 , -0 , true , null ] )"),
        withMember(valid, R"("extra":"\"\\\/\b\f\n\r\t\u00e9\ud83d\udcfa")"),
        withMember(valid, R"("\u0065xtra":[1e400,-1e400,18446744073709551616,1E+2,0.5E-2])"),
    };
    for (const std::string& document : cases) {
        SCOPED_TRACE(document.substr(document.size() - 60));
        const ReadResult<InitData> initData = decodeJson<InitData>(document);
        ASSERT_TRUE(initData.has_value()) << describe(initData.error().problem);
        EXPECT_EQ(*initData, *decodeJson<InitData>(valid));
    }
    // Member names are taken with their escapes resolved, as every other string.
    std::string spelled = valid;
    spelled.replace(spelled.find(R"("receivers")"), 11, R"("\u0072eceivers")");
    ASSERT_NE(spelled, valid);
    EXPECT_EQ(decodeJson<InitData>(spelled), decodeJson<InitData>(valid));
}

TEST(JsonDocumentWriting, TextIsCompactWithEveryKeyAndPlainIntegers)
{
    const InitData initData = test::initDataWith(
        {test::livingRoom(), Receiver{.friendlyName = "", .host = "", .id = "", .port = 0},
         Receiver{.friendlyName = "Attic", .host = "attic.local", .id = "attic", .port = -9223372036854775807 - 1}},
        MediaType::screen);
    const WriteResult<std::string> written = encodeJson(initData);
    ASSERT_TRUE(written.has_value());

    // Serializing what it parses to again gives the same bytes: no whitespace between tokens.
    EXPECT_EQ(test::text(boost::json::parse(*written)), *written);
    EXPECT_EQ(written->find('\n'), std::string::npos);
    EXPECT_NE(written->find(R"("port":4711})"), std::string::npos);
    EXPECT_NE(written->find(R"("port":0})"), std::string::npos);
    EXPECT_NE(written->find(R"("port":-9223372036854775808})"), std::string::npos);
    EXPECT_NE(written->find(R"("defaultMediaType":2,)"), std::string::npos);

    // The nine: liveUpdates, left false, is left out, as it always was.
    const boost::json::object document = boost::json::parse(*written).as_object();
    EXPECT_EQ(test::memberNames(document), test::sorted(test::initDataNames));
    for (const boost::json::value& receiver : document.at("receivers").as_array())
        EXPECT_EQ(test::memberNames(receiver.as_object()), test::sorted(test::receiverNames));
}

} // namespace
} // namespace receiver_selector
