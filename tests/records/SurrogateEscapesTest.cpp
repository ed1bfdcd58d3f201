// SPDX-License-Identifier: MIT
// Escapes of half a surrogate pair, as a UTF-16 host writes them for a string cut in the middle of
// a character: inside strings they become U+FFFD, and nothing else in the text changes.
#include "records/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace receiver_selector {

using namespace detail;
namespace {

TEST(SurrogateEscapes, LoneHalvesInsideStringsBecomeTheReplacementCharacter)
{
    const struct {
        const char* what;
        std::string json;
        std::string repaired; // empty: left as it is
    } cases[] = {
        {"a high surrogate alone", R"(["\ud83d"])", R"(["\uFFFD"])"},
        {"a low surrogate alone", R"(["\uDE00"])", R"(["\uFFFD"])"},
        {"a high surrogate before an ordinary escape", R"(["\uD83D\u0041"])", R"(["\uFFFD\u0041"])"},
        {"two high surrogates, then a low one", R"(["\ud83d\ud83d\ude00"])", R"(["\uFFFD\ud83d\ude00"])"},
        {"a low surrogate before a high one", R"(["\ude00\ud83d"])", R"(["\uFFFD\uFFFD"])"},
        {"halves in a member name and around text", R"({"\udbff x":"a\udc00b"})", R"({"\uFFFD x":"a\uFFFDb"})"},
        {"a high surrogate at the end of a string", R"(["x\uD800","y"])", R"(["x\uFFFD","y"])"},
        {"a well-formed pair", R"(["\ud83d\ude00"])", ""},
        {"the highest pair, any letter case", R"(["\uDbFf\uDfFf"])", ""},
        {"no escape at all", R"({"name":"Kitchen"})", ""},
        {"an escaped backslash before u", R"(["\\ud83d"])", ""},
        {"an escaped quote keeps the string open", R"(["\"\ud83d"])", R"(["\"\uFFFD"])"},
        {"outside strings nothing changes", R"({"a":\ud83d})", ""},
        {"a truncated escape is left for the reader", R"(["\ud83"])", ""},
        {"a malformed escape is left for the reader", R"(["\uD8G0"])", ""},
        {"a string left open", R"(["\ud83d)", R"(["\uFFFD)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<std::string> repaired = repairSurrogateEscapes(c.json);
        if (c.repaired.empty())
            EXPECT_EQ(repaired, std::nullopt) << *repaired;
        else
            EXPECT_EQ(repaired, c.repaired);
    }
}

} // namespace
} // namespace receiver_selector
