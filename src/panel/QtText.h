// SPDX-License-Identifier: MIT
// The records hold UTF-8; Qt shows UTF-16.
#pragma once

#include <QString>

#include <string_view>

namespace receiver_selector {

inline QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace receiver_selector
