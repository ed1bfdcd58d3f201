// SPDX-License-Identifier: MIT
// The documents read the plain way: Boost.JSON's document parser builds the whole tree, and the
// records' members are looked up in it by name, in field order. The streaming reader must give
// exactly what this gives, the failure's path and problem included, for every text.
#pragma once

#include "records/JsonMapping.h"
#include "records/JsonRecords.h"

#include <string_view>

namespace receiver_selector::fuzz {

detail::ReadResult<InitData> readInitDataFromTree(std::string_view text);
detail::ReadResult<ReceiverSelection> readSelectionFromTree(std::string_view text);
detail::ReadResult<Update> readUpdateFromTree(std::string_view text);

} // namespace receiver_selector::fuzz
