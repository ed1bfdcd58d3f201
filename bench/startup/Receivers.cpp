// SPDX-License-Identifier: MIT
#include "Receivers.h"

#include "Sequence.h"

#include "records/JsonDocument.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace receiver_selector::bench {

using namespace receiver_selector::detail;
namespace {

// Linux refuses a single argument of MAX_ARG_STRLEN bytes or more, its terminating NUL included.
constexpr std::size_t maxArgumentBytes = 131072;

Receiver makeReceiver(std::size_t i)
{
    // clang-format off: a name split in two literals, so that "\xBC" does not run into "che"
    static constexpr std::array<std::string_view, 14> rooms{
        "Living room", "Kitchen", "Bedroom", "Conference room", "Lobby", "K\xC3\xBC" "che", "Office",
        "Salle de r\xC3\xA9union", "\xE4\xBC\x9A\xE8\xAD\xB0\xE5\xAE\xA4", "Studio", "Gym",
        "\xD0\xA1\xD0\xBF\xD0\xB0\xD0\xBB\xD1\x8C\xD0\xBD\xD1\x8F", "Cafeteria", "Suite"};
    // clang-format on
    static constexpr std::array<std::string_view, 5> devices{"TV", "speaker", "display", "soundbar", "projector"};

    const std::uint64_t h = mix(i);
    const std::string_view device = devices[(i / rooms.size()) % devices.size()];
    std::string name = std::string(rooms[i % rooms.size()]) + ' ' + std::string(device) + ' ' +
                       std::to_string(i / (rooms.size() * devices.size()) + 1);
    // Most receivers answer on an address of one of a few subnets; every third announces only its
    // mDNS name.
    std::string host = i % 3 == 2 ? std::string(device) + '-' + hex(h >> 48, 4) + ".local"
                                  : "10.20." + std::to_string(i / 250) + '.' + std::to_string(i % 250 + 2);
    // Groups of speakers listen on a port of their own.
    const std::int64_t port = i % 12 == 11 ? 32000 + static_cast<std::int64_t>(h % 1000) : 7300;
    return Receiver{.friendlyName = std::move(name), .host = std::move(host), .id = hex(h, 16), .port = port};
}

} // namespace

std::vector<Receiver> makeReceivers(std::size_t count)
{
    std::vector<Receiver> receivers;
    receivers.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        receivers.push_back(makeReceiver(i));
    return receivers;
}

InitData initDataFor(const std::vector<Receiver>& receivers)
{
    return InitData{.receivers = receivers,
                    .defaultMediaType = startMediaType,
                    .i18n_extensionName = "Beam Lantern",
                    .i18n_castButtonTitle = "Cast",
                    .i18n_mediaTypeApp = "App",
                    .i18n_mediaTypeTab = "Tab",
                    .i18n_mediaTypeScreen = "Screen",
                    .i18n_mediaSelectCastLabel = "Cast",
                    .i18n_mediaSelectToLabel = "to"};
}

std::string inputDocumentFor(const std::vector<Receiver>& receivers)
{
    const WriteResult<std::string> document = encodeJson(initDataFor(receivers));
    if (!document) {
        std::fprintf(stderr, "startup-bench: the input document for %zu receivers cannot be encoded\n",
                     receivers.size());
        std::exit(1);
    }
    if (document->size() + 1 > maxArgumentBytes) {
        std::fprintf(stderr,
                     "startup-bench: the input document for %zu receivers takes %zu bytes with its NUL, more than "
                     "the %zu bytes Linux allows one argument\n",
                     receivers.size(), document->size() + 1, maxArgumentBytes);
        std::exit(1);
    }
    return *document;
}

std::string addressOf(const Receiver& receiver)
{
    return receiver.host + ':' + std::to_string(receiver.port);
}

} // namespace receiver_selector::bench
