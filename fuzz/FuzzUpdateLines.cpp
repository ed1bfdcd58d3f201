// SPDX-License-Identifier: MIT
// libFuzzer target over a live panel's standard input: a stream of update lines cut into random
// pieces, NUL bytes allowed, with runs that take a line about the 1 MiB bound, read in pieces as the
// panel reads them and checked against each line read whole. scripts/fuzz.sh builds it and runs it.
#include "UpdateStreamProperties.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const receiver_selector::fuzz::UpdateStream stream = receiver_selector::fuzz::UpdateStream::fromFuzzInput(input);
    if (const std::optional<std::string> violated = receiver_selector::fuzz::violatedByPieces(stream)) {
        std::fprintf(stderr, "property violated: %s\n", violated->c_str());
        std::abort();
    }
    return 0;
}
