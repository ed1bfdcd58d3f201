// SPDX-License-Identifier: MIT
// Whole documents: which texts are JSON at all, how deep an ignored member may nest, and the
// shape of the written text.
#include "Samples.h"

#include "receiver-selector/records/InitData.h"
#include "receiver-selector/records/JsonDocument.h"
#include "receiver-selector/records/ReceiverSelection.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <string>

namespace selector {
namespace {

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

TEST(JsonDocumentWriting, TextIsCompactWithEveryKeyAndPlainIntegers)
{
    const InitData initData =
        test::sampleInitData({Receiver("Living room", "192.168.1.20", "living-room-1", 4711), Receiver("", "", "", 0),
                              Receiver("Attic", "attic.local", "attic", -9223372036854775807 - 1)},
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

    const boost::json::object document = boost::json::parse(*written).as_object();
    EXPECT_EQ(test::memberNames(document), test::sortedKeyTexts(initDataKeys));
    for (const boost::json::value& receiver : document.at("receivers").as_array())
        EXPECT_EQ(test::memberNames(receiver.as_object()), test::sortedKeyTexts(receiverKeys));
}

} // namespace
} // namespace selector
