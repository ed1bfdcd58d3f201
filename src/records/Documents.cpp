// SPDX-License-Identifier: MIT
#include "receiver-selector/records/Documents.h"

#include "JsonDocument.h"

namespace receiver_selector {

using namespace detail;

// Gives no document when encoding fails; the caller learns that it failed, not why.
std::optional<std::string> writeInputDocument(const InitData& initData)
{
    WriteResult<std::string> document = encodeJson(initData);
    if (!document)
        return std::nullopt;
    // The dereferenced result is an lvalue, so without std::move the text would be copied into the
    // optional.
    return std::move(*document);
}

std::optional<ReceiverSelection> readSelectionLine(std::string_view line)
{
    ReadResult<ReceiverSelection> selection = decodeJson<ReceiverSelection>(line);
    if (!selection)
        return std::nullopt;
    return std::move(*selection);
}

std::optional<std::string> writeUpdateLine(const Update& update)
{
    WriteResult<std::string> line = encodeJson(update);
    if (!line)
        return std::nullopt;
    // The line end is added after encoding, so it stands outside the JSON text.
    line->push_back('\n');
    return std::move(*line);
}

} // namespace receiver_selector
