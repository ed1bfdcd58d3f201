// SPDX-License-Identifier: MIT
#include "DocumentProperties.h"
#include "TreeReading.h"

#include "exchange/InputAcquisition.h"
#include "exchange/UpdateInput.h"
#include "receiver-selector/records/Documents.h"
#include "receiver-selector/records/ReceiverSelection.h"
#include "records/JsonDocument.h"
#include "records/Utf8.h"

#include <vector>

namespace receiver_selector::fuzz {

using namespace receiver_selector::detail;
namespace {

std::expected<InitData, Failure> read(std::string_view argument)
{
    return readInitData(std::vector<std::string>{"receiver-selector", std::string(argument)});
}

std::optional<std::string> violatedByRepair(std::string_view argument)
{
    const std::string repaired = repairUtf8(argument);
    if (!isWellFormedUtf8(repaired))
        return "the repair left ill-formed UTF-8";
    if (isWellFormedUtf8(argument) && repaired != argument)
        return "the repair changed well-formed text";
    if (repairUtf8(repaired) != repaired)
        return "a second repair changed the text";
    return std::nullopt;
}

// The text read by the streaming reader and from Boost.JSON's document tree, as an input document,
// as a selection line and as an update line: the same record, or the same failure at the same
// place.
std::optional<std::string> violatedByReader(std::string_view text)
{
    if (decodeJson<InitData>(text) != readInitDataFromTree(text))
        return "an input document reads otherwise than from the document tree";
    if (decodeJson<ReceiverSelection>(text) != readSelectionFromTree(text))
        return "a selection reads otherwise than from the document tree";
    if (decodeJson<Update>(text) != readUpdateFromTree(text))
        return "an update reads otherwise than from the document tree";
    return std::nullopt;
}

// An update line a host could send, read as the selector reads it, writes back as one line that
// reads back equal.
std::optional<std::string> violatedByUpdate(std::string_view line)
{
    const std::expected<Update, Failure> update = readUpdate(line);
    if (!update)
        return std::nullopt;
    const std::optional<std::string> written = writeUpdateLine(*update);
    if (!written)
        return "an update that was read cannot be written";
    if (written->find_first_of("\r\n") != written->size() - 1)
        return "an update is not one line";
    const std::expected<Update, Failure> back = readUpdate(std::string_view(*written).substr(0, written->size() - 1));
    if (!back || *back != *update)
        return "an update does not read back equal";
    return std::nullopt;
}

std::optional<std::string> violatedBySelections(const InitData& initData)
{
    for (const Receiver& receiver : initData.receivers) {
        const WriteResult<std::string> line =
            encodeJson(ReceiverSelection{.receiver = receiver, .mediaType = initData.defaultMediaType});
        if (!line)
            return "a receiver that was read cannot be written as a selection";
        if (line->find_first_of("\r\n") != std::string::npos)
            return "a selection holds a line break inside its line";
        const ReadResult<ReceiverSelection> back = decodeJson<ReceiverSelection>(*line);
        if (!back || back->receiver != receiver || back->mediaType != initData.defaultMediaType)
            return "a selection does not read back equal";
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> violatedProperty(std::string_view argument)
{
    if (std::optional<std::string> violated = violatedByRepair(argument))
        return violated;
    // As the host gave it, and as the selector reads it after the repair.
    if (std::optional<std::string> violated = violatedByReader(argument))
        return violated;
    if (std::optional<std::string> violated = violatedByReader(repairUtf8(argument)))
        return violated;
    if (std::optional<std::string> violated = violatedByUpdate(argument))
        return violated;

    const std::expected<InitData, Failure> initData = read(argument);
    if (!initData)
        return std::nullopt; // a refusal, which is all a bad document is owed
    const WriteResult<std::string> written = encodeJson(*initData);
    if (!written)
        return "a document that was read cannot be written";
    const ReadResult<InitData> direct = decodeJson<InitData>(*written);
    if (!direct || *direct != *initData)
        return "a written document does not read back equal";
    const std::expected<InitData, Failure> again = read(*written);
    if (!again || *again != *initData)
        return "a written document does not read back equal as an argument";
    return violatedBySelections(*initData);
}

bool isAccepted(std::string_view argument)
{
    return read(argument).has_value();
}

bool isAcceptedUpdate(std::string_view line)
{
    return readUpdate(line).has_value();
}

} // namespace receiver_selector::fuzz
