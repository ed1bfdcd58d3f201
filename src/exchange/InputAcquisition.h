// SPDX-License-Identifier: MIT
// The input document arrives as the first command-line argument, and nowhere else.
#pragma once

#include "ProcessContract.h"
#include "receiver-selector/records/InitData.h"
#include "records/JsonMapping.h"

#include <expected>
#include <span>
#include <string>

namespace receiver_selector {

// The document as the selector reads its first argument: its bytes taken as UTF-8, each ill-formed
// sequence and each escape of half a surrogate pair standing for U+FFFD; a refusal says where and why.
detail::ReadResult<InitData> readInputDocument(std::string_view argument);

// `arguments` is the argument vector as the process received it: the program path, then the
// document; anything after the document is never looked at.
std::expected<InitData, Failure> readInitData(std::span<const std::string> arguments);

// As readInitData, but a failure ends the process with its message and status.
InitData acquireInitData(std::span<const std::string> arguments);

} // namespace receiver_selector
