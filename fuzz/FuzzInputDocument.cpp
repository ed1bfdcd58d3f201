// SPDX-License-Identifier: MIT
// libFuzzer target over the first argument: the repair, then reading the input document, with the
// properties every input must keep. scripts/fuzz.sh builds it with clang and runs it.
#include "DocumentProperties.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view argument(reinterpret_cast<const char*>(data), size);
    // A command-line argument cannot hold a NUL: the rest would never reach the selector.
    if (argument.find('\0') != std::string_view::npos)
        return -1;
    if (const std::optional<std::string> violated = receiver_selector::fuzz::violatedProperty(argument)) {
        std::fprintf(stderr, "property violated: %s\n", violated->c_str());
        std::abort();
    }
    return 0;
}
