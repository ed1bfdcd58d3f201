// SPDX-License-Identifier: MIT
// The two costs a user can feel: decoding the largest input document a host can pass as one
// argument, before the panel can show anything, and encoding the selection after a press.
#include "Sequence.h"
#include "exchange/InputAcquisition.h"
#include "receiver-selector/records/InitData.h"
#include "receiver-selector/records/ReceiverSelection.h"
#include "records/JsonDocument.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace receiver_selector;
using namespace receiver_selector::detail;
using bench::hex;
using bench::mix;

// Linux refuses a single argument of MAX_ARG_STRLEN bytes or more, its terminating NUL included.
constexpr std::size_t maxArgumentBytes = 131072;

// Receivers as a large office or hotel network would list them: room and device names, some in
// other scripts, addresses on a few subnets and mDNS names, 32-digit ids, the usual ports.
Receiver makeReceiver(std::size_t i)
{
    // clang-format off: a name split in two literals, so that "\xBC" does not run into "che"
    static constexpr std::array<std::string_view, 12> rooms{
        "Living room", "Kitchen", "Bedroom", "Conference room", "Lobby", "K\xC3\xBC" "che",
        "Salle de r\xC3\xA9union", "\xE4\xBC\x9A\xE8\xAD\xB0\xE5\xAE\xA4", "Office", "Studio", "Gym", "Cafeteria"};
    // clang-format on
    static constexpr std::array<std::string_view, 5> devices{"TV", "speaker", "display", "soundbar", "projector"};

    const std::uint64_t h = mix(i);
    std::string name = std::string(rooms[i % rooms.size()]) + ' ' +
                       std::string(devices[(i / rooms.size()) % devices.size()]) + ' ' +
                       std::to_string(i / (rooms.size() * devices.size()) + 1);
    std::string host = i % 4 == 3 ? "cast-" + hex(h >> 40, 6) + ".local"
                                  : "10.20." + std::to_string(i / 250) + '.' + std::to_string(i % 250 + 2);
    const std::int64_t port = i % 10 == 9 ? 32000 + static_cast<std::int64_t>(h % 1000) : 7300;
    return Receiver{
        .friendlyName = std::move(name), .host = std::move(host), .id = hex(h, 16) + hex(mix(h), 16), .port = port};
}

// The document's texts around `receivers`.
InitData initDataWith(std::vector<Receiver> receivers)
{
    return InitData{.receivers = std::move(receivers),
                    .defaultMediaType = MediaType::tab,
                    .i18n_extensionName = "Caster",
                    .i18n_castButtonTitle = "Cast",
                    .i18n_mediaTypeApp = "App",
                    .i18n_mediaTypeTab = "Tab",
                    .i18n_mediaTypeScreen = "Screen",
                    .i18n_mediaSelectCastLabel = "Cast",
                    .i18n_mediaSelectToLabel = "to"};
}

// As many receivers as fit below the argument limit.
std::string makeLargestDocument(std::size_t& receiverCount)
{
    std::vector<Receiver> receivers;
    std::size_t size = encodeJson(initDataWith({}))->size();
    for (std::size_t i = 0;; ++i) {
        Receiver next = makeReceiver(i);
        const std::size_t grows = encodeJson(next)->size() + (receivers.empty() ? 0 : 1);
        if (size + grows >= maxArgumentBytes)
            break;
        size += grows;
        receivers.push_back(std::move(next));
    }
    receiverCount = receivers.size();
    const WriteResult<std::string> document = encodeJson(initDataWith(std::move(receivers)));
    if (!document || document->size() >= maxArgumentBytes) {
        std::fputs("the generated document does not fit one argument\n", stderr);
        std::abort();
    }
    return *document;
}

void readLargestInputDocument(benchmark::State& state)
{
    std::size_t receiverCount = 0;
    const std::vector<std::string> arguments{"receiver-selector", makeLargestDocument(receiverCount)};
    for (auto _ : state) {
        std::expected<InitData, Failure> initData = readInitData(arguments);
        if (!initData) {
            state.SkipWithError("the document did not decode");
            break;
        }
        benchmark::DoNotOptimize(initData);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * arguments[1].size()));
    state.counters["document_bytes"] = static_cast<double>(arguments[1].size());
    state.counters["receivers"] = static_cast<double>(receiverCount);
}
BENCHMARK(readLargestInputDocument)->Unit(benchmark::kMicrosecond);

void encodeSelection(benchmark::State& state)
{
    const ReceiverSelection selection{.receiver = Receiver{.friendlyName = "Conference room display 3",
                                                           .host = "10.20.1.17",
                                                           .id = "3f2a9c0d5e7b41a8b6c4d2e0f1a3b5c7",
                                                           .port = 7300},
                                      .mediaType = MediaType::screen};
    std::size_t bytes = 0;
    for (auto _ : state) {
        WriteResult<std::string> document = encodeJson(selection);
        bytes = document->size();
        benchmark::DoNotOptimize(document);
    }
    state.counters["document_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(encodeSelection);

} // namespace

BENCHMARK_MAIN();
