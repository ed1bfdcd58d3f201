// SPDX-License-Identifier: MIT
// The fuzzer's seed corpus run once through the properties the fuzzer checks, with the ordinary
// compiler: a regression test for every input the corpus holds. A file's name says whether the
// selector accepts it ("valid-") or refuses it ("refused-") as its first argument, or, for an update
// line ("update-valid-", "update-refused-"), on a live panel's standard input.
#include "DocumentProperties.h"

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

} // namespace
} // namespace receiver_selector::fuzz
