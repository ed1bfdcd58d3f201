// SPDX-License-Identifier: MIT
// An example host. It knows three receivers, lets the user pick one and a media type through the
// selector, and reports the choice on standard output, as a real host would start casting then.
//
//   example-host [--live] [PATH-OF-RECEIVER-SELECTOR]
//
// Without a path it runs the selector installed with the host library. With --live it opens a live
// panel that starts empty and stands in for discovering the receivers: it finds them one by one
// over two seconds. A cast to the kitchen speaker fails, and the panel says so; the next choice
// is cast, and the panel is closed.
//
// Exit status: 0 when the user chose or closed the panel, 1 when the selector failed.
#include <receiver-selector/host/SelectorProcess.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace receiver_selector;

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
                {.friendlyName = "Living room", .host = "192.168.1.20", .id = "living-room-1", .port = 7300},
                {.friendlyName = "Kitchen", .host = "192.168.1.31", .id = "kitchen-speaker", .port = 7300},
                {.friendlyName = "Bedroom", .host = "192.168.1.42", .id = "bedroom-tv", .port = 7300},
            },
        .defaultMediaType = MediaType::tab,
        .i18n_extensionName = "Beam Lantern",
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

void reportCast(const ReceiverSelection& selection)
{
    const Receiver& receiver = selection.receiver;
    std::printf("casting %s to %s at %s:%lld (%s)\n", mediaName(selection.mediaType), receiver.friendlyName.c_str(),
                receiver.host.c_str(), static_cast<long long>(receiver.port), receiver.id.c_str());
    std::fflush(stdout);
}

// The live panel: the receivers are found while it is open, and a cast may fail.
int runLive(SelectorProcess& selector, std::vector<Receiver> toFind)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point opened = Clock::now();
    std::vector<Receiver> found;
    for (;;) {
        // The next receiver is found at its time: the first after half a second, the last after two.
        std::optional<SelectorOutcome> outcome;
        if (found.size() < toFind.size()) {
            const auto due = opened + std::chrono::milliseconds(500 + 750 * found.size());
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now());
            outcome = selector.nextOutcomeWithin(static_cast<int>(std::max<long long>(0, wait.count())));
            if (!outcome) {
                found.push_back(toFind[found.size()]);
                if (selector.updateReceivers(found))
                    continue; // the selector has ended; its end is the next outcome
                std::printf("found %s\n", found.back().friendlyName.c_str());
                std::fflush(stdout);
                continue;
            }
        } else {
            outcome = selector.nextOutcome();
        }

        if (const auto* selection = std::get_if<ReceiverSelection>(&*outcome)) {
            if (selection->receiver.id == "kitchen-speaker") {
                // A real host tries the cast here; this one stands in for a speaker that is busy.
                std::printf("could not cast to %s: it is busy\n", selection->receiver.friendlyName.c_str());
                std::fflush(stdout);
                // Should the selector have gone meanwhile, its end is the next outcome.
                if (const std::error_code told = selector.reportCastFailure("The kitchen speaker is busy."))
                    std::fprintf(stderr, "example-host: the panel was not told: %s\n", told.message().c_str());
                continue;
            }
            reportCast(*selection);
            // Whether the line went out or the selector had already gone, its end follows.
            if (const std::error_code closed = selector.close())
                std::fprintf(stderr, "example-host: the panel was not told to close: %s\n", closed.message().c_str());
            const SelectorExit exit = selector.wait();
            std::printf("the panel closed with status %d\n", exit.exitStatus.value_or(-1));
            return 0;
        }
        if (std::holds_alternative<SelectorClosed>(*outcome)) {
            std::printf("closed without casting\n");
            return 0;
        }
        std::fprintf(stderr, "example-host: %s\n", describe(std::get<SelectorFailure>(*outcome)).c_str());
        return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool live = argc > 1 && std::strcmp(argv[1], "--live") == 0;
    const char* program = argc > (live ? 2 : 1) ? argv[live ? 2 : 1] : nullptr;
    InitData document = offer();
    std::vector<Receiver> toFind;
    if (live) {
        // Nothing is known yet; the panel opens empty.
        toFind = std::move(document.receivers);
        document.receivers.clear();
        document.liveUpdates = true;
    }
    SelectorProcess selector =
        program != nullptr ? SelectorProcess::start(document, program) : SelectorProcess::start(document);
    if (live)
        return runLive(selector, std::move(toFind));

    const SelectorOutcome& outcome = selector.outcome();

    if (const auto* selection = std::get_if<ReceiverSelection>(&outcome)) {
        reportCast(*selection);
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
