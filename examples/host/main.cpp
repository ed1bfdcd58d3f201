// SPDX-License-Identifier: MIT
// An example host. It knows three receivers, lets the user pick one and a media type through the
// selector, and reports the choice on standard output, as a real host would start casting then.
//
//   example-host [PATH-OF-RECEIVER-SELECTOR]
//
// Without a path it runs the selector installed with the host library.
//
// Exit status: 0 when the user chose or closed the panel, 1 when the selector failed.
#include <receiver-selector/host/SelectorProcess.h>

#include <cstdio>
#include <string>
#include <variant>

namespace {

using namespace selector;

const char* mediaName(MediaType mediaType)
{
    switch (mediaType) {
    case MediaType::app: return "app";
    case MediaType::tab: return "tab";
    case MediaType::screen: return "screen";
    }
    return "";
}

InitData offer()
{
    return InitData{
        .receivers =
            {
                {.friendlyName = "Living room", .host = "192.168.1.20", .id = "living-room-1", .port = 8009},
                {.friendlyName = "Kitchen", .host = "192.168.1.31", .id = "kitchen-speaker", .port = 8009},
                {.friendlyName = "Bedroom", .host = "192.168.1.42", .id = "bedroom-tv", .port = 8009},
            },
        .defaultMediaType = MediaType::tab,
        .i18n_extensionName = "Media Router",
        .i18n_castButtonTitle = "Cast",
        .i18n_mediaTypeApp = "App",
        .i18n_mediaTypeTab = "Tab",
        .i18n_mediaTypeScreen = "Screen",
        .i18n_mediaSelectCastLabel = "Cast",
        .i18n_mediaSelectToLabel = "to",
    };
}

// How the selector ended, for a person.
std::string describe(const SelectorFailure& failure)
{
    std::string text = "the selector failed";
    if (failure.exitStatus)
        text += " with status " + std::to_string(*failure.exitStatus);
    if (failure.signal)
        text += " on signal " + std::to_string(*failure.signal);
    if (failure.error)
        text += ": " + failure.error.message();
    if (!failure.message.empty())
        text += "; it said: " + failure.message;
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    SelectorProcess selector = argc > 1 ? SelectorProcess::start(offer(), argv[1]) : SelectorProcess::start(offer());
    const SelectorOutcome& outcome = selector.outcome();

    if (const auto* selection = std::get_if<ReceiverSelection>(&outcome)) {
        const Receiver& receiver = selection->receiver;
        std::printf("casting %s to %s at %s:%lld (%s)\n", mediaName(selection->mediaType),
                    receiver.friendlyName.c_str(), receiver.host.c_str(), static_cast<long long>(receiver.port),
                    receiver.id.c_str());
        std::fflush(stdout);
        // A real host starts the cast here. The panel shows its spinner until the user turns away
        // from it; the host could also end it at once with selector.terminate().
        const SelectorExit exit = selector.wait();
        std::printf("the panel closed with status %d\n", exit.exitStatus.value_or(-1));
        return 0;
    }
    if (std::holds_alternative<SelectorClosed>(outcome)) {
        std::printf("closed without choosing\n");
        return 0;
    }
    std::fprintf(stderr, "example-host: %s\n", describe(std::get<SelectorFailure>(outcome)).c_str());
    return 1;
}
