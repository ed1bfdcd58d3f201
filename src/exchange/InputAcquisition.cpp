// SPDX-License-Identifier: MIT
#include "InputAcquisition.h"

#include "records/JsonDocument.h"

namespace receiver_selector {

using namespace detail;

ReadResult<InitData> readInputDocument(std::string_view argument)
{
    // The text is repaired before it is read, so the conversion failure of the contract never
    // happens here.
    return decodeRepairedJson<InitData>(argument);
}

std::expected<InitData, Failure> readInitData(std::span<const std::string> arguments)
{
    if (arguments.size() < 2)
        return std::unexpected(Failure::notEnoughArgs);
    ReadResult<InitData> initData = readInputDocument(arguments[1]);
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

} // namespace receiver_selector
