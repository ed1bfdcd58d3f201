// SPDX-License-Identifier: MIT
#include "receiver-selector/exchange/InputAcquisition.h"

#include "receiver-selector/exchange/SurrogateEscapes.h"
#include "receiver-selector/exchange/Utf8Repair.h"
#include "receiver-selector/records/JsonDocument.h"
#include "receiver-selector/records/Utf8.h"

namespace selector {

std::expected<InitData, Failure> readInitData(std::span<const std::string> arguments)
{
    if (arguments.size() < 2)
        return std::unexpected(Failure::notEnoughArgs);
    // After the repair the text is well-formed UTF-8, so turning it into bytes for the parser
    // cannot fail and the conversion failure of the contract never happens here. Escapes of half
    // a surrogate pair are the same fault spelt in JSON, and are repaired the same way. Text that
    // needs no repair, as nearly all does, is parsed where it stands.
    std::string_view text = arguments[1];
    std::string repaired;
    if (!isWellFormedUtf8(text)) {
        repaired = repairUtf8(text);
        text = repaired;
    }
    if (std::optional<std::string> escapesRepaired = repairSurrogateEscapes(text)) {
        repaired = std::move(*escapesRepaired);
        text = repaired;
    }
    ReadResult<InitData> initData = decodeJson<InitData>(text);
    if (!initData)
        return std::unexpected(Failure::parseInput);
    return std::move(*initData);
}

InitData acquireInitData(std::span<const std::string> arguments)
{
    std::expected<InitData, Failure> initData = readInitData(arguments);
    if (!initData)
        exitWithFailure(initData.error());
    return std::move(*initData);
}

} // namespace selector
