// SPDX-License-Identifier: MIT
// A stand-in for the selector's process, so that the exchange layer's exit paths run in a real
// process of their own. The first argument picks what to do:
//   write             write a well-formed selection, then return 0
//   write-long        write a selection whose receiver name is 100 KB long, then return 0
//   write-ill-formed  write a selection whose receiver name is not UTF-8
//   write-then-hold   write a well-formed selection, then keep running until killed
//   acquire ARGS...   acquire the input document from [driver path, ARGS...], then return 0
//   updates           read update lines from standard input as a live panel does, print one line
//                     for each ("receivers N", "castFailed TEXT", "close"), and return 0 at the
//                     input's end
#include "exchange/InputAcquisition.h"
#include "exchange/SelectionOutput.h"
#include "exchange/UpdateInput.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>

#include <string>
#include <string_view>
#include <vector>

namespace {

const receiver_selector::ReceiverSelection wellFormed{
    .receiver =
        receiver_selector::Receiver{
            .friendlyName = "Living room", .host = "192.168.1.20", .id = "living-room-1", .port = 4711},
    .mediaType = receiver_selector::MediaType::tab};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 64;
    const std::string_view mode = argv[1];

    if (mode == "write") {
        receiver_selector::writeSelection(wellFormed);
        return 0;
    }
    if (mode == "write-long") {
        receiver_selector::writeSelection(receiver_selector::ReceiverSelection{
            .receiver =
                receiver_selector::Receiver{
                    .friendlyName = std::string(100'000, 'n'), .host = "192.168.1.20", .id = "long", .port = 4711},
            .mediaType = receiver_selector::MediaType::tab});
        return 0;
    }
    if (mode == "write-ill-formed") {
        receiver_selector::writeSelection(receiver_selector::ReceiverSelection{
            .receiver = receiver_selector::Receiver{.friendlyName = "\xC0\xAF", .host = "h", .id = "i", .port = 1},
            .mediaType = receiver_selector::MediaType::app});
        return 0;
    }
    if (mode == "write-then-hold") {
        receiver_selector::writeSelection(wellFormed);
        for (;;)
            pause();
    }
    if (mode == "acquire") {
        std::vector<std::string> arguments{argv[0]};
        arguments.insert(arguments.end(), argv + 2, argv + argc);
        (void)receiver_selector::acquireInitData(arguments);
        return 0;
    }
    if (mode == "updates") {
        receiver_selector::UpdateInput input(STDIN_FILENO);
        receiver_selector::UpdateLines lines;
        bool open = true;
        while (open) {
            pollfd readable{input.descriptor(), POLLIN, 0};
            poll(&readable, 1, -1);
            open = input.readAvailable(lines);
            while (std::optional<std::expected<receiver_selector::Update, receiver_selector::Failure>> update =
                       lines.next()) {
                if (!*update)
                    receiver_selector::exitWithFailure(update->error());
                if (const auto* list = std::get_if<receiver_selector::ReceiversUpdate>(&**update))
                    std::printf("receivers %zu\n", list->receivers.size());
                else if (const auto* failed = std::get_if<receiver_selector::CastFailed>(&**update))
                    std::printf("castFailed %s\n", failed->text.c_str());
                else
                    std::printf("close\n");
                std::fflush(stdout);
            }
        }
        return 0;
    }
    return 64;
}
