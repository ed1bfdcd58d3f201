// SPDX-License-Identifier: MIT
// Turning the argument vector into the input record: which entry is read, which failure each
// bad argument gives, and the repair of ill-formed UTF-8 before decoding. The exits themselves
// run in a child process.
#include "Samples.h"
#include "Subprocess.h"

#include "exchange/InputAcquisition.h"
#include "records/JsonDocument.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace receiver_selector {

using namespace detail;
namespace {

// Stands in entry 0 of the argument vectors below, the place of the program path; the document
// under test follows in entry 1.
const std::string program = "/usr/libexec/receiver-selector";

// The sample as JSON text. The splicing tests below search this text for "Living room", "Tab" in
// its quotes and the name defaultMediaType with its colon, so a change to the sample or its layout
// must keep those findable.
std::string validDocument()
{
    return test::text(test::initDataObject());
}

std::string documentWith(std::string_view key, const boost::json::value& value)
{
    boost::json::object object = test::initDataObject();
    // Replaces the member if the sample has it and adds it otherwise; the change stays in this
    // local object, so no case sees another's.
    object[key] = value;
    return test::text(object);
}

std::string documentWithout(std::string_view key)
{
    boost::json::object object = test::initDataObject();
    // Erasing a name the object lacks does nothing: a misspelt key would leave the document valid,
    // and the case expecting a failure would then fail.
    object.erase(key);
    return test::text(object);
}

TEST(InputAcquisition, FailureForEachBadArgumentVector)
{
    // The two rows with a valid second document show that a bad first argument is final:
    // readInitData does not fall back to a later one that would decode.
    const struct {
        std::string_view name;
        std::vector<std::string> arguments;
        Failure failure;
    } cases[] = {
        {"no entries at all", {}, Failure::notEnoughArgs},
        {"program path alone", {program}, Failure::notEnoughArgs},
        {"empty argument", {program, ""}, Failure::parseInput},
        {"not JSON", {program, "receivers"}, Failure::parseInput},
        {"JSON but not an object", {program, "[]"}, Failure::parseInput},
        {"missing member", {program, documentWithout("i18n_mediaTypeScreen")}, Failure::parseInput},
        {"unknown media type", {program, documentWith("defaultMediaType", 3)}, Failure::parseInput},
        {"invalid first, valid second", {program, "{", validDocument()}, Failure::parseInput},
        {"empty first, valid second", {program, "", validDocument()}, Failure::parseInput},
        // After the repair a stray byte outside any string is U+FFFD there, which is no JSON.
        {"ill-formed byte between members", {program, "{\x80" + validDocument().substr(1)}, Failure::parseInput},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::expected<InitData, Failure> initData = readInitData(c.arguments);
        // Must stop the test here, since error() may only be called on a result that holds no
        // value.
        ASSERT_FALSE(initData.has_value());
        EXPECT_EQ(initData.error(), c.failure);
    }
}

TEST(InputAcquisition, ReadsTheFirstArgumentAndNeverLooksFurther)
{
    // Decoded without readInitData, so the comparison below also shows that the repair step leaves
    // a well-formed document's values unchanged.
    const ReadResult<InitData> expected = decodeJson<InitData>(validDocument());
    ASSERT_TRUE(expected.has_value());
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{program, validDocument()},
                                                      std::vector<std::string>{program, validDocument(), "{garbage"},
                                                      std::vector<std::string>{program, validDocument(), "", "\xFF"}}) {
        // The vectors hold 2, 3 and 4 entries, so the size alone tells which one failed.
        SCOPED_TRACE(arguments.size());
        const std::expected<InitData, Failure> initData = readInitData(arguments);
        ASSERT_TRUE(initData.has_value());
        EXPECT_EQ(*initData, *expected);
    }
}

TEST(InputAcquisition, EmptyReceiversIsNoFailure)
{
    const std::expected<InitData, Failure> initData =
        readInitData(std::vector<std::string>{program, documentWith("receivers", boost::json::array{})});
    ASSERT_TRUE(initData.has_value());
    EXPECT_TRUE(initData->receivers.empty());
}

