// SPDX-License-Identifier: MIT
#include "DocumentProperties.h"

#include "receiver-selector/exchange/InputAcquisition.h"
#include "receiver-selector/exchange/Utf8Repair.h"
#include "receiver-selector/records/JsonDocument.h"
#include "receiver-selector/records/ReceiverSelection.h"
#include "receiver-selector/records/Utf8.h"

#include <vector>

namespace selector::fuzz {
namespace {

// The records have no equality of their own, on purpose; the fuzzer compares them field by field.
bool same(const Receiver& a, const Receiver& b)
{
    return a.friendlyName() == b.friendlyName() && a.host() == b.host() && a.id() == b.id() && a.port() == b.port();
}

bool same(const InitData& a, const InitData& b)
{
    if (a.receivers().size() != b.receivers().size())
        return false;
    for (std::size_t i = 0; i < a.receivers().size(); ++i) {
        if (!same(a.receivers()[i], b.receivers()[i]))
            return false;
    }
    return a.defaultMediaType() == b.defaultMediaType() && a.i18n_extensionName() == b.i18n_extensionName() &&
           a.i18n_castButtonTitle() == b.i18n_castButtonTitle() && a.i18n_mediaTypeApp() == b.i18n_mediaTypeApp() &&
           a.i18n_mediaTypeTab() == b.i18n_mediaTypeTab() && a.i18n_mediaTypeScreen() == b.i18n_mediaTypeScreen() &&
           a.i18n_mediaSelectCastLabel() == b.i18n_mediaSelectCastLabel() &&
           a.i18n_mediaSelectToLabel() == b.i18n_mediaSelectToLabel();
}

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

std::optional<std::string> violatedBySelections(const InitData& initData)
{
    for (const Receiver& receiver : initData.receivers()) {
        const WriteResult<std::string> line = encodeJson(ReceiverSelection(receiver, initData.defaultMediaType()));
        if (!line)
            return "a receiver that was read cannot be written as a selection";
        if (line->find_first_of("\r\n") != std::string::npos)
            return "a selection holds a line break inside its line";
        const ReadResult<ReceiverSelection> back = decodeJson<ReceiverSelection>(*line);
        if (!back || !same(back->receiver(), receiver) || back->mediaType() != initData.defaultMediaType())
            return "a selection does not read back equal";
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> violatedProperty(std::string_view argument)
{
    if (std::optional<std::string> violated = violatedByRepair(argument))
        return violated;

    const std::expected<InitData, Failure> initData = read(argument);
    if (!initData)
        return std::nullopt; // a refusal, which is all a bad document is owed
    const WriteResult<std::string> written = encodeJson(*initData);
    if (!written)
        return "a document that was read cannot be written";
    const ReadResult<InitData> direct = decodeJson<InitData>(*written);
    if (!direct || !same(*direct, *initData))
        return "a written document does not read back equal";
    const std::expected<InitData, Failure> again = read(*written);
    if (!again || !same(*again, *initData))
        return "a written document does not read back equal as an argument";
    return violatedBySelections(*initData);
}

bool isAccepted(std::string_view argument)
{
    return read(argument).has_value();
}

} // namespace selector::fuzz
