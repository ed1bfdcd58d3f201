// SPDX-License-Identifier: MIT
// receiver-selector-check: tells a host's author whether the selector takes a document or an update
// line, and if not, the first fault and where it is. See receiver-selector-check(1).
#include "Faults.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// 0: the selector takes it; 1: a fault, told on standard output; 2: the call itself is wrong.
constexpr int taken = 0;
constexpr int faulty = 1;
constexpr int usageError = 2;

constexpr std::string_view usage = "usage: receiver-selector-check [--] DOCUMENT\n"
                                   "       receiver-selector-check --update [--] LINE\n"
                                   "DOCUMENT or LINE - is read from standard input.\n";

int refuseCall(std::string_view why)
{
    std::fprintf(stderr, "receiver-selector-check: %.*s\n%.*s", static_cast<int>(why.size()), why.data(),
                 static_cast<int>(usage.size()), usage.data());
    return usageError;
}

std::optional<std::string> readStandardInput()
{
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got > 0)
            text.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0)
            return text;
        else if (errno != EINTR)
            return std::nullopt;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (arguments.size() == 1 && arguments[0] == "--help") {
        std::fwrite(usage.data(), 1, usage.size(), stdout);
        return taken;
    }
    std::size_t next = 0;
    const bool update = next < arguments.size() && arguments[next] == "--update";
    next += update ? 1 : 0;
    // After --, the text is taken as it stands, even when it is "-" or "--update".
    const bool literal = next < arguments.size() && arguments[next] == "--";
    next += literal ? 1 : 0;
    if (next == arguments.size())
        return refuseCall(update ? "no line given" : "no document given");
    if (next + 1 < arguments.size())
        return refuseCall("one text at a time");

    std::string text(arguments[next]);
    if (!literal && text == "-") {
        std::optional<std::string> input = readStandardInput();
        if (!input) {
            std::fprintf(stderr, "receiver-selector-check: cannot read standard input: %s\n", std::strerror(errno));
            return usageError;
        }
        text = std::move(*input);
    }
    const std::optional<std::string> fault =
        update ? receiver_selector::check::updateLineFault(text) : receiver_selector::check::documentFault(text);
    if (!fault)
        return taken;
    std::printf("%s\n", fault->c_str());
    return faulty;
}
