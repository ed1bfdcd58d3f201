#include "InputAcquisition.h"

#include "Utf8Repair.h"
#include "records/JsonDocument.h"

namespace selector {

std::expected<InitData, Failure> readInitData(std::span<const std::string> arguments)
{
    if (arguments.size() < 2)
        return std::unexpected(Failure::notEnoughArgs);
    // After the repair the text is well-formed UTF-8, so turning it into bytes for the parser
    // cannot fail and the conversion failure of the contract never happens here.
    const std::string text = repairUtf8(arguments[1]);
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
