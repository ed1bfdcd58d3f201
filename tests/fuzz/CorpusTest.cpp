// SPDX-License-Identifier: MIT
// The fuzzers' seed corpora run once through the properties the fuzzers check, with the ordinary
// compiler: a regression test for every input the corpora hold. In the input document's corpus a
// file's name says whether the selector accepts it ("valid-") or refuses it ("refused-") as its
// first argument, or, for an update line ("update-valid-", "update-refused-"), on a live panel's
// standard input. In the update lines' corpus it says whether a live panel takes the whole stream
// ("taken-") or ends on it ("refused-").
#include "DocumentProperties.h"
#include "UpdateStreamProperties.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace receiver_selector::fuzz {
namespace {

TEST(FuzzCorpus, EveryInputKeepsTheDocumentPropertiesAndIsAcceptedOrRefusedAsItsNameSays)
{
    std::size_t accepted = 0;
    std::size_t refused = 0;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(FUZZ_CORPUS)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string argument((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

        EXPECT_EQ(violatedProperty(argument), std::nullopt);
        const bool update = name.starts_with("update-");
        const std::string_view kind = std::string_view(name).substr(update ? 7 : 0);
        const bool shouldBeAccepted = kind.starts_with("valid-");
        ASSERT_TRUE(shouldBeAccepted || kind.starts_with("refused-"))
            << "a corpus file is named valid-..., refused-..., update-valid-... or update-refused-...";
        EXPECT_EQ(update ? isAcceptedUpdate(argument) : isAccepted(argument), shouldBeAccepted);
        // An update line is never an input document.
        if (update) {
            EXPECT_FALSE(isAccepted(argument));
        }
        (shouldBeAccepted ? accepted : refused) += 1;
    }
    // Both kinds are there, so the properties of accepted documents are exercised too.
    EXPECT_GT(accepted, 0u);
    EXPECT_GT(refused, 0u);
}

TEST(FuzzCorpus, EveryUpdateStreamReadsInPiecesAsItsLinesDoWholeAndEndsAsItsNameSays)
{
    std::size_t taken = 0;
    std::size_t refused = 0;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(FUZZ_UPDATE_LINES_CORPUS)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string input((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

        const UpdateStream stream = UpdateStream::fromFuzzInput(input);
        EXPECT_EQ(violatedByPieces(stream), std::nullopt);
        const bool shouldBeTaken = name.starts_with("taken-");
        ASSERT_TRUE(shouldBeTaken || name.starts_with("refused-"))
            << "an update stream's file is named taken-... or refused-...";
        EXPECT_EQ(isTakenWhole(stream), shouldBeTaken);
        (shouldBeTaken ? taken : refused) += 1;
    }
    EXPECT_GT(taken, 0u);
    EXPECT_GT(refused, 0u);
}

// The steering bytes at the front of a fuzzer's input make the stream as they say, so that the
// corpus's lines about the bound are the lengths their names give.
TEST(FuzzCorpus, TheSteeringBytesPutARunOfTheirLengthWhereTheySay)
{
    const std::string body = R"({"castFailed":""})";
    std::string input("\x01\x00\x00\x00\xAF\x0F\x00\x00x", 9);
    const UpdateStream stream = UpdateStream::fromFuzzInput(input + body);
    EXPECT_EQ(stream.pieceSeed, 1u);
    // 1 MiB - 64 + 0x2F: with the 17 bytes of the line, 1 MiB exactly.
    EXPECT_EQ(stream.bytes.size(), std::size_t{1024} * 1024);
    EXPECT_EQ(stream.bytes.substr(0, 16), R"({"castFailed":"x)");
    EXPECT_EQ(stream.bytes.substr(stream.bytes.size() - 3), R"(x"})");
    // Without a run, and with fewer bytes than the steering takes, the stream is what follows them.
    EXPECT_EQ(UpdateStream::fromFuzzInput(std::string(9, '\0') + body).bytes, body);
    EXPECT_EQ(UpdateStream::fromFuzzInput("\x05").bytes, "");
}

} // namespace
} // namespace receiver_selector::fuzz