TEST(InputAcquisition, IllFormedUtf8InsideStringsBecomesReplacementCharacters)
{
    // Spliced in as bytes: the argument is exactly what a host may pass, not what a JSON writer makes.
    const auto replaceFirst = [](std::string text, std::string_view from, std::string_view to) {
        // Changes the first occurrence only. `from` has to be present: with find giving npos,
        // replace throws std::out_of_range.
        return text.replace(text.find(from), from.size(), to);
    };
    // C0 can never begin a character and AF is a continuation byte with nothing to continue, so
    // each becomes its own U+FFFD. E2 82 is the start of a three-byte character cut short and
    // becomes a single one; the closing quote right after it must survive, or the string would run
    // on. "B" is a separate literal because \xAFB would be read as one hex escape.
    const std::string document = replaceFirst(replaceFirst(validDocument(), "Living room",
                                                           "A\xC0\xAF"
                                                           "B"),
                                              "\"Tab\"", "\"T\xE2\x82\"");
    const std::expected<InitData, Failure> initData = readInitData(std::vector<std::string>{program, document});
    ASSERT_TRUE(initData.has_value());
    EXPECT_EQ(initData->receivers.at(0).friendlyName, "A\xEF\xBF\xBD\xEF\xBF\xBD"
                                                      "B");
    EXPECT_EQ(initData->i18n_mediaTypeTab, "T\xEF\xBF\xBD");
    EXPECT_EQ(initData->receivers.at(1).friendlyName, "Kitchen");

    // In a member name the repair only makes an unknown name, which is ignored.
    const std::string strayKey = replaceFirst(validDocument(), "{", "{\"x\xF0\x9F\":true,");
    // The first "{" is the document's opening brace, so the new member goes in front of the
    // sample's own, which must still all decode after it.
    EXPECT_TRUE(readInitData(std::vector<std::string>{program, strayKey}).has_value());
}

TEST(InputAcquisition, EscapesOfHalfASurrogatePairReadAsReplacementCharacters)
{
    // The 11 is the length of "Living room". The escapes arrive as plain ASCII backslash
    // sequences, so the byte repair finds nothing to mend and the replacement has to come from how
    // the escapes themselves are read.
    const auto withName = [](std::string_view escaped) {
        std::string text = validDocument();
        return text.replace(text.find("Living room"), 11, escaped);
    };
    // A high half alone and a low half alone each give one U+FFFD, with the text beside them kept.
    // The pair d83d de00 combines to 0x10000 + (0x3D << 10) + 0x200 = U+1F600, which is F0 9F 98
    // 80 in UTF-8.
    const struct {
        std::string_view escaped;
        std::string name;
    } cases[] = {
        {R"(Cut \ud83d)", "Cut \xEF\xBF\xBD"},
        {R"(\ude00 cut)", "\xEF\xBF\xBD cut"},
        {R"(Whole \ud83d\ude00)", "Whole \xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.escaped));
        const std::expected<InitData, Failure> initData =
            readInitData(std::vector<std::string>{program, withName(c.escaped)});
        ASSERT_TRUE(initData.has_value());
        EXPECT_EQ(initData->receivers.at(0).friendlyName, c.name);
    }
    // Outside a string an escape is no JSON, and stays a parse failure.
    std::string outside = validDocument();
    const std::string mediaType = R"("defaultMediaType":)";
    // Lands right after the colon, where a value has to begin, so the backslash is outside any
    // string.
    outside.insert(outside.find(mediaType) + mediaType.size(), R"(\ud83d)");
    // Equal only if the result holds no value and its error matches, so no separate has_value
    // check is needed.
    EXPECT_EQ(readInitData(std::vector<std::string>{program, outside}), std::unexpected(Failure::parseInput));
}

TEST(InputAcquisitionProcess, FailureWritesItsMessageAndExitsWithOne)
{
    // These rows leave out the program path, because the driver puts its own argv[0] in front: the
    // empty row reaches acquireInitData as a vector of one entry. The last row is the counterpart
    // that succeeds, with a silent standard error and status 0.
    const struct {
        std::vector<std::string> arguments;
        std::string_view err;
        int status;
    } cases[] = {
        {{}, "Error: Not enough args\n", 1},
        {{""}, "Error: Failed to parse input data\n", 1},
        {{"{", validDocument()}, "Error: Failed to parse input data\n", 1},
        {{documentWith("defaultMediaType", -1)}, "Error: Failed to parse input data\n", 1},
        {{validDocument(), "ignored"}, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        std::vector<std::string> arguments{EXCHANGE_TEST_DRIVER, "acquire"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const test::Completed output = test::runToCompletion(arguments);
        EXPECT_EQ(output.standardError, c.err);
        // Holds for the successful row too: acquiring the input prints nothing where the host
        // expects the selection line.
        EXPECT_EQ(output.standardOutput, "");
        // Tells a normal exit from an end by signal; only then is the status below an exit code.
        EXPECT_TRUE(output.exit.exited);
        EXPECT_EQ(output.exit.status, c.status);
    }
}

} // namespace
} // namespace receiver_selector
