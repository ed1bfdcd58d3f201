#include "InputAcquisition.h"

#include "Utf8Repair.h"
#include "records/Utf8.h"
#include "records/JsonDocument.h"

namespace selector {

std::expected<InitData, Failure> readInitData(std::span<const std::string> arguments)
{
    if (arguments.size() < 2)
        return std::unexpected(Failure::notEnoughArgs);
    // After the repair the text is well-formed UTF-8, so turning it into bytes for the parser
    // cannot fail and the conversion failure of the contract never happens here. Text that needs
    // no repair, as nearly all does, is parsed where it stands.
    const std::string_view argument = arguments[1];
    std::string repaired;
    if (!isWellFormedUtf8(argument))
        repaired = repairUtf8(argument);
    ReadResult<InitData> initData = decodeJson<InitData>(repaired.empty() ? argument : std::string_view(repaired));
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
