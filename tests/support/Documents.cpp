// SPDX-License-Identifier: MIT
#include "Documents.h"

#include "receiver-selector/records/JsonDocument.h"
#include "receiver-selector/records/ReceiverSelection.h"

#include <stdexcept>

namespace selector::testing {

// Builds the records, input documents and selection lines that tests feed to a program or compare
// with its output. The receivers go into initDataWith, whose result documentFor encodes;
// documentNestedTo then edits that text. Text that cannot be encoded throws, so a bad sample stops
// its test.
Receiver livingRoom()
{
    return {"Living room", "192.168.1.20", "living-room-1", 4711};
}
Receiver kitchen()
{
    return {"Kitchen", "192.168.1.31", "kitchen-1", 8009};
}
Receiver bedroom()
{
    return {"Bedroom", "fe80::1", "bedroom-1", 8443};
}

std::vector<Receiver> numberedReceivers(std::size_t count)
{
    std::vector<Receiver> receivers;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string number = std::to_string(i + 1);
        receivers.emplace_back("Receiver " + number, "10.0." + std::to_string(i / 250) + '.' + std::to_string(i % 250),
                               "receiver-" + number, 8009);
    }
    return receivers;
}

InitData initDataWith(std::vector<Receiver> receivers, MediaType defaultMediaType)
{
    return InitData(std::move(receivers), defaultMediaType, "Media Router", "Cast", "App", "Tab", "Screen", "Cast",
                    "to");
}

std::string documentFor(const InitData& initData)
{
    WriteResult<std::string> text = encodeJson(initData);
    if (!text)
        throw std::invalid_argument("test document is not well-formed UTF-8");
    return *text;
}

std::string documentNestedTo(const InitData& initData, std::size_t depth)
{
    std::string document = documentFor(initData);
    // Position 1 is just inside the opening brace, which is itself one level: depth 3 inserts
    // "deep":[[]], before the other members. The depth must be at least 2, or no value follows the
    // colon.
    document.insert(1, "\"deep\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + ",");
    return document;
}

std::string selectionLineFor(const Receiver& receiver, MediaType mediaType)
{
    WriteResult<std::string> text = encodeJson(ReceiverSelection(receiver, mediaType));
    if (!text)
        throw std::invalid_argument("test receiver is not well-formed UTF-8");
    return *text + '\n';
}

} // namespace selector::testing
